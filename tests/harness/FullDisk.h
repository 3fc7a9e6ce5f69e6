#pragma once
// A full disk, for as long as it lives: no file this process writes may grow past `bytes`
// (the size limit of the process, with its signal ignored, so a write that would pass it
// fails with EFBIG as a full disk's fails with ENOSPC). Tests run as root, which a
// read-only folder does not stop; this does.
#include <cstddef>
#include <sys/resource.h>

namespace harness {

class FullDisk {
public:
    explicit FullDisk(size_t bytes = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_before {};
    void (*m_signalBefore)(int) = nullptr;
};

} // namespace harness
