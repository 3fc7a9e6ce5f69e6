#pragma once
// Where the game's log goes in a window: a file in $XDG_STATE_HOME/frostel/ (else
// ~/.local/state/frostel/), "frostel.log", the run before kept as "frostel.log.1". The
// terminal shows it too only with --verbose. Headless runs and scripts print it as they
// always did, so this is used only for a window.
#include <string>

namespace frostel {

// The folder of the log, ending in a separator ("" when neither variable is set).
std::string LogFolder();

// Sends the log to the file (and to stderr when `alsoTerminal`). False, with the log left
// on stderr and one line there saying why, when the file cannot be made.
bool SendLogToFile(const std::string& folder, bool alsoTerminal);
// Back to stderr alone, the file closed.
void StopLogFile();

} // namespace frostel
