#include "engine/services/Random.h"

namespace engine {
namespace {
std::mt19937 g_generator{5489u};
}

void Random::seed(uint32_t value) { g_generator.seed(value); }

void Random::seedFromEntropy()
{
    std::random_device device;
    g_generator.seed(device());
}

uint32_t Random::next() { return static_cast<uint32_t>(g_generator()); }

int64_t Random::randomInt(int64_t a, int64_t b)
{
    if (b < a) return a;
    const uint64_t range = static_cast<uint64_t>(b - a) + 1;
    if (range > 0xFFFFFFFFull) return a + next(); // wider than one draw: no game range is
    const uint64_t step = 0xFFFFFFFFull / range;
    uint64_t x;
    do {
        x = next();
    } while (x >= range * step);
    return a + static_cast<int64_t>(x / step);
}

float Random::randomReal(float a, float b)
{
    // 24 random bits give every float in [0, 1) a uniform chance without ever reaching 1.
    float unit = static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
    float value = a + (b - a) * unit;
    return value < b || b <= a ? value : a;
}

std::mt19937& Random::generator() { return g_generator; }

} // namespace engine
