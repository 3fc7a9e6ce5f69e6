#pragma once
// The one random generator the whole game draws from: a 32-bit Mersenne Twister seeded
// once per launch, from the system's entropy or from --seed for reproducible runs.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void seed(uint32_t value);
    static void seedFromEntropy();
    static uint32_t next();
    // Uniform integer in [a, b] by rejection: r = b - a + 1, s = floor((2^32 - 1) / r);
    // outputs x >= r * s are drawn again; the result is a + floor(x / s).
    static int64_t randomInt(int64_t a, int64_t b);
    // Uniform real in [a, b).
    static float randomReal(float a, float b);
    static std::mt19937& generator();
};

} // namespace engine
