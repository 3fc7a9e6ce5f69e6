/*
 * Finds the log's folder, opens a new file there and installs a sink that writes each log line to
 * it, until StopLogFile() takes the sink out. If no file can be made, the current sink is left in
 * place.
 */
#include "app/LogFile.h"

#include "engine/services/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace frostel {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const
    {
        if (file) std::fclose(file);
    }
};
std::shared_ptr<std::FILE> g_file;

} // namespace

std::string LogFolder()
{
    // A variable set to nothing counts as unset.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return std::string(state) + "/frostel/";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/state/frostel/";
    return "";
}

bool SendLogToFile(const std::string& folder, bool alsoTerminal)
{
    if (folder.empty()) {
        std::fprintf(stderr, "frostel: no log folder ($XDG_STATE_HOME and $HOME are unset); the log goes here\n");
        return false;
    }
    // Errors in the steps up to the open are not acted on; fopen decides whether there is a log
    // file.
    std::error_code error;
    fs::create_directories(folder, error);
    // The name is appended as it stands, so `folder` must end in a separator.
    const std::string path = folder + "frostel.log";
    // The run before stays readable beside this one's.
    if (fs::is_regular_file(path, error)) fs::rename(path, path + ".1", error);
    // Made new: an existing link or other file in its place is not written through.
    if (fs::exists(fs::symlink_status(path, error))) fs::remove(path, error);
    // The x makes the open fail if something still has that name.
    std::FILE* raw = std::fopen(path.c_str(), "wx");
    if (!raw) {
        std::fprintf(stderr, "frostel: cannot write the log %s (%s); the log goes here\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    g_file = std::shared_ptr<std::FILE>(raw, FileCloser{});
    // The sink holds its own reference, so the file stays open as long as the sink exists.
    engine::setLogSink([file = g_file, alsoTerminal](const std::string& line) {
        std::fputs(line.c_str(), file.get());
        std::fputc('\n', file.get());
        // Flushed at each line, so a crash does not lose lines already logged.
        std::fflush(file.get());
        if (alsoTerminal) {
            std::fputs(line.c_str(), stderr);
            std::fputc('\n', stderr);
        }
    });
    return true;
}

void StopLogFile()
{
    engine::setLogSink({});
    g_file.reset();
}

} // namespace frostel
