// The HUD's numbers are measured ahead: no frame of play asks the font about a glyph or a
// pair of glyphs, however far the score, the coins and the combo count go.
#include "engine/backend/Headless.h"
#include "engine/nodes/Label.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"
#include "player/PlayerManager.h"

#include <string>


namespace {
using namespace engine;

// The picture's size: the glyphs are drawn at its pixels a point (1, and 0.75 as in a
// 540 x 960 window), from an atlas of that size's own.
class HudGlyphsTest : public harness::GameTest, public ::testing::WithParamInterface<Size> {};

TEST_P(HudGlyphsTest, NoFrameOfPlayMeasuresAGlyph)
{
    ASSERT_TRUE(headless().resize(GetParam()));
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    headless().drawFrame();
    const long before = glyphMeasurementsMade();
    // Right answers as fast as they are taken, the frame after each drawn: the combo's count
    // runs past a hundred and the score into thousands, through every digit and comma.
    for (int answer = 0; answer < 160; ++answer) {
        ASSERT_TRUE(answerRightWhenPossible()) << "answer " << answer;
        step();
        headless().drawFrame();
    }
    EXPECT_GT(player()->GetComboCount(), 150u);
    EXPECT_EQ(glyphMeasurementsMade(), before);
}

INSTANTIATE_TEST_SUITE_P(PictureSizes, HudGlyphsTest,
                         ::testing::Values(Size(720, 1280), Size(540, 960)), [](const auto& size) {
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

} // namespace
