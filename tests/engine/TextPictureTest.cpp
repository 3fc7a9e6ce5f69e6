// A text picture of one layer is written straight to bytes; it must be the picture the
// layered composition makes of the same text.
#include "harness/EngineTest.h"

#include "engine/backend/Backend.h"
#include "engine/nodes/Label.h"

using namespace engine;

namespace {

using TextPictureTest = harness::EngineTest;

TEST_F(TextPictureTest, AOneLayerPictureIsTheComposedPicture)
{
    struct Case {
        const char* font;
        float size;
        const char* text;
        Color4B colour;
        TextHAlignment align;
        float boxWidth;
    };
    const Case cases[] = {
        {"fonts/helsinki.ttf", 70, "21,733,492", Color4B(255, 255, 255, 255), TextHAlignment::LEFT, 0},
        {"fonts/BMJUA_ttf.ttf", 40, "산타 코인 7", Color4B(250, 200, 40, 180), TextHAlignment::CENTER, 400},
        {"fonts/GodoB.ttf", 33, "x", Color4B(10, 20, 30, 255), TextHAlignment::RIGHT, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LabelStyle plain;
        plain.fontFile = c.font;
        plain.fontSize = c.size;
        plain.textColor = c.colour;
        plain.hAlign = c.align;
        // A shadow that adds nothing and sits under the text takes the composing path.
        LabelStyle composed = plain;
        composed.shadow = true;
        composed.shadowColor = Color4B(0, 0, 0, 0);
        composed.shadowOffset = Size(0, 0);
        auto direct = backend::renderText(plain, {c.text}, c.boxWidth, 0);
        auto layered = backend::renderText(composed, {c.text}, c.boxWidth, 0);
        ASSERT_TRUE(direct && layered);
        ASSERT_EQ(direct->getPixelsWide(), layered->getPixelsWide());
        ASSERT_EQ(direct->getPixelsHigh(), layered->getPixelsHigh());
        int covered = 0, differing = 0;
        for (int y = 0; y < direct->getPixelsHigh(); ++y)
            for (int x = 0; x < direct->getPixelsWide(); ++x) {
                const Color4B a = direct->pixelAt(x, y), b = layered->pixelAt(x, y);
                if (a.a) ++covered;
                if (a != b) ++differing;
            }
        EXPECT_GT(covered, 50) << "the text shows";
        EXPECT_EQ(differing, 0);
    }
}

// Screens make a label and then give it its outline, colour or box: that is one picture,
// rasterised when the label is first drawn, not one for each step.
TEST_F(TextPictureTest, ALabelStyledAfterItIsMadeRasterisesOnePicture)
{
    const long before = labelPicturesMade();
    Label* label = Label::createWithTTF("Tap to Start!", "fonts/BMJUA_ttf.ttf", 50);
    label->enableOutline(Color4B(50, 50, 50, 200), 3);
    label->setTextColor(Color4B(250, 240, 200, 255));
    EXPECT_GT(label->getContentSize().width, 0) << "laid out at once: its size is known";
    EXPECT_EQ(label->getLines().size(), 1u);
    EXPECT_EQ(labelPicturesMade(), before) << "nothing drawn yet";
    scene()->addChild(label);
    step();
    headless().drawFrame();
    headless().drawFrame();
    EXPECT_EQ(labelPicturesMade(), before + 1);
    ASSERT_TRUE(label->getRenderedTexture());
    EXPECT_EQ(labelPicturesMade(), before + 1) << "the picture drawn is the one asked for";
}

} // namespace
