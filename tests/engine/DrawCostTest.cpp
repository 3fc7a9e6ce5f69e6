// What a frame costs the CPU rasteriser: opaque images at full opacity are copied without
// blending, what lies wholly off the screen never reaches SDL, and an image's decoded
// pixels go once its texture exists.
#include "harness/EngineTest.h"

#include "engine/backend/Backend.h"
#include "engine/backend/Headless.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SdlTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"

#include <cstdlib>

using namespace engine;

namespace {

using DrawCostTest = harness::EngineTest;

Color4B at(harness::EngineTest& t, float x, float y) { return t.headless().pixelAt(static_cast<int>(x), static_cast<int>(1280 - y)); }

bool near(Color4B c, int r, int g, int b) { return std::abs(c.r - r) <= 2 && std::abs(c.g - g) <= 2 && std::abs(c.b - b) <= 2; }

TEST_F(DrawCostTest, OpaqueImagesAtFullOpacityDrawWithoutBlending)
{
    ASSERT_TRUE(TextureCache::getInstance().source("white.png")->opaque);
    ASSERT_FALSE(TextureCache::getInstance().source("ui/white_alpha_hole.png")->opaque);
    struct Case {
        const char* image;
        uint8_t opacity;
        bool blended;
    };
    const Case cases[] = {
        {"white.png", 255, false},
        {"white.png", 128, true},  // faded: what is under it shows through
        {"ui/white_alpha_hole.png", 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " at opacity " + std::to_string(c.opacity));
        scene()->removeAllChildren();
        auto* under = LayerColor::create(Color4B(0, 0, 200, 255));
        scene()->addChild(under);
        auto* sprite = Sprite::create(c.image);
        sprite->setColor(Color3B(200, 0, 0));
        sprite->setOpacity(c.opacity);
        sprite->setScale(4);
        sprite->setPosition(360, 640);
        scene()->addChild(sprite);
        step();
        headless().drawFrame();
        const auto* renderer = headless().renderer();
        EXPECT_EQ(renderer->drawCallsLastFrame(), 2);
        // The opaque colour layer under it needs no blending either.
        EXPECT_EQ(renderer->blendedCallsLastFrame(), c.blended ? 1 : 0);
        if (c.opacity == 255 && !c.blended) {
            EXPECT_TRUE(near(at(*this, 360, 640), 200, 0, 0)) << "tinted, unblended";
        }
        if (c.opacity == 128) {
            EXPECT_TRUE(near(at(*this, 360, 640), 100, 0, 100)) << "half over the blue";
        }
    }
}

TEST_F(DrawCostTest, ABlendModeChangeSplitsTheBatch)
{
    // Opaque, faded, opaque of one texture: three runs, two of them unblended.
    for (uint8_t opacity : {255, 100, 255}) {
        auto* sprite = Sprite::create("white.png");
        sprite->setOpacity(opacity);
        sprite->setPosition(100 + opacity, 640);
        scene()->addChild(sprite);
    }
    step();
    headless().drawFrame();
    EXPECT_EQ(headless().renderer()->drawCallsLastFrame(), 3);
    EXPECT_EQ(headless().renderer()->blendedCallsLastFrame(), 1);
}

TEST_F(DrawCostTest, NodesWhollyOffTheScreenIssueNoDrawCall)
{
    struct Case {
        const char* what;
        Vec2 position;
        float rotation;
        int calls;
    };
    const Case cases[] = {
        {"left of the screen", {-100, 640}, 0, 0},
        {"above it, turned", {360, 1400}, 30, 0},
        {"below-right, turned", {900, -120}, 45, 0},
        {"straddling the right edge, turned", {715, 640}, 30, 1},
        {"on the screen", {360, 640}, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->removeAllChildren();
        auto* sprite = Sprite::create("ui/white_alpha_hole.png");
        sprite->setScale(0.25f);  // 64 points across
        sprite->setRotation(c.rotation);
        sprite->setPosition(c.position);
        scene()->addChild(sprite);
        step();
        headless().drawFrame();
        EXPECT_EQ(headless().renderer()->drawCallsLastFrame(), c.calls);
    }
}

TEST_F(DrawCostTest, AnImageKeepsNoDecodedCopyOnceItsTextureExists)
{
    auto texture = TextureCache::getInstance().addImage("ui/white_alpha_hole.png");
    ASSERT_TRUE(texture);
    const auto* sdlTexture = static_cast<const backend::SdlTexture*>(texture.get());
    EXPECT_FALSE(sdlTexture->holdsPixels());

    // It still draws, on this renderer and on a new one.
    auto* sprite = Sprite::create("ui/white_alpha_hole.png");
    sprite->setPosition(360, 640);
    scene()->addChild(sprite);
    auto* under = LayerColor::create(Color4B(0, 0, 200, 255));
    scene()->addChild(under, -1);
    step();
    headless().drawFrame();
    EXPECT_TRUE(near(at(*this, 360 - 118, 640), 255, 255, 255)) << "the rim";
    EXPECT_TRUE(near(at(*this, 360, 640), 0, 0, 200)) << "the hole";
    {
        backend::Headless second;
        ASSERT_TRUE(second.ok());
        second.drawFrame();
        EXPECT_TRUE(near(second.pixelAt(360 - 118, 640), 255, 255, 255)) << "the rim, from a new renderer";
        EXPECT_FALSE(sdlTexture->holdsPixels());
    }

    // Pixels can still be read, from the file.
    EXPECT_EQ(texture->pixelAt(5, 128).a, 255);
    EXPECT_EQ(texture->pixelAt(128, 128).a, 0);

    // A picture made in memory has no file to go back to and keeps its pixels.
    auto made = backend::textureFromPixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 128});
    ASSERT_TRUE(made);
    EXPECT_TRUE(static_cast<const backend::SdlTexture*>(made.get())->holdsPixels());
    EXPECT_FALSE(made->isOpaque());
    EXPECT_EQ(made->pixelAt(1, 0).a, 128);
}

} // namespace
