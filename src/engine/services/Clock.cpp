#include "engine/services/Clock.h"

#include <chrono>
#include <cstdio>

namespace engine {
namespace {
bool g_set = false;
bool g_stepped = false;
double g_base = 0;          // the moment the clock was set to, in seconds
double g_realAtSet = 0;     // system time when it was set
double g_steppedSinceSet = 0;

double systemSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
} // namespace

std::time_t Clock::now()
{
    if (!g_set) {
        if (!g_stepped) return static_cast<std::time_t>(systemSeconds());
        // Stepped but never set: start from the real time of the first reading.
        setNow(static_cast<std::time_t>(systemSeconds()));
    }
    double elapsed = g_stepped ? g_steppedSinceSet : systemSeconds() - g_realAtSet;
    return static_cast<std::time_t>(g_base + elapsed);
}

std::tm Clock::localNow()
{
    std::time_t t = now();
    std::tm local {};
    localtime_r(&t, &local);
    return local;
}

void Clock::setNow(std::time_t t)
{
    g_set = true;
    g_base = static_cast<double>(t);
    g_realAtSet = systemSeconds();
    g_steppedSinceSet = 0;
}

void Clock::reset()
{
    g_set = false;
    g_steppedSinceSet = 0;
}

void Clock::setStepped(bool stepped)
{
    if (stepped == g_stepped) return;
    std::time_t current = now();
    g_stepped = stepped;
    setNow(current);
}

void Clock::advance(double seconds) { g_steppedSinceSet += seconds; }

std::optional<std::time_t> Clock::parseLocal(const std::string& text)
{
    std::tm parts {};
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                        &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &tail);
    if (n != 6 || parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
        parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 60)
        return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    parts.tm_isdst = -1;
    std::time_t t = std::mktime(&parts);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

} // namespace engine
