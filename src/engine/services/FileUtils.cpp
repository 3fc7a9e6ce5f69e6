#include "engine/services/FileUtils.h"

#include "engine/services/Log.h"
#include "engine/backend/Backend.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSeparator(std::string dir)
{
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// All of `data`, however the system splits the writes.
bool writeAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool allDigits(const std::string& text, size_t from, size_t to)
{
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// "NAME.tmp" (older versions) or "NAME" TEMPORARY_MARK "<process>-<count>".
bool isTemporaryOf(const std::string& entry, const std::string& name)
{
    if (entry.compare(0, name.size(), name) != 0) return false;
    const std::string rest = entry.substr(name.size());
    if (rest == ".tmp") return true;
    const std::string mark = FileUtils::TEMPORARY_MARK;
    if (rest.compare(0, mark.size(), mark) != 0) return false;
    const size_t dash = rest.find('-', mark.size());
    return dash != std::string::npos && allDigits(rest, mark.size(), dash) && allDigits(rest, dash + 1, rest.size());
}

// Makes temporary names no other write (of this program or another) uses at the same time.
std::atomic<unsigned> g_temporaryCount{0};

} // namespace

FileUtils& FileUtils::getInstance()
{
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    m_searchPaths.clear();
    for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path) { m_searchPaths.push_back(withSeparator(path)); }

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) return {};
    if (filename.front() == '/') return isRegularFile(filename) ? filename : std::string();
    for (const auto& dir : m_searchPaths) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return {};
    std::string text, error;
    if (readPlainFile(path, text, error) != ReadResult::Read) return {};
    return text;
}

FileUtils::ReadResult FileUtils::readPlainFile(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    // Opened without waiting (a FIFO's open would wait for a writer), then looked at: only
    // a plain file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::NotAFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            text.clear();
            return ReadResult::Failed;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Read;
}

void FileUtils::setWritablePath(const std::string& dir)
{
    m_writablePath = withSeparator(dir);
    // Make every missing level of the directory; failures show up when a save is written.
    std::string partial;
    for (size_t i = 0; i < m_writablePath.size(); ++i) {
        partial.push_back(m_writablePath[i]);
        if (m_writablePath[i] == '/' && partial.size() > 1) ::mkdir(partial.c_str(), 0755);
    }
}

bool FileUtils::checkWritablePath(std::string& reason) const
{
    struct stat st {};
    if (::stat(m_writablePath.c_str(), &st) != 0) {
        reason = std::string("the folder cannot be made: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        reason = "it is not a folder";
        return false;
    }
    // Permission bits say nothing for root, nor for read-only mounts: only a write tells.
    // A file without a name where the system makes them (nothing is left if the program is
    // killed here), else one named for this process.
    std::string probe;
    int fd = ::open(m_writablePath.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        probe = m_writablePath + WRITE_PROBE_MARK + std::to_string(::getpid());
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        reason = std::string("no file can be made there: ") + std::strerror(errno);
        return false;
    }
    const bool wrote = ::write(fd, "x", 1) == 1;
    const int writeError = errno;
    ::close(fd);
    if (!probe.empty()) ::unlink(probe.c_str());
    if (!wrote) {
        reason = std::string("nothing can be written there: ") + std::strerror(writeError);
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const
{
    struct stat target {};
    if (::lstat(fullPath.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) {
        log("cannot replace %s: it is not a plain file", fullPath.c_str());
        return false;
    }
    // A name of this write's own: O_EXCL makes a new file or fails, and never opens what is
    // there already, a link included; O_NOFOLLOW says so twice.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 10000 && fd < 0; ++attempt) {
        temp = fullPath + TEMPORARY_MARK + std::to_string(::getpid()) + "-" + std::to_string(g_temporaryCount++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        log("cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data);
    ok = ok && ::fsync(fd) == 0;
    const int writeError = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        log("cannot write %s: %s", temp.c_str(), std::strerror(writeError ? writeError : errno));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), fullPath.c_str()) != 0) {
        log("cannot replace %s: %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lasts through a power cut only once the folder is synced too.
    const int dir = ::open(directoryOf(fullPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    backend::fileSaved(fullPath);
    return true;
}

int FileUtils::removeLeftoverTemporaryFiles(const std::vector<std::string>& fileNames) const
{
    DIR* dir = ::opendir(m_writablePath.c_str());
    if (!dir) return 0;
    std::vector<std::string> leftovers;
    const std::string probe = WRITE_PROBE_MARK;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, probe.size(), probe) == 0 && allDigits(name, probe.size(), name.size())) {
            leftovers.push_back(name);
            continue;
        }
        for (const std::string& file : fileNames)
            if (isTemporaryOf(name, file)) {
                leftovers.push_back(name);
                break;
            }
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : leftovers) {
        const std::string path = m_writablePath + name;
        struct stat st {};
        // Only plain files: whatever else carries such a name is not the game's.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

FileUtils::LockResult FileUtils::lockWritablePath(const std::string& lockName, std::string& reason)
{
    unlockWritablePath();
    const std::string path = m_writablePath + lockName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::string("its lock file cannot be opened: ") + std::strerror(errno);
        return LockResult::Unavailable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "its lock file is not a plain file";
        return LockResult::Unavailable;
    }
    // flock: held by the open file, so it goes when the process does (close-on-exec keeps
    // a program started from the game, a browser, from holding it after the game ends).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            std::string holder, ignored;
            readPlainFile(path, holder, ignored);
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            reason = allDigits(holder, 0, holder.size()) ? "process " + holder : std::string("another process");
            ::close(fd);
            return LockResult::InUse;
        }
        ::close(fd);
        reason = std::string("it cannot be locked: ") + std::strerror(error);
        return LockResult::Unavailable;
    }
    // Who holds it, for the other copy's message.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || !writeAll(fd, pid)) log("%s: the process number could not be written", path.c_str());
    m_lockFd = fd;
    return LockResult::Taken;
}

void FileUtils::unlockWritablePath()
{
    if (m_lockFd < 0) return;
    ::close(m_lockFd);
    m_lockFd = -1;
}

} // namespace engine
