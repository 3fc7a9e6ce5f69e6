// The HUD's numbers are measured ahead: no frame of play asks the font about a glyph or a
// pair of glyphs, however far the score, the coins and the combo count go.
#include "engine/backend/Headless.h"
#include "engine/nodes/Label.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"
#include "player/PlayerManager.h"


namespace {
using namespace engine;

using HudGlyphsTest = harness::GameTest;

TEST_F(HudGlyphsTest, NoFrameOfPlayMeasuresAGlyph)
{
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

} // namespace
