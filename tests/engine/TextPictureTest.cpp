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

} // namespace
