// In an OpenGL window (Mesa's, under SDL's offscreen driver), the cheap ways of drawing give
// the very pixels of the plain ones: images of one colour drawn as quads of their colour,
// and images whose transparent borders are left out under a narrower clip.
#include "engine/backend/Backend.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/Window.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace engine;

namespace {

class WindowPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's EGL keeps allocations past its shutdown, which the leak check counts.
        GTEST_SKIP() << "OpenGL under the leak check";
#endif
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "opengl", 1);
        Director::getInstance().reset();
        Director::getInstance().setDesignResolutionSize(720, 1280);
        Director::getInstance().setFrameSize(Size(720, 1280));
        FileUtils::getInstance().setSearchPaths({FROSTEL_TEST_ASSETS});
        window = std::make_unique<backend::Window>(backend::WindowOptions{});
        if (!window->ok() || !window->renderer()->untexturedMatchesTexels()) GTEST_SKIP() << "no OpenGL renderer here";
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        Director::getInstance().setDrawEachFrame(false);
    }
    void TearDown() override
    {
        unsetenv("SDL_RENDER_DRIVER");
        Sprite::setOneColourUntextured(true);
        if (window) window->renderer()->setTrimTransparent(true);
        Director::getInstance().reset();
        TextureCache::getInstance().removeAll();
        backend::releaseFonts();
        window.reset();
    }
    std::vector<uint8_t> Draw(bool untextured, bool trimmed = true)
    {
        Sprite::setOneColourUntextured(untextured);
        window->renderer()->setTrimTransparent(trimmed);
        Director::getInstance().stepFrame(1.0f / 60);
        Director::getInstance().drawScene();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(window->sdlRenderer(), &w, &h);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        SDL_RenderReadPixels(window->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
        return pixels;
    }
    std::unique_ptr<backend::Window> window;
    Scene* scene = nullptr;
};

Sprite* plate(Node* parent, const char* image, Rect r, Color3B colour, uint8_t opacity, float turn = 0)
{
    auto* sprite = Sprite::create(image);
    sprite->setPosition(r.getMidX(), r.getMidY());
    sprite->setScale(r.size.width / 32, r.size.height / 32);
    sprite->setRotation(turn);
    sprite->setColor(colour);
    sprite->setOpacity(opacity);
    parent->addChild(sprite);
    return sprite;
}

TEST_F(WindowPictureTest, OneColourImagesUntexturedGiveTheTexturedPixels)
{
    // A sky of white.png, bands and a turned card over it, the veils at full opacity (exact
    // products: drawn untextured) and faded (not exact: drawn textured either way), the
    // time bar's fractional edges at three quarters' scale.
    plate(scene, "white.png", Rect(0, 0, 720, 1280), Color3B(20, 30, 120), 255);
    plate(scene, "white.png", Rect(0, 0, 720, 512), Color3B(40, 60, 20), 255);
    plate(scene, "white.png", Rect(33.3f, 700.7f, 401.1f, 23.5f), Color3B(255, 200, 0), 255);
    plate(scene, "white.png", Rect(100, 900, 300, 200), Color3B(250, 250, 250), 180, 17);
    plate(scene, "black_50.png", Rect(0, 0, 720, 1280), Color3B::WHITE(), 255);
    plate(scene, "black_37.png", Rect(200, 200, 300, 300), Color3B(255, 0, 0), 255);
    plate(scene, "black_75.png", Rect(50, 1000, 600, 200), Color3B::WHITE(), 128);
    plate(scene, "white.png", Rect(400, 300, 200, 200), Color3B(255, 255, 255), 77);
    const std::vector<uint8_t> textured = Draw(false), untextured = Draw(true);
    ASSERT_EQ(textured.size(), untextured.size());
    size_t differing = 0;
    for (size_t p = 0; p < textured.size(); p += 4) differing += std::memcmp(&textured[p], &untextured[p], 3) != 0;
    EXPECT_EQ(differing, 0u);
    // The veil is there: the sky under it is half as bright.
    const size_t top = (static_cast<size_t>(20) * 540 + 270) * 4;
    EXPECT_NEAR(untextured[top + 2], 60, 1);
}

size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t differing = 0;
    for (size_t p = 0; p + 4 <= std::min(a.size(), b.size()); p += 4) differing += std::memcmp(&a[p], &b[p], 3) != 0;
    return differing;
}

TEST_F(WindowPictureTest, QuadsWithTheirTransparentBordersLeftOutGiveTheWholeQuadsPixels)
{
    // Images with wide transparent borders (effects, the bubble, a house, a mountain) at
    // fractional places and scales, flipped, turned, faded, tinted, in part, as a nine-slice,
    // one over another and under an image drawn whole, over a sky.
    plate(scene, "white.png", Rect(0, 0, 720, 1280), Color3B(20, 30, 120), 255);
    auto place = [&](Sprite* s, Vec2 at, float scale, float turn = 0, uint8_t opacity = 255) {
        s->setPosition(at.x, at.y);
        s->setScale(scale);
        s->setRotation(turn);
        s->setOpacity(opacity);
        scene->addChild(s);
        return s;
    };
    place(Sprite::create("effect/4.png"), {200.3f, 300.6f}, 1.37f);
    place(Sprite::create("etc/bubble.png"), {430.5f, 520.25f}, 0.9f)->setFlippedX(true);
    place(Sprite::create("effect/3.png"), {360, 640}, 1.6f, 17);
    place(Sprite::create("building/building_5.png"), {500.7f, 900.1f}, 0.55f, 0, 128)->setColor(Color3B(255, 200, 160));
    place(Sprite::create("bg/bg_mt_mid.png"), {360, 1100.4f}, 0.93f)->setFlippedY(true);
    place(Sprite::create("etc/bubble.png", Rect(0, 0, 300, 350)), {160, 1000}, 1.1f);
    place(Sprite::create("effect/smoke_1.png"), {600.2f, 200.9f}, 2.3f, -8, 200);
    place(Sprite::create("ui/star_icon_32.png"), {205, 300}, 3);  // whole, over the first
    auto* plate9 = ImageView::create("etc/bubble.png");
    plate9->setScale9Enabled(true);
    plate9->setCapInsets(Rect(120, 100, 200, 100));
    plate9->setContentSize(Size(640, 420));
    plate9->setPosition(360, 420);
    scene->addChild(plate9);
    // A corner of the effect where nothing is inked draws nothing at all.
    place(Sprite::create("effect/4.png", Rect(0, 0, 40, 40)), {80, 80}, 2);

    const std::vector<uint8_t> whole = Draw(true, false), trimmed = Draw(true, true);
    EXPECT_GE(window->renderer()->quadsTrimmedLastFrame(), 6) << "borders are left out";
    ASSERT_EQ(whole.size(), trimmed.size());
    EXPECT_EQ(differingPixels(whole, trimmed), 0u);
    // The images are there: the frame is not the sky alone.
    size_t sky = 0;
    for (size_t p = 0; p < whole.size(); p += 4) sky += whole[p] == 20 && whole[p + 1] == 30 && whole[p + 2] == 120;
    EXPECT_LT(sky, whole.size() / 4 * 3 / 4);
}

TEST_F(WindowPictureTest, BordersAreLeftOutOnlyAsFarAsTheFramesDrawCallsAllow)
{
    // Each trimmed quad ends its batch. A few of them are kept all; a row of them, each
    // worth a clip, keeps as many as the frame's calls allow.
    struct Case {
        int effects;
        bool allTrimmed;
    };
    for (const Case c : {Case{4, true}, Case{30, false}}) {
        SCOPED_TRACE(c.effects);
        scene->removeAllChildren();
        plate(scene, "white.png", Rect(0, 0, 720, 1280), Color3B(20, 30, 120), 255);
        for (int i = 0; i < c.effects; ++i) {
            auto* effect = Sprite::create("effect/4.png");
            effect->setPosition(60.5f + (i % 6) * 120, 100.25f + (i / 6) * 230);
            effect->setScale(1.1f + 0.01f * i);
            scene->addChild(effect);
        }
        const std::vector<uint8_t> whole = Draw(true, false);
        const int wholeCalls = window->renderer()->drawCallsLastFrame();
        const std::vector<uint8_t> trimmed = Draw(true, true);
        const int calls = window->renderer()->drawCallsLastFrame();
        const int trims = window->renderer()->quadsTrimmedLastFrame();
        EXPECT_EQ(differingPixels(whole, trimmed), 0u);
        EXPECT_LE(calls, std::max(24, wholeCalls));
        if (c.allTrimmed) {
            EXPECT_EQ(trims, c.effects);
        } else {
            EXPECT_GT(trims, 0) << "the frame keeps what its calls allow";
            EXPECT_LT(trims, c.effects);
            EXPECT_GE(calls, 22) << "and uses them";
        }
    }
}

} // namespace
