// Images far larger than the screen (backdrops scaled up to cover it) are cut to the screen
// before the software rasteriser sees them, and what lies under an opaque image is not
// drawn in a window; what shows must not change.
#include "harness/EngineTest.h"

#include "engine/backend/SdlRenderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/TextureCache.h"

#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

using SdlRendererTest = harness::EngineTest;

Color4B at(harness::EngineTest& t, float x, float y) { return t.headless().pixelAt(static_cast<int>(x), static_cast<int>(1280 - y)); }

bool near(Color4B c, int r, int g, int b) { return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3; }

TEST_F(SdlRendererTest, AnImageReachingFarBeyondTheScreenShowsTheSameTexels)
{
    auto* backdrop = LayerColor::create(Color4B(0, 200, 0, 255));
    scene()->addChild(backdrop, -10);
    // An image with a see-through hole in all but a 20-pixel rim, 256 wide, scaled 12
    // (3072 points) and set off-centre so that only its left rim (x 24 to 264) and part of
    // the hole are on the screen.
    auto* hole = Sprite::create("ui/white_alpha_hole.png");
    hole->setColor(Color3B(200, 0, 0));
    hole->setScale(12.0f);
    hole->setPosition(24 + 1536, 640);
    scene()->addChild(hole);
    headless().drawFrame();
    EXPECT_TRUE(near(at(*this, 100, 640), 200, 0, 0)) << "the rim";
    EXPECT_TRUE(near(at(*this, 10, 640), 0, 200, 0)) << "left of the image";
    EXPECT_TRUE(near(at(*this, 700, 640), 0, 200, 0)) << "the hole, where the texture says";

    // The same image cut by the left edge of the screen, its right rim at x 456 to 696, and
    // one wholly off the screen.
    hole->setPosition(696 - 1536, 640);
    auto* off = Sprite::create("white.png");
    off->setScale(100.0f);
    off->setPosition(-2000, 640);
    scene()->addChild(off);
    headless().drawFrame();
    EXPECT_TRUE(near(at(*this, 20, 640), 0, 200, 0)) << "the hole";
    EXPECT_TRUE(near(at(*this, 600, 640), 200, 0, 0)) << "the right rim";
    EXPECT_TRUE(near(at(*this, 710, 640), 0, 200, 0)) << "right of the image";
}

// A white.png rectangle of one colour, in design points (y up), `opacity` 255 unless said.
Sprite* plate(Node* parent, Rect r, Color3B colour, uint8_t opacity = 255)
{
    auto* sprite = Sprite::create("white.png");
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(r.origin.x, r.origin.y);
    sprite->setScale(r.size.width / 32, r.size.height / 32);
    sprite->setColor(colour);
    sprite->setOpacity(opacity);
    parent->addChild(sprite);
    return sprite;
}

std::vector<Color4B> picture(harness::EngineTest& t)
{
    std::vector<Color4B> pixels;
    for (int y = 0; y < 1280; y += 3)
        for (int x = 0; x < 720; x += 3) pixels.push_back(t.headless().pixelAt(x, y));
    return pixels;
}

struct Street {
    const char* what;
    // What goes over the sky (0, 0, 720, 1280) after it; the frame's area drawn with the
    // hidden parts left out, as a share of the same frame drawn whole.
    void (*build)(Node* scene);
    double pixelsLeft;
};

const Street kStreets[] = {
    // The ground (the bottom 512 points) hides 40% of the sky: the sky is drawn above it.
    {"an opaque ground", [](Node* s) { plate(s, Rect(0, 0, 720, 512), Color3B(40, 60, 20)); },
     (720.0 * 768 + 720 * 512) / (720.0 * 1280 + 720 * 512)},
    // See-through, it hides nothing.
    {"a translucent ground", [](Node* s) { plate(s, Rect(0, 0, 720, 512), Color3B(40, 60, 20), 128); }, 1.0},
    // A house wholly under the ground is left out; one standing on it (half hidden, too
    // little to pay for a draw call of its own) is drawn whole.
    {"houses under and on the ground",
     [](Node* s) {
         plate(s, Rect(100, 100, 200, 200), Color3B(200, 0, 0));
         plate(s, Rect(400, 412, 200, 200), Color3B(0, 0, 200));
         plate(s, Rect(0, 0, 720, 512), Color3B(40, 60, 20));
     },
     (720.0 * 768 + 200 * 200 + 720 * 512) / (720.0 * 1280 + 200 * 200 + 200 * 200 + 720 * 512)},
    // A house drawn after the ground stands in front of it.
    {"a house in front of the ground",
     [](Node* s) {
         plate(s, Rect(0, 0, 720, 512), Color3B(40, 60, 20));
         plate(s, Rect(100, 100, 200, 200), Color3B(200, 0, 0));
     },
     (720.0 * 768 + 720 * 512 + 200 * 200) / (720.0 * 1280 + 720 * 512 + 200 * 200)},
    // A ground only half as wide leaves a sky that is no longer a rectangle: drawn whole.
    {"half a ground", [](Node* s) { plate(s, Rect(0, 0, 360, 512), Color3B(40, 60, 20)); }, 1.0},
};

class HiddenParts : public harness::EngineTest, public ::testing::WithParamInterface<Street> {};

TEST_P(HiddenParts, AreLeftOutAndThePictureStaysTheSame)
{
    plate(scene(), Rect(0, 0, 720, 1280), Color3B(20, 30, 120));  // the sky
    GetParam().build(scene());
    auto* renderer = headless().renderer();
    renderer->setSkipHidden(false);
    headless().drawFrame();
    const std::vector<Color4B> whole = picture(*this);
    const double wholePixels = renderer->pixelsLastFrame();
    const int wholeCalls = renderer->drawCallsLastFrame();

    renderer->setSkipHidden(true);
    headless().drawFrame();
    EXPECT_NEAR(renderer->pixelsLastFrame() / wholePixels, GetParam().pixelsLeft, 1e-9);
    EXPECT_LE(renderer->drawCallsLastFrame(), wholeCalls + 1);
    const std::vector<Color4B> skipped = picture(*this);
    ASSERT_EQ(skipped.size(), whole.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += !(whole[i] == skipped[i]);
    EXPECT_EQ(differing, 0u);
    // And the sky still shows where nothing covers it.
    EXPECT_TRUE(near(at(*this, 600, 1200), 20, 30, 120));
}

INSTANTIATE_TEST_SUITE_P(Streets, HiddenParts, ::testing::ValuesIn(kStreets),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// The background is left out only under an opaque rectangle over the whole design area:
// in a frame without one, nothing of the frame before shows through.
TEST_F(SdlRendererTest, AFrameNothingCoversIsClearedWhateverTheFrameBeforeDrew)
{
    auto* renderer = headless().renderer();
    for (bool held : {false, true}) {
        renderer->setSkipHidden(held);
        Sprite* sky = plate(scene(), Rect(0, 0, 720, 1280), Color3B(200, 0, 0));
        headless().drawFrame();
        EXPECT_TRUE(near(at(*this, 600, 1200), 200, 0, 0));
        const int skipped = renderer->backgroundsSkipped();
        // A sky a point short of the top, and one that is see-through: neither covers.
        sky->setScale(720.0f / 32, 1279.0f / 32);
        headless().drawFrame();
        EXPECT_TRUE(near(at(*this, 600, 1279.5f), 0, 0, 0)) << "the point above the sky is cleared, held " << held;
        sky->setScale(720.0f / 32, 1280.0f / 32);
        sky->setOpacity(128);
        headless().drawFrame();
        EXPECT_TRUE(near(at(*this, 600, 1200), 100, 0, 0)) << "the sky over black, held " << held;
        EXPECT_EQ(renderer->backgroundsSkipped(), skipped);
        sky->removeFromParent();
        headless().drawFrame();
        EXPECT_TRUE(near(at(*this, 600, 1200), 0, 0, 0)) << "an empty frame, held " << held;
    }
}

TEST_F(SdlRendererTest, AnOpaqueImageHidesOnlyWithinItsClip)
{
    auto* renderer = headless().renderer();
    renderer->setSkipHidden(true);
    // A house, then the ground clipped to the left 300 points: the house's part beside
    // the clip still shows. (The ground's colour runs from top to bottom, so it is not cut
    // to the clip before it is drawn: the clip alone keeps it to its part.)
    renderer->beginFrame(Color4B(0, 0, 0, 255));
    Vertex house2[4], ground[4];
    auto quad = [](Vertex q[4], Rect r, uint8_t red, uint8_t green) {
        const float xs[4] = {r.getMinX(), r.getMaxX(), r.getMaxX(), r.getMinX()};
        const float ys[4] = {r.getMaxY(), r.getMaxY(), r.getMinY(), r.getMinY()};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) q[i] = Vertex{xs[i], ys[i], red, green, 0, 255, us[i], vs[i]};
    };
    auto white = TextureCache::getInstance().addImage("white.png");
    ASSERT_TRUE(white);
    quad(house2, Rect(100, 100, 400, 200), 200, 0);
    quad(ground, Rect(0, 0, 720, 512), 0, 200);
    ground[2].g = ground[3].g = 100;
    renderer->drawQuad(white.get(), house2, true);
    renderer->pushClip(Rect(0, 0, 300, 1280));
    renderer->drawQuad(white.get(), ground, true);
    renderer->popClip();
    renderer->endFrame();
    EXPECT_TRUE(at(*this, 200, 200).g > 100 && at(*this, 200, 200).r == 0) << "under the clipped ground";
    EXPECT_TRUE(near(at(*this, 400, 200), 200, 0, 0)) << "beside it, the house";
    EXPECT_TRUE(near(at(*this, 600, 400), 0, 0, 0)) << "the clear colour";
}

} // namespace
