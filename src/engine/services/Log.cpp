/*
 * Formats a message into one string and hands it, under a mutex, to the installed sink or to
 * stderr. Replacing the sink takes the same mutex, so it waits for a line being delivered. A
 * capture is such a replacement, undone by its destructor.
 */
#include "engine/services/Log.h"

#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_logMutex;
LogSink g_sink;
} // namespace

void log(const char* format, ...)
{
    // Most lines fit the stack buffer; a long one (a whole save file) is made on the heap.
    char small[1024];
    va_list args, again;
    va_start(args, format);
    // The first vsnprintf uses up args; a second pass needs its own copy.
    va_copy(again, args);
    int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    if (needed < 0) {
        line = format;
    } else if (static_cast<size_t>(needed) < sizeof small) {
        line.assign(small, static_cast<size_t>(needed));
    } else {
        // Room for the terminating null: 1024 characters overflow small, so 1025 bytes are made,
        // then cut to 1024.
        line.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(line.data(), line.size(), format, again);
        line.resize(static_cast<size_t>(needed));
    }
    va_end(again);
    // Held while the sink runs, so a sink must not log or replace the sink itself.
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_sink) {
        g_sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    LogSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

LogCapture::LogCapture()
{
    m_previous = setLogSink([this](const std::string& line) { m_lines.push_back(line); });
}

// Nested captures must end in reverse order, or an ended one's sink returns.
LogCapture::~LogCapture() { setLogSink(std::move(m_previous)); }

void fatal(const char* message)
{
    log("fatal: %s", message);
    std::abort();
}

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

std::string LogCapture::text() const
{
    std::string all;
    for (const auto& line : m_lines) all += line + "\n";
    return all;
}

int LogCapture::count(const std::string& fragment) const
{
    // Counts lines, not occurrences: a fragment twice in one line adds 1.
    int n = 0;
    for (const auto& line : m_lines)
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace engine
