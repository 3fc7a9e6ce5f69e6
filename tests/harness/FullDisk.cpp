/*
 * Caps how far files may grow by lowering only the soft limit, so the destructor may raise it
 * again.
 */
#include "harness/FullDisk.h"

#include <csignal>

namespace harness {

FullDisk::FullDisk(size_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_before);
    m_signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_before;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk()
{
    setrlimit(RLIMIT_FSIZE, &m_before);
    std::signal(SIGXFSZ, m_signalBefore);
}

} // namespace harness
