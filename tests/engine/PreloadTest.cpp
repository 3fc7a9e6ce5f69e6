// Loading ahead: images decoded on a worker become textures a slice per frame, one asked
// for early is there at once, and stopping halfway leaves nothing behind.
#include "harness/EngineTest.h"

#include "engine/nodes/Sprite.h"
#include "engine/services/TextureCache.h"

#include <chrono>
#include <thread>

using namespace engine;

namespace {

using PreloadTest = harness::EngineTest;

// An atlas page of the 1x set, and two images drawn from their own files there.
const std::vector<std::string> kAhead = {"scaled/1x/atlas/ui.png", "ui/qlm_ci.png", "frostel_face_1.png"};

TEST_F(PreloadTest, PreloadedImagesBecomeTexturesOverFrames)
{
    auto& cache = TextureCache::getInstance();
    const size_t before = cache.size();
    cache.preload(kAhead);
    EXPECT_TRUE(cache.preloading());
    for (int frame = 0; frame < 600 && cache.preloading(); ++frame) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(cache.preloading());
    EXPECT_EQ(cache.size(), before + kAhead.size());
    for (const auto& path : kAhead) {
        auto texture = cache.addImage(path);
        ASSERT_TRUE(texture) << path;
        EXPECT_EQ(cache.addImage(path), texture) << "loaded once: " << path;
    }
    EXPECT_EQ(cache.size(), before + kAhead.size());
}

TEST_F(PreloadTest, AnImageAskedForBeforeItsTurnIsThereAtOnce)
{
    auto& cache = TextureCache::getInstance();
    cache.preload(kAhead);
    auto* sprite = Sprite::create("frostel_face_1.png");  // last in the queue, maybe not decoded yet
    ASSERT_TRUE(sprite->getTexture());
    EXPECT_EQ(sprite->getContentSize(), Size(1072, 1072));
    scene()->addChild(sprite);
    for (int frame = 0; frame < 600 && cache.preloading(); ++frame) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(cache.preloading());
    EXPECT_EQ(cache.addImage("frostel_face_1.png").get(), sprite->getTexture()) << "not loaded a second time";
    EXPECT_TRUE(cache.addImage("ui/white_alpha_hole.png"));
}

// A big atlas page goes up to the renderer a band of rows at a time, over frames; drawn
// before it is all up, the rest goes at once and the picture is whole.
TEST_F(PreloadTest, ABigPageGoesUpOverFramesAndDrawsWholeBeforeItIsAllUp)
{
    auto& cache = TextureCache::getInstance();
    const std::string page = "scaled/1x/atlas/play.png";
    cache.preload({page});
    // The least slice a frame: one band. The worker's decoding is waited for (a minute
    // catches only a hang: a loaded machine under the sanitizers takes seconds).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (cache.size() == 0 && std::chrono::steady_clock::now() < giveUp) {
        cache.pumpPreloads(0.0001);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(cache.size(), 1u) << "decoded and made a texture";
    EXPECT_TRUE(cache.preloading()) << "one band of the page is up, not all of it";
    cache.pumpPreloads(0.0001);
    EXPECT_TRUE(cache.preloading());

    // The sky is the page's first image, the mountains below it: a sprite of the second
    // draws as the image's own file does.
    scene()->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    auto* mountains = Sprite::create("bg/bg_mt_back.png");
    ASSERT_EQ(mountains->getTexture(), cache.addImage(page).get()) << "drawn from the page";
    mountains->setAnchorPoint(Vec2(0, 0));
    scene()->addChild(mountains);
    headless().drawFrame();
    auto own = cache.addImage("bg/bg_mt_back.png");
    const Size size = own->getContentSize();
    int differing = 0;
    for (int y = 0; y < static_cast<int>(size.height); y += 7)
        for (int x = 0; x < std::min(720, static_cast<int>(size.width)); x += 7) {
            const Color4B want = own->pixelAt(x, y), got = headless().pixelAt(x, 1280 - static_cast<int>(size.height) + y);
            if (want.a == 255 && (std::abs(want.r - got.r) > 8 || std::abs(want.g - got.g) > 8 || std::abs(want.b - got.b) > 8))
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    for (int frame = 0; frame < 100 && cache.preloading(); ++frame) cache.pumpPreloads(1);
    EXPECT_FALSE(cache.preloading());
}

// A window moving to another pixel set: the new set takes over in a frame of its own, after
// the one that uploads the last texture it needs. That frame draws the screen anew from the
// new textures; an upload would come on top.
TEST_F(PreloadTest, ANewPixelSetTakesOverInAFrameAfterItsLastUpload)
{
    auto& cache = TextureCache::getInstance();
    auto* house = Sprite::create("building/building_1.png");
    scene()->addChild(house);
    // Held here, the old page stays in the cache: each texture made counts in its size.
    const auto oldPage = cache.addImage(cache.source("building/building_1.png")->file);
    ASSERT_TRUE(oldPage);
    ASSERT_EQ(cache.pixelSet(), "1x");
    cache.setPixelScale(1.5f);
    ASSERT_EQ(cache.loadingPixelSet(), "1.5x");
    const size_t before = cache.size();
    int frame = 0, firstUpload = -1, takeOver = -1;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (takeOver < 0 && std::chrono::steady_clock::now() < giveUp) {
        cache.pumpPreloads(1000);  // each texture goes up whole in the frame it is made
        ++frame;
        if (firstUpload < 0 && cache.size() > before) firstUpload = frame;
        if (cache.pixelSet() == "1.5x") takeOver = frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(takeOver, 0);
    EXPECT_GT(takeOver, firstUpload) << "the house's new page is the first texture made, in a frame before";
    EXPECT_EQ(house->getTexture(), cache.addImage(cache.source("building/building_1.png")->file).get());
    EXPECT_NE(house->getTexture(), oldPage.get());
}

TEST_F(PreloadTest, ClearingTheCacheStopsAPreloadHalfway)
{
    auto& cache = TextureCache::getInstance();
    cache.preload(kAhead);
    step();
    cache.removeAll();
    EXPECT_FALSE(cache.preloading());
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(cache.addImage("frostel_face_1.png")) << "it loads the ordinary way";
    // A missing file in the list is left to whoever asks for it.
    cache.preload({"no/such.png", "ui/white_alpha_hole.png"});
    EXPECT_FALSE(cache.addImage("no/such.png"));
    EXPECT_TRUE(cache.addImage("ui/white_alpha_hole.png"));
}

} // namespace
