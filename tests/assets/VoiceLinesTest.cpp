// The built "thank you" lines, read back with SoX: each starts a tenth of a second into its
// file (it plays in the same frame as the hit, and must begin after the hit's attack, not
// under it), and begins on its consonant: the breathy "th" is kept, not trimmed away.
#include "harness/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The peak level in dBFS of the stretch FROM..FROM+LENGTH seconds of a built sound, after
// the effects given (e.g. a high-pass to hear only the consonant).
double peakDb(const std::string& sound, double from, double length, const std::string& effects = "")
{
    const std::string file = std::string(FROSTEL_TEST_ASSETS) + "/sound/android/" + sound;
    auto run = harness::runCommand("sox '" + file + "' -n trim " + std::to_string(from) + " " + std::to_string(length) +
                                   " " + effects + " stats 2>&1");
    const auto at = run.output.find("Pk lev dB");
    if (run.code != 0 || at == std::string::npos) {
        ADD_FAILURE() << run.output;
        return 0;
    }
    return std::strtod(run.output.c_str() + at + 9, nullptr);
}

class VoiceLine : public ::testing::TestWithParam<const char*> {};

TEST_P(VoiceLine, BeginsOnItsConsonantATenthOfASecondAfterTheHit)
{
    const std::string line = GetParam();
    const double peak = peakDb(line, 0, 2);
    EXPECT_LT(peakDb(line, 0, 0.085), peak - 50) << "silent while the hit strikes";
    EXPECT_GT(peakDb(line, 0.1, 0.04), peak - 30) << "speaking from 0.1 s";
    EXPECT_GT(peakDb(line, 0.1, 0.04, "highpass 3000 highpass 3000"), peak - 40) << "the th is there";
}

INSTANTIATE_TEST_SUITE_P(Thanks, VoiceLine,
                         ::testing::Values("freesound/thanks_1.ogg", "freesound/thanks_2.ogg", "freesound/thanks_3.ogg"),
                         [](const auto& info) { return std::string("Line") + std::to_string(info.index + 1); });

} // namespace
