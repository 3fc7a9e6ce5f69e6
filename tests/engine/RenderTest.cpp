#include "harness/EngineTest.h"

#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/services/Log.h"
#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <cstdlib>

using namespace engine;

namespace {

using RenderTest = harness::EngineTest;

bool near(Color4B c, int r, int g, int b, int tolerance = 6)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// Headless pixels: x right, y down; design points have y up and the surface is 720 x 1280.
Color4B at(harness::EngineTest& t, float x, float y) { return t.headless().pixelAt(static_cast<int>(x), static_cast<int>(1280 - y)); }

TEST_F(RenderTest, ScreenshotShowsARotatedTintedHalfTransparentSpriteANineSliceAndAnOutlinedKoreanLabel)
{
    auto* backdrop = LayerColor::create(Color4B(0, 0, 100, 255));
    scene()->addChild(backdrop, -10);

    // 32 x 32 white, scaled to 200 x 100, turned 90 degrees: 100 wide and 200 tall.
    auto* sprite = Sprite::create("white.png");
    sprite->setScale(200.0f / 32, 100.0f / 32);
    sprite->setRotation(90);
    sprite->setColor(Color3B(255, 0, 0));
    sprite->setOpacity(128);
    sprite->setPosition(200, 1000);
    scene()->addChild(sprite);

    // A nine-slice plate stretched far beyond its image.
    auto* plate = ImageView::create("white.png");
    plate->setScale9Enabled(true);
    plate->setCapInsets(Rect(10, 10, 12, 12));
    plate->setContentSize(Size(400, 150));
    plate->setColor(Color3B(0, 200, 0));
    plate->setPosition(Vec2(450, 600));
    scene()->addChild(plate);

    auto* label = Label::createWithTTF("\xEC\x84\xA0\xEB\xAC\xBC", "fonts/BMJUA_ttf.ttf", 120);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->enableOutline(Color4B(0, 0, 0, 255), 8);
    label->setPosition(360, 250);
    scene()->addChild(label);
    ASSERT_NE(label->getRenderedTexture(), nullptr) << "the Korean font is part of the built assets";

    const std::string file = tempDir().file("shot.png");
    ASSERT_TRUE(headless().saveScreenshot(file));
    EXPECT_TRUE(tempDir().exists("shot.png"));

    // Inside the turned sprite (x 150..250, y 900..1100): red at half over the blue.
    EXPECT_TRUE(near(at(*this, 200, 1080), 128, 0, 50)) << "rotated sprite";
    EXPECT_TRUE(near(at(*this, 170, 920), 128, 0, 50));
    // Outside its turned box, where the unturned sprite would have been.
    EXPECT_TRUE(near(at(*this, 290, 1000), 0, 0, 100)) << "left of the rotated sprite";
    // The plate fills its whole box, corners included.
    // The plate (anchored at its middle) fills its whole box, x 250..650, y 525..675.
    EXPECT_TRUE(near(at(*this, 252, 527), 0, 200, 0)) << "nine-slice corner";
    EXPECT_TRUE(near(at(*this, 647, 672), 0, 200, 0)) << "opposite corner";
    EXPECT_TRUE(near(at(*this, 450, 600), 0, 200, 0)) << "nine-slice middle";
    EXPECT_TRUE(near(at(*this, 240, 600), 0, 0, 100)) << "outside the plate";

    // The label: yellow strokes with black outline pixels around them.
    Rect box = label->getWorldBoundingBox();
    int yellow = 0, black = 0;
    for (float y = box.getMinY(); y < box.getMaxY(); y += 2)
        for (float x = box.getMinX(); x < box.getMaxX(); x += 2) {
            Color4B c = at(*this, x, y);
            if (near(c, 255, 255, 0, 20)) ++yellow;
            if (near(c, 0, 0, 0, 20)) ++black;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(black, 100);
}

TEST_F(RenderTest, ANineSliceHasNoSeamsWhereItsPartsMeetOnFractionalEdges)
{
    scene()->addChild(LayerColor::create(Color4B(0, 0, 100, 255)), -10);
    auto* plate = ImageView::create("white.png"); // default caps: a third of 32 px each
    plate->setScale9Enabled(true);
    plate->setContentSize(Size(301.5f, 121.25f));
    plate->setAnchorPoint({0, 0});
    plate->setPosition(Vec2(100.3f, 400.6f));
    plate->setColor(Color3B(0, 200, 0));
    scene()->addChild(plate);
    headless().drawFrame();
    int holes = 0;
    for (float y = 403; y < 519; ++y)
        for (float x = 103; x < 399; x += 7)
            if (!near(at(*this, x, y), 0, 200, 0)) ++holes;
    EXPECT_EQ(holes, 0);
}

// The gift reveal turns light rays three times their size behind the gift: far larger than
// the screen. Drawn whole, such a triangle overflowed the software rasteriser, which then
// read outside the texture (a screen of noise, or a crash).
TEST_F(RenderTest, ATurnedSpriteLargerThanTheScreenDrawsOnlyItsOwnPixels)
{
    const Color4B ground(40, 90, 40, 255);
    scene()->addChild(LayerColor::create(ground));
    auto* rays = Sprite::create("white.png", Rect(0, 0, 32, 32));
    rays->setPosition(360, 640);
    rays->setScale(60); // 1920 points across
    rays->setRotation(7);
    rays->setOpacity(128);
    scene()->addChild(rays);
    auto* light = Sprite::create("effect/light_fx1.png");
    light->setPosition(360, 640);
    light->setScale(3);
    light->setRotation(-7);
    scene()->addChild(light);
    headless().drawFrame();
    // Everything on the screen is the green ground lightened towards white or the rays'
    // pale yellow: never darker than the ground, never bluer than red nor redder than
    // green. Pixels read from outside the image are any colour at all.
    int odd = 0;
    for (int y = 5; y < 1280; y += 23)
        for (int x = 3; x < 720; x += 17) {
            const Color4B c = at(*this, static_cast<float>(x), static_cast<float>(y));
            const bool lighter = c.r >= ground.r - 2 && c.g >= ground.g - 2 && c.b >= ground.b - 2;
            if (!lighter || c.b > c.r + 3 || c.r > c.g + 3) ++odd;
        }
    EXPECT_EQ(odd, 0);
}

TEST_F(RenderTest, AMissingImageLogsItsPathOnceAndDrawsNothing)
{
    LogCapture logs;
    auto* a = Sprite::create("no/such/image.png");
    auto* b = Sprite::create("no/such/image.png");
    scene()->addChild(a);
    scene()->addChild(b);
    headless().drawFrame();
    EXPECT_EQ(logs.count("no/such/image.png"), 1);
    EXPECT_EQ(a->getContentSize(), Size());
}

TEST_F(RenderTest, AMissingFontLogsAndTheLabelDrawsNothing)
{
    LogCapture logs;
    auto* label = Label::createWithTTF("hello", "fonts/missing.ttf", 30);
    scene()->addChild(label);
    headless().drawFrame();
    EXPECT_TRUE(logs.contains("fonts/missing.ttf"));
    EXPECT_EQ(label->getRenderedTexture(), nullptr);
}

TEST_F(RenderTest, LabelsWrapAtTheirMaximumLineWidth)
{
    auto* label = Label::createWithTTF("Deliver every present before the timer runs out", "fonts/BMJUA_ttf.ttf", 40);
    float oneLine = label->getContentSize().height;
    label->setMaxLineWidth(300);
    EXPECT_GT(label->getLines().size(), 1u);
    EXPECT_LE(label->getContentSize().width, 300 + 1);
    EXPECT_GT(label->getContentSize().height, oneLine * 1.5f);
    scene()->addChild(label);
}

} // namespace
