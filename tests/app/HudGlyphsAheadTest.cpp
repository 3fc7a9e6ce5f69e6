// The logo measures the HUD's numbers while it shows: the game that follows has nothing left
// to measure.
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "game/HudGlyphs.h"
#include "harness/GameTest.h"

#include <limits>

namespace {
using namespace engine;

using HudGlyphsAheadTest = harness::GameTest;

TEST_F(HudGlyphsAheadTest, TheLogoMeasuresTheHudsNumbers)
{
    ASSERT_NO_FATAL_FAILURE(boot("logo"));
    const long before = glyphMeasurementsMade();
    stepSeconds(3.6f);
    EXPECT_GT(glyphMeasurementsMade(), before) << "measured while the logo showed";
    const long after = glyphMeasurementsMade();
    EXPECT_TRUE(MeasureHudGlyphsAhead(std::numeric_limits<double>::infinity(), Director::getInstance().getPixelsPerPoint()));
    EXPECT_EQ(glyphMeasurementsMade(), after) << "nothing was left for the game to measure";
}

} // namespace
