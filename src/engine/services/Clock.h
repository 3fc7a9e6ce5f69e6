#pragma once
// Wall-clock time and the local calendar date for the whole game. It can be set to any
// moment (--now, tests) so that date rules can be tried on any day; once set it moves on
// from there, with real time or, in headless runs, only as frames are stepped.
#include <ctime>
#include <optional>
#include <string>

namespace engine {

class Clock {
public:
    static std::time_t now();
    static std::tm localNow();

    // From now on the clock reads `t` plus the time that passes after this call.
    static void setNow(std::time_t t);
    // Back to the system clock.
    static void reset();
    // Headless runs: time passes only through advance(), fed by the stepped frames.
    static void setStepped(bool stepped);
    static bool isStepped();
    static void advance(double seconds);

    // "2026-12-25T10:00:00" in local time: exactly that form, a day the calendar has (from
    // 1970), 00:00:00 to 23:59:59. None otherwise; the second form says what it takes.
    static std::optional<std::time_t> parseLocal(const std::string& text);
    static std::optional<std::time_t> parseLocal(const std::string& text, std::string& error);
};

} // namespace engine
