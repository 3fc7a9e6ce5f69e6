// Crisp at any window size: at each window size an image's and a label's edges in the
// frame are as steep as those of the same SVG, or the same text, rasterised straight at the
// size they have on the screen. An edge is compared by its profile across a band of rows
// (the steepest step between two neighbouring pixels of each row), not by whole frames: a
// picture magnified N times spreads each step over N pixels and loses about N times its
// steepness.
#include "harness/EngineTest.h"

#include "engine/backend/Backend.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace engine;

namespace {

namespace fs = std::filesystem;

const Color4B kBackdrop(30, 60, 110, 255);

float luma(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

// A pixel of a picture laid over the backdrop, as luma.
float overBackdrop(Color4B c)
{
    const float a = c.a / 255.0f;
    return luma(c.r * a + kBackdrop.r * (1 - a), c.g * a + kBackdrop.g * (1 - a), c.b * a + kBackdrop.b * (1 - a));
}

// The mean over rows [top, bottom) of each row's steepest step between neighbours in
// columns [left, right).
float steepness(const std::function<float(int, int)>& lumaAt, int left, int right, int top, int bottom)
{
    double sum = 0;
    for (int y = top; y < bottom; ++y) {
        float steepest = 0;
        for (int x = left + 1; x < right; ++x) steepest = std::max(steepest, std::abs(lumaAt(x, y) - lumaAt(x - 1, y)));
        sum += steepest;
    }
    return static_cast<float>(sum / std::max(1, bottom - top));
}

// What is measured: a node and its picture made straight at a number of pixels a point.
struct Subject {
    const char* what;
    std::function<Node*()> make;
    // The reference: the picture made straight at `pixelsPerPoint`, its size in pixels.
    std::function<std::shared_ptr<Texture>(float pixelsPerPoint, const fs::path& dir)> reference;
};

// The game-over picture, drawn three times its size as the results draw it, and rasterised
// from its SVG at that size on the screen.
Subject gameOverPicture()
{
    return {"the game-over picture at scale 3",
            [] {
                auto* sprite = Sprite::create("frostel_ingame_gameover_outlined.png");
                sprite->setScale(3);
                return sprite;
            },
            [](float ppp, const fs::path& dir) {
                const fs::path out = dir / ("gameover-" + std::to_string(ppp) + ".png");
                const std::string command = "rsvg-convert --format=png -w " + std::to_string(std::lround(300 * 3 * ppp)) + " -h " +
                                            std::to_string(std::lround(533 * 3 * ppp)) + " -o '" + out.string() + "' '" +
                                            FROSTEL_SOURCE_DIR "/assets/art/frostel_ingame_gameover_outlined.svg'";
                if (std::system(command.c_str()) != 0) return std::shared_ptr<Texture>();
                return TextureCache::getInstance().addImage(out.string());
            }};
}

LabelStyle plainStyle()
{
    LabelStyle style;
    style.fontFile = "fonts/GodoB.ttf";
    style.fontSize = 40;
    style.textColor = Color4B::WHITE();
    return style;
}

const char* const kText = "Merry Frostel 1,234";

Subject plainLabel()
{
    return {"a 40-point label",
            [] {
                auto* label = Label::createWithTTF(kText, plainStyle().fontFile, plainStyle().fontSize);
                label->setTextColor(Color4B::WHITE());
                return label;
            },
            [](float ppp, const fs::path&) { return backend::renderText(plainStyle().scaled(ppp), {kText}, 0, 0); }};
}

struct WindowSize {
    int width, height;
};

class PixelSetTest : public harness::EngineTest {
protected:
    // The node centred on the screen over the backdrop: the steepness of its middle rows in
    // the frame and in the reference, over the same part of it.
    std::pair<float, float> measure(const Subject& subject, WindowSize window)
    {
        const float ppp = window.height / 1280.0f;
        scene()->removeAllChildren();
        scene()->addChild(LayerColor::create(kBackdrop));
        Node* node = subject.make();
        node->setPosition(360, 640);
        scene()->addChild(node);
        step();
        headless().drawFrame();
        auto reference = subject.reference(ppp, tempDir().path());
        EXPECT_TRUE(reference) << "the reference is made";
        if (!reference) return {0, 0};
        // The node's box on the screen, in pixels from the top-left, clipped to the frame.
        const Rect box = node->getWorldBoundingBox();
        const float left = box.getMinX() * ppp, top = (1280 - box.getMaxY()) * ppp;
        const float width = box.size.width * ppp, height = box.size.height * ppp;
        const int x0 = std::max(0, static_cast<int>(std::ceil(left))) + 2;
        const int x1 = std::min(window.width, static_cast<int>(left + width)) - 2;
        const int y0 = std::max(0, static_cast<int>(top + height * 0.35f));
        const int y1 = std::min(window.height, static_cast<int>(top + height * 0.65f));
        const float shown = steepness([&](int x, int y) { return overBackdrop(headless().pixelAt(x, y)); }, x0, x1, y0, y1);
        // The same rows and columns of the reference, which sits where the node's box does.
        const float sx = reference->getPixelsWide() / width, sy = reference->getPixelsHigh() / height;
        auto refAt = [&](int x, int y) {
            return overBackdrop(reference->pixelAt(static_cast<int>(std::lround((x - left) * sx)),
                                                   static_cast<int>(std::lround((y - top) * sy))));
        };
        const float straight = steepness(refAt, x0, x1, y0, y1);
        return {shown, straight};
    }
};

const WindowSize kWindows[] = {{540, 960}, {720, 1280}, {1080, 1920}, {1440, 2560}};

TEST_F(PixelSetTest, EdgesAreAsSteepAsTheArtAndTextRasterisedAtTheWindowsSize)
{
    for (const WindowSize window : kWindows)
        for (const Subject& subject : {gameOverPicture(), plainLabel()}) {
            SCOPED_TRACE(std::string(subject.what) + " at " + std::to_string(window.width) + " x " +
                         std::to_string(window.height));
            useWindowPixels(Size(static_cast<float>(window.width), static_cast<float>(window.height)));
            const auto [shown, straight] = measure(subject, window);
            ASSERT_GT(straight, 60) << "the reference has hard edges";
            EXPECT_GE(shown, straight * 0.8f) << "steepest steps: " << shown << " in the frame, " << straight << " rasterised straight";
        }
}

// The check sees softness: art and text made at one pixel a point and blown up to a
// 1440 x 2560 frame (as every window drew them before they were made for its pixels).
TEST_F(PixelSetTest, ArtAndTextMadeForASmallerWindowAreSeenAsSoft)
{
    const WindowSize window{1440, 2560};
    for (const Subject& subject : {gameOverPicture(), plainLabel()}) {
        SCOPED_TRACE(subject.what);
        useWindowPixels(Size(1440, 2560));
        Director::getInstance().setPixelsPerPoint(1);  // the 1x set, text at its size in points
        ASSERT_EQ(TextureCache::getInstance().pixelSet(), "1x");
        const auto [shown, straight] = measure(subject, window);
        EXPECT_LT(shown, straight * 0.7f) << "steepest steps: " << shown << " in the frame, " << straight << " rasterised straight";
    }
}

} // namespace
