// The logo measures the HUD's numbers while it shows: the game that follows has nothing left
// to measure.
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "game/HudGlyphs.h"
#include "harness/GameTest.h"

#include <limits>
#include <string>

namespace {
using namespace engine;

// The picture's size: at 540 x 960 (0.75 pixels a point, as the window opens) the numbers
// are measured at two sizes, the layout's and the screen's, in the same logo.
class HudGlyphsAheadTest : public harness::GameTest, public ::testing::WithParamInterface<Size> {};

TEST_P(HudGlyphsAheadTest, TheLogoMeasuresTheHudsNumbers)
{
    ASSERT_TRUE(headless().resize(GetParam()));
    ASSERT_NO_FATAL_FAILURE(boot("logo"));
    const long before = glyphMeasurementsMade();
    stepSeconds(3.6f);
    EXPECT_GT(glyphMeasurementsMade(), before) << "measured while the logo showed";
    const long after = glyphMeasurementsMade();
    EXPECT_TRUE(MeasureHudGlyphsAhead(std::numeric_limits<double>::infinity(), Director::getInstance().getPixelsPerPoint()));
    EXPECT_EQ(glyphMeasurementsMade(), after) << "nothing was left for the game to measure";
}

INSTANTIATE_TEST_SUITE_P(PictureSizes, HudGlyphsAheadTest, ::testing::Values(Size(720, 1280), Size(540, 960)),
                         [](const auto& size) {
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

} // namespace
