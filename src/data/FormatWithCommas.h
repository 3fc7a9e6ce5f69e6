#pragma once
// Scores and balances are shown with "," between groups of three digits, counted from the
// right: 0 reads "0", 1234567 reads "1,234,567". Used by the HUD, the results and the
// ranking list, so it sits below all of them.
#include <string>

std::string FormatWithCommas(unsigned n);
