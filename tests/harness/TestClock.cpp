/*
 * Parses kTestNow as local time and sets the engine's clock to it, aborting the test program when
 * parsing fails.
 */
#include "harness/TestClock.h"

#include "engine/services/Clock.h"

#include <cstdlib>
#include <cstdio>

namespace harness {

void startTestClock()
{
    const auto moment = engine::Clock::parseLocal(kTestNow);
    if (!moment) {
        std::fprintf(stderr, "the tests' clock cannot read %s\n", kTestNow);
        std::abort();
    }
    engine::Clock::setNow(*moment);
}

} // namespace harness
