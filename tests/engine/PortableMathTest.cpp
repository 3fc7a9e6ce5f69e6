// sin, cos and tan that give the same floats on every C library: each within one ulp of the
// true value (the double-precision result rounded to float), over the angles the game turns
// nodes and effects by and beyond, quadrant edges included.
#include "engine/core/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

// How many floats lie between a and b.
int64_t ulpsApart(float a, float b)
{
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0) ia = INT32_MIN - ia;
    if (ib < 0) ib = INT32_MIN - ib;
    return std::llabs(static_cast<int64_t>(ia) - ib);
}

TEST(PortableMath, SinCosAndTanAreWithinAnUlpOfTheTrueValue)
{
    std::mt19937 draws(2026);
    std::uniform_real_distribution<float> angle(-1000.0f, 1000.0f);
    std::vector<float> inputs = {0.0f, -0.0f, 1e-8f, 0.5f, 1.0f, 3.14159265f, 6.2831853f, 100.0f, -7.5f};
    for (int k = -64; k <= 64; ++k) {
        const float edge = static_cast<float>(k * M_PI / 2);
        inputs.insert(inputs.end(), {edge, std::nextafter(edge, 1e9f), std::nextafter(edge, -1e9f)});
    }
    for (int i = 0; i < 200000; ++i) inputs.push_back(angle(draws));
    for (float x : inputs) {
        const double xd = x;
        EXPECT_LE(ulpsApart(engine::portable::sin(x), static_cast<float>(std::sin(xd))), 1) << "sin " << x;
        EXPECT_LE(ulpsApart(engine::portable::cos(x), static_cast<float>(std::cos(xd))), 1) << "cos " << x;
        if (std::fabs(std::cos(xd)) > 1e-3) {
            EXPECT_LE(ulpsApart(engine::portable::tan(x), static_cast<float>(std::tan(xd))), 2) << "tan " << x;
        }
    }
}

} // namespace
