#pragma once
// The three save files live in the writable directory under their bare names. These read
// and write one of them whole.
#include <string>

// The file's whole text, or "" when it is missing or unreadable. Read straight from the
// writable directory (not through the asset search paths), so a relative data directory
// finds its saves too.
std::string ReadSaveFile(const std::string& fileName);

// Replaces the file with `json` (a temporary file beside it renamed over it, so a crash or
// a full disk never leaves half a save). On failure logs `failureLine` and then the text
// that was to be written, and returns false.
bool WriteSaveFile(const std::string& fileName, const std::string& json, const char* failureLine);

// "[12321] PARSE ERROR", with a second line naming the file and saying what is wrong: no
// saved file yet (a first start), an empty one, one that cannot be read, or a damaged one.
void LogSaveParseError(const std::string& fileName, const std::string& text);
