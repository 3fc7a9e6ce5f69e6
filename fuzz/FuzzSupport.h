#pragma once
// What every fuzz target shares: a silent log, a scratch directory for the files a loader
// reads from disk, and a way to stop at once when an invariant breaks.
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {

inline void quietLog()
{
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogSink([](const std::string&) {});
}

// A directory of this process, made once, used as search path and writable directory.
inline const std::string& scratchDir()
{
    static const std::string dir = [] {
        std::string d = "/tmp/frostel-fuzz-" + std::to_string(::getpid()) + "/";
        ::mkdir(d.c_str(), 0755);
        ::mkdir((d + "data").c_str(), 0755);
        engine::FileUtils::getInstance().setSearchPaths({d});
        engine::FileUtils::getInstance().setWritablePath(d);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all("/tmp/frostel-fuzz-" + std::to_string(::getpid()), ignored);
        });
        return d;
    }();
    return dir;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what)
{
    if (!ok) fail(what);
}

} // namespace fuzz
