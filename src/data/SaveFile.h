#pragma once
// The save files live in the writable directory under their bare names. These read and
// write one of them whole, and keep the folder for one copy of the game at a time.
#include <functional>
#include <string>
#include <vector>

// The file's whole text, or "" when it is missing or unreadable. Read straight from the
// writable directory (not through the asset search paths), so a relative data directory
// finds its saves too. Only a plain file is read: a FIFO or a device there reads as
// unreadable, at once.
std::string ReadSaveFile(const std::string& fileName);

// Replaces the file with `json` (a temporary file of its own beside it, renamed over it, so
// a crash or a full disk never leaves half a save). A file that was there but could not be
// read or parsed is first kept aside (see LogSaveParseError). On failure logs `failureLine`
// and then the text that was to be written, and returns false; the first failure of a run
// also calls the save-failure handler. While another copy of the game has the folder,
// nothing is written: a line says so and the result is false.
bool WriteSaveFile(const std::string& fileName, const std::string& json, const char* failureLine);

// "[12321] PARSE ERROR", with a second line naming the file and saying what is wrong: no
// saved file yet (a first start), an empty one, one that cannot be read, or a damaged one.
// A damaged or unreadable file is not lost to the next save: before that save replaces it,
// it is kept beside it as "NAME.damaged-YYYYMMDD-HHMMSS" (the game's clock), the newest
// DAMAGED_FILES_KEPT of them, and the log says where it went.
void LogSaveParseError(const std::string& fileName, const std::string& text);
inline constexpr int DAMAGED_FILES_KEPT = 3;
inline constexpr const char* DAMAGED_MARK = ".damaged-";

// The folder's lock file: one copy of the game at a time keeps its saves in a folder.
inline constexpr const char* SAVE_FOLDER_LOCK_FILE = "frostel.lock";
enum class SaveFolderClaim {
    Own,        // this copy has the folder: what interrupted saves left of `saveFiles` is removed
    InUse,      // another copy has it: this one writes nothing (AreSavesKept() is false)
    Unguarded,  // it cannot be locked (`reason` says why): saves go on as without a lock
};
SaveFolderClaim ClaimSaveFolder(const std::vector<std::string>& saveFiles, std::string& reason);
// False while another copy of the game has the folder.
bool AreSavesKept();

// Told once per run, at the first save that fails (not those skipped because another copy
// has the folder), so the player can learn that progress is not being kept.
void SetSaveFailureHandler(std::function<void()> handler);

// Forgets what this run learnt about its save files (the managers' release; tests).
void ResetSaveFiles();
