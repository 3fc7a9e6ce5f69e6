#include "data/SaveFile.h"

#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using engine::FileUtils;

struct LastRead {
    FileUtils::ReadResult result = FileUtils::ReadResult::Missing;
    std::string error;
};

// Per file: how its last read went, and whether it waits to be kept aside.
std::map<std::string, LastRead> g_lastRead;
std::set<std::string> g_damaged;
bool g_savesKept = true;
bool g_failureTold = false;
std::function<void()> g_failureHandler;

std::string WritablePath() { return FileUtils::getInstance().getWritablePath(); }

// "20260610-100000", from the game's clock.
std::string TimeStamp()
{
    const std::tm local = engine::Clock::localNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// A kept copy's name without the file's: its time, and its count within that second
// ("…-100000" is the first, "…-100000-2" the second).
std::pair<std::string, long> CopyOrder(const std::string& fileName, const std::string& copy)
{
    const std::string rest = copy.substr(fileName.size() + std::strlen(DAMAGED_MARK));
    const size_t count = rest.find('-', rest.find('-') + 1);
    if (count == std::string::npos) return {rest, 1};
    return {rest.substr(0, count), std::strtol(rest.c_str() + count + 1, nullptr, 10)};
}

// The kept copies of a file, oldest first.
std::vector<std::string> KeptCopies(const std::string& fileName)
{
    std::vector<std::string> kept;
    const std::string prefix = fileName + DAMAGED_MARK;
    if (DIR* dir = ::opendir(WritablePath().c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0) kept.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(kept.begin(), kept.end(), [&fileName](const std::string& a, const std::string& b) {
        return CopyOrder(fileName, a) < CopyOrder(fileName, b);
    });
    return kept;
}

// Keeps the damaged file under a name of its own before a save replaces it. A hard link,
// so the file stays where it was until the new one is renamed over it (a kill in between
// leaves both); a rename where the file system has no links.
bool KeepDamagedFile(const std::string& fileName)
{
    const std::string dir = WritablePath();
    const std::string from = dir + fileName;
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true; // gone, or not a file to keep
    const std::string stamp = TimeStamp();
    // A second copy in the same second (of a clock that was set, as tests set it) counts on
    // from the newest of that second, even when older ones have been removed.
    long n = 1;
    for (const std::string& copy : KeptCopies(fileName)) {
        const auto [time, count] = CopyOrder(fileName, copy);
        if (time == stamp) n = std::max(n, count + 1);
    }
    std::string keptName;
    bool kept = false;
    int error = 0;
    for (const long last = n + 100; n <= last && !kept; ++n) {
        keptName = fileName + DAMAGED_MARK + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        const std::string to = dir + keptName;
        if (::link(from.c_str(), to.c_str()) == 0) {
            kept = true;
        } else if (errno == EEXIST) {
            continue;
        } else if (::lstat(to.c_str(), &st) != 0 && ::rename(from.c_str(), to.c_str()) == 0) {
            kept = true;
        } else {
            error = errno;
            break;
        }
    }
    if (!kept) {
        engine::log("%s could not be read and could not be kept aside (%s); it is not saved over",
                    fileName.c_str(), std::strerror(error ? error : EEXIST));
        return false;
    }
    engine::log("%s could not be read; it is kept as %s%s", fileName.c_str(), dir.c_str(), keptName.c_str());
    std::vector<std::string> copies = KeptCopies(fileName);
    for (size_t i = 0; i + DAMAGED_FILES_KEPT < copies.size(); ++i) {
        ::unlink((dir + copies[i]).c_str());
        engine::log("%s: the oldest kept copy %s is removed (%d are kept)", fileName.c_str(), copies[i].c_str(),
                    DAMAGED_FILES_KEPT);
    }
    return true;
}

void TellFailure()
{
    if (g_failureTold) return;
    g_failureTold = true;
    if (g_failureHandler) g_failureHandler();
}

} // namespace

std::string ReadSaveFile(const std::string& fileName)
{
    std::string text;
    LastRead read;
    read.result = FileUtils::readPlainFile(WritablePath() + fileName, text, read.error);
    g_lastRead[fileName] = read;
    g_damaged.erase(fileName);
    return text;
}

bool WriteSaveFile(const std::string& fileName, const std::string& json, const char* failureLine)
{
    if (!g_savesKept) {
        engine::log("%s is not saved: another copy of the game keeps its saves in this folder", fileName.c_str());
        return false;
    }
    bool ok = true;
    if (g_damaged.count(fileName)) {
        ok = KeepDamagedFile(fileName);
        if (ok) g_damaged.erase(fileName);
    }
    auto& fu = FileUtils::getInstance();
    if (ok && fu.writeStringToFile(json, fu.getWritablePath() + fileName)) return true;
    engine::log("%s", failureLine);
    engine::log("%s", json.c_str());
    TellFailure();
    return false;
}

void LogSaveParseError(const std::string& fileName, const std::string& text)
{
    engine::log("[12321] PARSE ERROR");
    const auto it = g_lastRead.find(fileName);
    const LastRead read = it == g_lastRead.end() ? LastRead{} : it->second;
    using Result = FileUtils::ReadResult;
    if (!text.empty()) {
        engine::log("%s: not a JSON object; keeping what the game has", fileName.c_str());
        g_damaged.insert(fileName);
    } else if (read.result == Result::Missing) {
        engine::log("%s: there is no saved file yet; the game starts from its defaults", fileName.c_str());
    } else if (read.result == Result::Read) {
        engine::log("%s: the saved file is empty; keeping what the game has", fileName.c_str());
    } else if (read.result == Result::NotAFile) {
        engine::log("%s: the saved file cannot be read (it is not a plain file); keeping what the game has",
                    fileName.c_str());
    } else {
        engine::log("%s: the saved file cannot be read (%s); keeping what the game has", fileName.c_str(),
                    read.error.c_str());
        g_damaged.insert(fileName);
    }
}

SaveFolderClaim ClaimSaveFolder(const std::vector<std::string>& saveFiles, std::string& reason)
{
    auto& fu = FileUtils::getInstance();
    switch (fu.lockWritablePath(SAVE_FOLDER_LOCK_FILE, reason)) {
    case FileUtils::LockResult::Taken: {
        g_savesKept = true;
        // Nobody else writes here now: a temporary file beside a save is one a killed or
        // crashed run left.
        if (const int removed = fu.removeLeftoverTemporaryFiles(saveFiles))
            engine::log("removed %d temporary file%s left by a run that was cut short", removed, removed == 1 ? "" : "s");
        return SaveFolderClaim::Own;
    }
    case FileUtils::LockResult::InUse: g_savesKept = false; return SaveFolderClaim::InUse;
    case FileUtils::LockResult::Unavailable: break;
    }
    g_savesKept = true;
    return SaveFolderClaim::Unguarded;
}

bool AreSavesKept() { return g_savesKept; }

void SetSaveFailureHandler(std::function<void()> handler) { g_failureHandler = std::move(handler); }

void ResetSaveFiles()
{
    g_lastRead.clear();
    g_damaged.clear();
    g_savesKept = true;
    g_failureTold = false;
    g_failureHandler = nullptr;
}
