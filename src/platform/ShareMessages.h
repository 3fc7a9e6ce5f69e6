#pragma once
// The system share sheet, with messages made from the texts of the current language.
// Called on the main thread; a missing "shareApp" skips the share without a word.

// Shares the game (text 1100 filled from 1104 and 1102).
void ShareApp();
// Shares a score (text 1101 filled with 1104, the score and the best score).
void ShareScoreWithOSFunction(unsigned score, unsigned bestScore);

// What the player is told once a share's text is on the clipboard (the desktop's share).
inline constexpr unsigned TEXT_SHARE_COPIED = 55;
