#pragma once
// One copy of the game at a time keeps its saves in a data folder: the first takes it at
// start; a second one on the same folder plays without saving (a window) or stops (headless,
// where nobody would see that nothing is kept).

namespace frostel {

// The files the game keeps in the data folder.
const char* const* SaveFileNames();

// Takes the writable directory for this run. False when the program must stop: headless and
// another copy has the folder (the one line that says so is printed). In a window the game
// then runs without saving, says so in the log and, once it runs, in a notice.
bool ClaimDataFolder(bool headless);

// Text of the notice a window shows while another copy has its folder.
inline constexpr unsigned TEXT_DATA_FOLDER_IN_USE = 50;
// Text of the notice shown the first time a save fails.
inline constexpr unsigned TEXT_SAVE_FAILED = 49;

} // namespace frostel
