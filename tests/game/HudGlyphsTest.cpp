// The HUD's numbers are measured ahead: no frame of play asks the font about a glyph or a
// pair of glyphs, however far the score, the coins and the combo count go.
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"
#include "player/PlayerManager.h"

#include <string>


namespace {
using namespace engine;

// The screen's pixels a point: the design size's, and the default window's (540 x 960), to
// which the game is resized once it plays (its glyphs at the new size are measured over
// frames after that).
class HudGlyphsTest : public harness::GameTest, public ::testing::WithParamInterface<Size> {};

TEST_P(HudGlyphsTest, NoFrameOfPlayMeasuresAGlyph)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    if (GetParam() != headless().size()) {
        ASSERT_TRUE(headless().resize(GetParam()));
        const float scale = Director::getInstance().getPixelsPerPoint();
        ASSERT_TRUE(stepUntil([&] { return game()->m_fHudGlyphsScale == scale; }, 60));
    }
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

INSTANTIATE_TEST_SUITE_P(Windows, HudGlyphsTest, ::testing::Values(Size(720, 1280), Size(540, 960)), [](const auto& info) {
    return std::to_string(static_cast<int>(info.param.width)) + "x" + std::to_string(static_cast<int>(info.param.height));
});

} // namespace
