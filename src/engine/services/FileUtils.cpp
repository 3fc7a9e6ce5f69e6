#include "engine/services/FileUtils.h"

#include "engine/services/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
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
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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
    const std::string probe = m_writablePath + ".write-test-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        reason = std::string("no file can be made there: ") + std::strerror(errno);
        return false;
    }
    const bool wrote = ::write(fd, "x", 1) == 1;
    const int writeError = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote) {
        reason = std::string("nothing can be written there: ") + std::strerror(writeError);
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const
{
    std::string temp = fullPath + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        log("cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    ok = (std::fflush(file) == 0) && ok;
    ok = (::fsync(fileno(file)) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        log("cannot write %s: %s", temp.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        log("cannot replace %s: %s", fullPath.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace engine
