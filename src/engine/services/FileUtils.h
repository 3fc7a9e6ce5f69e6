#pragma once
// Asset lookup and the writable directory. Asset paths are relative ("data/level1.json")
// and resolved against the search paths in order; the writable directory holds saves.
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // Absolute or search-path-resolved path of an existing file, or "" when there is none.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    // Whole file as text; a missing or unreadable file reads as empty text.
    std::string getStringFromFile(const std::string& filename) const;

    // Always ends with a path separator. Created on demand.
    std::string getWritablePath() const { return m_writablePath; }
    void setWritablePath(const std::string& dir);
    // Whether files can be kept in the writable directory, tried by making one and removing
    // it again: false, with `reason`, when it is not a folder or nothing can be written there.
    bool checkWritablePath(std::string& reason) const;

    // Writes to a temporary file beside the target and renames it over the target, so a
    // failed or interrupted write leaves the old file whole. Logs and returns false on failure.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;

private:
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath = "./";
};

} // namespace engine
