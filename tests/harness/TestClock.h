#pragma once
// The one moment every test starts at, whatever the machine's date: a plain June morning,
// away from the Christmas week, a year's turn and a leap day, so that no date rule of the
// game fires unless a test sets its own date. Tests of those rules set the clock themselves.
#include <ctime>

namespace harness {

// Local time, in the form --now takes.
inline constexpr const char* kTestNow = "2026-06-10T10:00:00";
// The same, as a program's option: every run of the program from a test passes it.
inline constexpr const char* kTestNowOption = " --now 2026-06-10T10:00:00 ";

// Sets the game's clock to kTestNow; time moves on from there as the clock does.
void startTestClock();

} // namespace harness
