// A screen's images go with it: after a scene change the textures nothing shows any more
// are given back, what the next scene shows stays, what was loaded ahead for it waits one
// change, and an image given back draws the same when a screen asks for it again.
#include "harness/EngineTest.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/TextureCache.h"

#include <chrono>
#include <thread>

using namespace engine;

namespace {

using TextureReleaseTest = harness::EngineTest;

bool Loaded(const std::string& file)
{
    auto& cache = TextureCache::getInstance();
    const size_t before = cache.size();
    // addImage loads what is missing: the count tells whether it was there. The texture it
    // hands out is dropped at once, so it holds nothing.
    cache.addImage(file);
    return cache.size() == before;
}

void PreloadAndWait(const std::string& file)
{
    auto& cache = TextureCache::getInstance();
    cache.preload({file});
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (cache.preloading() && std::chrono::steady_clock::now() < giveUp) {
        cache.pumpPreloads(50);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST_F(TextureReleaseTest, ASceneChangeGivesBackTheImagesOnlyTheOldSceneShowed)
{
    auto& director = Director::getInstance();
    auto* menu = Scene::create();
    menu->addChild(Sprite::create("frostel_face_1.png"));  // its own file: the old scene's alone
    menu->addChild(Sprite::create("bg/bg_mt_mid.png"));    // a page of the play atlas: both scenes'
    director.replaceScene(menu);
    step();
    PreloadAndWait("ui/qlm_ci.png");  // loaded ahead, shown by nothing yet
    const std::string page = TextureCache::getInstance().source("bg/bg_mt_mid.png")->file;

    auto* game = Scene::create();
    game->addChild(Sprite::create("bg/bg_mt_back.png"));
    director.replaceScene(game);
    step();
    EXPECT_FALSE(Loaded("frostel_face_1.png")) << "nothing shows the face any more";
    EXPECT_TRUE(Loaded(page)) << "the game still shows the page";
    EXPECT_TRUE(Loaded("ui/qlm_ci.png")) << "loaded ahead: kept through one change";

    director.replaceScene(Scene::create());
    step();
    EXPECT_FALSE(Loaded("ui/qlm_ci.png")) << "shown by nothing over a second change";
}

TEST_F(TextureReleaseTest, AnImageGivenBackDrawsTheSameWhenAskedForAgain)
{
    auto& director = Director::getInstance();
    auto* first = Scene::create();
    auto* face = Sprite::create("frostel_face_1.png");
    const Color4B before = face->getTexture()->pixelAt(536, 700);
    const Size size = face->getContentSize();
    first->addChild(face);
    director.replaceScene(first);
    step();
    director.replaceScene(Scene::create());
    step();
    auto* again = Sprite::create("frostel_face_1.png");
    ASSERT_TRUE(again->getTexture());
    EXPECT_EQ(again->getContentSize(), size);
    EXPECT_EQ(again->getTexture()->pixelAt(536, 700), before);
}

} // namespace
