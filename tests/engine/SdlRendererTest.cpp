// Images far larger than the screen (backdrops scaled up to cover it) are cut to the screen
// before the software rasteriser sees them; what shows must not change.
#include "harness/EngineTest.h"

#include "engine/nodes/Sprite.h"

#include <cstdlib>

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

} // namespace
