// The master bus between the mixer and the sound device: the mix comes down by its
// headroom, and what would still reach full scale is limited smoothly, never cut off.
#include "engine/backend/MasterBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using engine::backend::MasterBus;

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

float fromDb(float db) { return std::pow(10.0f, db / 20.0f); }

// Interleaved stereo, both channels alike unless the signal says otherwise.
std::vector<float> stereo(int frames, const std::function<float(int, int)>& at)
{
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < 2; ++c) out[static_cast<size_t>(f) * 2 + static_cast<size_t>(c)] = at(f, c);
    return out;
}

// The waveform halfway between samples, by a long windowed sinc: what a converter plays.
// The ends of the buffer are left out (a signal cut off there would ring).
float peakWithBetween(const std::vector<float>& x)
{
    float peak = 0;
    const int frames = static_cast<int>(x.size() / 2);
    for (int c = 0; c < 2; ++c)
        for (int f = 16; f < frames - 17; ++f) {
            peak = std::max(peak, std::fabs(x[static_cast<size_t>(f) * 2 + static_cast<size_t>(c)]));
            double mid = 0;
            for (int k = -16; k < 16; ++k) {
                const int i = f + 1 + k;
                if (i < 0 || i >= frames) continue;
                const double t = k + 0.5;  // distance from the midpoint, in samples
                const double w = 0.5 + 0.5 * std::cos(kPi * t / 16.5);
                mid += x[static_cast<size_t>(i) * 2 + static_cast<size_t>(c)] * std::sin(kPi * t) / (kPi * t) * w;
            }
            peak = std::max(peak, static_cast<float>(std::fabs(mid)));
        }
    return peak;
}

TEST(MasterBusTest, QuietMixPassesWithOnlyTheHeadroomTaken)
{
    MasterBus bus(kRate, 2);
    const int delay = bus.latencyFrames();
    auto in = stereo(kRate / 2, [](int f, int c) { return 0.4f * static_cast<float>(std::sin(2 * kPi * 440 * f / kRate + c)); });
    auto out = in;
    bus.process(out.data(), static_cast<int>(out.size() / 2));
    const float headroom = fromDb(MasterBus::Settings{}.headroomDb);
    for (size_t i = static_cast<size_t>(delay) * 2; i < out.size(); ++i)
        ASSERT_NEAR(out[i], in[i - static_cast<size_t>(delay) * 2] * headroom, 1e-6f) << i;
    EXPECT_FLOAT_EQ(bus.limiterGain(), 1.0f);
}

struct LoudCase {
    const char* name;
    std::function<float(int, int)> signal;
};

class LoudMix : public ::testing::TestWithParam<LoudCase> {};

// Whatever comes in, nothing goes out above the ceiling, between samples as well, and the
// gain moves in steps too small to be heard as clicks.
TEST_P(LoudMix, StaysUnderTheCeilingWithoutSteps)
{
    MasterBus bus(kRate, 2);
    const float ceiling = fromDb(MasterBus::Settings{}.ceilingDb);
    // Swelling in over 2 ms, as every sound of the game does: a jump from silence has no
    // true peak a converter could play.
    auto x = stereo(kRate, [](int f, int c) {
        const float in = f < 88 ? 0.5f - 0.5f * static_cast<float>(std::cos(kPi * f / 88)) : 1.0f;
        return in * GetParam().signal(f, c);
    });
    std::vector<float> gains;
    for (size_t at = 0; at < x.size(); at += 2) {  // a frame at a time, to see every gain
        bus.process(x.data() + at, 1);
        gains.push_back(bus.limiterGain());
    }
    float maxSample = 0;
    for (float v : x) maxSample = std::max(maxSample, std::fabs(v));
    EXPECT_LE(maxSample, ceiling * 1.0001f);
    // The estimate between samples is a short one; the true waveform may stand a little above.
    EXPECT_LE(peakWithBetween(x), ceiling * fromDb(0.5f));
    float step = 0;
    for (size_t i = 1; i < gains.size(); ++i) step = std::max(step, std::fabs(gains[i] - gains[i - 1]));
    EXPECT_LT(step, 0.02f);
    EXPECT_LT(*std::min_element(gains.begin(), gains.end()), 1.0f) << "it had to limit";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, LoudMix,
    ::testing::Values(
        LoudCase{"SineSixDbOver", [](int f, int) { return 2.0f * static_cast<float>(std::sin(2 * kPi * 1000 * f / kRate)); }},
        LoudCase{"SuddenLoudTone",
                 [](int f, int) {
                     return f < kRate / 3 ? 0.0f : 1.8f * static_cast<float>(std::sin(2 * kPi * 2000 * (f - kRate / 3) / kRate));
                 }},
        LoudCase{"ClickOnMusic",
                 [](int f, int c) {
                     const float music = 0.7f * static_cast<float>(std::sin(2 * kPi * 220 * f / kRate + c));
                     return music + ((f % 11025) < 3 ? 1.5f : 0.0f);
                 }},
        // A quarter of the sample rate, half a sample off: every sample sits at 0.71 of the
        // wave's peak, which lies between them.
        LoudCase{"PeaksBetweenSamples",
                 [](int f, int) { return 1.3f * static_cast<float>(std::cos(kPi / 2 * f + kPi / 4)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MasterBusTest, GainComesBackSlowlyAfterALoudPassage)
{
    MasterBus bus(kRate, 2);
    auto loud = stereo(kRate / 2, [](int f, int) { return 2.0f * static_cast<float>(std::sin(2 * kPi * 300 * f / kRate)); });
    bus.process(loud.data(), kRate / 2);
    const MasterBus::Settings settings;
    EXPECT_NEAR(bus.limiterGain(), fromDb(settings.ceilingDb) / (2.0f * fromDb(settings.headroomDb)), 0.01f);
    float quiet[2] = {0.1f, 0.1f};
    std::vector<float> gains;
    for (int f = 0; f < kRate; ++f) {
        quiet[0] = quiet[1] = 0.1f;
        bus.process(quiet, 1);
        gains.push_back(bus.limiterGain());
    }
    const float release = settings.releaseSeconds;
    EXPECT_LT(gains[static_cast<size_t>(0.2f * release * kRate)], 0.9f) << "no snap back: the music would pump";
    EXPECT_GT(gains[static_cast<size_t>(6 * release * kRate)], 0.99f);
    // Once the last loud frame has left the look-ahead, only upwards.
    EXPECT_TRUE(std::is_sorted(gains.begin() + 2 * bus.latencyFrames(), gains.end()));
}

TEST(MasterBusTest, BuffersOfAnySizeGiveTheSameOutput)
{
    auto signal = [](int f, int c) {
        return 1.8f * static_cast<float>(std::sin(2 * kPi * 97 * f / kRate + c)) * (f % 5000 < 2500 ? 1.0f : 0.2f);
    };
    auto whole = stereo(20000, signal);
    auto pieces = whole;
    MasterBus a(kRate, 2), b(kRate, 2);
    a.process(whole.data(), 20000);
    for (int at = 0, n = 1; at < 20000; at += n, n = n * 3 % 1031 + 1)
        b.process(pieces.data() + static_cast<size_t>(at) * 2, std::min(n, 20000 - at));
    EXPECT_EQ(whole, pieces);
}

} // namespace
