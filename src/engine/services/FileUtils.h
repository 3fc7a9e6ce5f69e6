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

    // What reading a file found at its path.
    enum class ReadResult { Read, Missing, NotAFile, Failed };
    // Reads the file at `path` whole into `text`, but only a plain file: a FIFO would wait
    // for a writer for good and a device could be read for ever, so anything else is
    // NotAFile and is never read. `error` says why on Failed.
    static ReadResult readPlainFile(const std::string& path, std::string& text, std::string& error);

    // Always ends with a path separator. Created on demand.
    std::string getWritablePath() const { return m_writablePath; }
    void setWritablePath(const std::string& dir);
    // Whether files can be kept in the writable directory, tried by making one and removing
    // it again: false, with `reason`, when it is not a folder or nothing can be written there.
    bool checkWritablePath(std::string& reason) const;
    // The name of that file where it needs one (WRITE_PROBE_MARK and the process).
    static constexpr const char* WRITE_PROBE_MARK = ".write-test-";

    // Writes to a temporary file of its own beside the target (TEMPORARY_MARK, the process
    // and a count appended to the name, made new: never an existing file, never through a
    // link), syncs it and renames it over the target, so a failed or interrupted write
    // leaves the old file whole and two programs never finish each other's files. A target
    // that is there but is no plain file (a folder, a FIFO, a device) is not replaced; a
    // link there is replaced by the new file, never written through. Logs and returns false
    // on failure.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    static constexpr const char* TEMPORARY_MARK = ".tmp-";

    // Removes, from the writable directory, the temporary files that interrupted writes of
    // these files left (and the single "NAME.tmp" older versions wrote), and write checks
    // cut short. Only safe while no other program writes there, so only once the directory
    // is locked. How many went.
    int removeLeftoverTemporaryFiles(const std::vector<std::string>& fileNames) const;

    // The writable directory for this program alone: a lock on the file `lockName` in it,
    // which the system lets go when the program ends, however it ends (a crash, a kill).
    enum class LockResult { Taken, InUse, Unavailable };
    // InUse: another running program holds it. Unavailable: no lock can be had there (the
    // folder cannot be written, or does not lock), `reason` says why.
    LockResult lockWritablePath(const std::string& lockName, std::string& reason);
    // Lets it go (tests; a program keeps it to its end).
    void unlockWritablePath();

private:
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath = "./";
    int m_lockFd = -1;
};

} // namespace engine
