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
