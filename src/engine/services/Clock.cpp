#include "engine/services/Clock.h"

#include <chrono>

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

bool Clock::isStepped() { return g_stepped; }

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
    std::string ignored;
    return parseLocal(text, ignored);
}

namespace {

// The digits of text[from, from + count) as a number, or -1 when they are not all digits.
int digitsAt(const std::string& text, size_t from, size_t count)
{
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

std::optional<std::time_t> Clock::parseLocal(const std::string& text, std::string& error)
{
    // Exactly YYYY-MM-DDTHH:MM:SS: read digit by digit, so no value can overflow, and every
    // field checked against the calendar, so mktime is never asked to carry 31 February
    // over into March.
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
        error = "a local time like 2026-12-25T10:00:00";
        return std::nullopt;
    }
    if (year < 1970) {
        error = "a year from 1970";
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        error = "a day of the calendar (" + text.substr(0, 10) + " is none)";
        return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 59) {
        error = "a time of day from 00:00:00 to 23:59:59";
        return std::nullopt;
    }
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    std::time_t t = std::mktime(&parts);
    if (t == static_cast<std::time_t>(-1)) {
        error = "a time this system can represent";
        return std::nullopt;
    }
    return t;
}

} // namespace engine
