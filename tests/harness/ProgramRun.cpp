#include "harness/ProgramRun.h"

#include <cstdio>
#include <sys/wait.h>

namespace harness {

ProgramRun runCommand(const std::string& command, int timeoutSeconds)
{
    // A program stuck where SIGTERM cannot reach it (an open() that waits) is killed 5 s later.
    const std::string line = "timeout -k 5 " + std::to_string(timeoutSeconds) + " " + command + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace harness
