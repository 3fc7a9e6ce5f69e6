// The asset gallery as someone working on the art uses it.
#include "harness/EngineTest.h"

#include "instruments/GalleryScene.h"
#include "engine/services/AudioEngine.h"
#include "engine/nodes/ListView.h"

#include <algorithm>

using namespace engine;

namespace {

using GalleryTest = harness::EngineTest;

TEST_F(GalleryTest, ListsImagesFontsAndSoundsOfTheAssetTree)
{
    auto entries = frostel::CGalleryScene::collect(FROSTEL_TEST_ASSETS);
    auto has = [&](const std::string& path, frostel::CGalleryScene::Entry::Kind kind) {
        return std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.path == path && e.kind == kind; });
    };
    using Kind = frostel::CGalleryScene::Entry::Kind;
    EXPECT_TRUE(has("white.png", Kind::Image));
    EXPECT_TRUE(has("ui/item/item_icon_continue.png", Kind::Image));
    EXPECT_TRUE(has("fonts/GodoB.ttf", Kind::Font));
    EXPECT_TRUE(has("sound/android/jfxr/coin5.ogg", Kind::Sound));
    EXPECT_TRUE(frostel::CGalleryScene::collect("/no/such/folder").empty());
}

TEST_F(GalleryTest, TappingASoundsRowPlaysIt)
{
    auto* gallery = frostel::CGalleryScene::create(FROSTEL_TEST_ASSETS);
    Director::getInstance().replaceScene(gallery);
    auto* list = dynamic_cast<ListView*>(gallery->getChildByName("GalleryList"));
    ASSERT_NE(list, nullptr);
    const std::string sound = "sound/android/jfxr/coin5.ogg";
    Node* row = nullptr;
    for (Node* item : list->getItems())
        if (item->getName() == "sound:" + sound) row = item;
    ASSERT_NE(row, nullptr);

    // Scrolled out of the list's window, the row cannot be tapped.
    tapNode(row);
    EXPECT_TRUE(AudioEngine::journal().empty());

    // Bring it into view, as a player would by dragging, and tap it.
    float rowTop = list->getContentSize().height + list->getScrollOffset() - row->getWorldBoundingBox().getMaxY();
    list->setScrollOffset(rowTop);
    step();
    tapNode(row);
    ASSERT_EQ(AudioEngine::journal().size(), 1u);
    EXPECT_EQ(AudioEngine::journal()[0].path, sound);
}

} // namespace
