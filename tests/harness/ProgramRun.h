#pragma once
// Runs a program the way a shell would and collects what it printed.
#include <string>

namespace harness {

struct ProgramRun {
    int code = -1;       // exit status; -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};

// `command` is a shell command line; stderr is folded into the output. It is stopped after
// `timeoutSeconds` (exit code 124; 137 when it had to be killed, a SIGTERM not being enough),
// so a program that hangs fails its test instead of holding the suite.
ProgramRun runCommand(const std::string& command, int timeoutSeconds = 60);

} // namespace harness
