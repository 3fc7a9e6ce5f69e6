/*
 * Formats a message and passes it to the installed sink, or to stderr when there is none. One
 * mutex guards the sink and stays locked while it runs, so a sink must not log. LogCapture
 * installs a sink for its own lifetime.
 */
#include "engine/Log.h"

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
    // A longer message is cut to 4095 bytes plus the terminator.
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_sink) {
        g_sink(buffer);
    } else {
        std::fprintf(stderr, "%s\n", buffer);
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

// Restores the sink found at construction, so nested captures must end in reverse order.
LogCapture::~LogCapture() { setLogSink(std::move(m_previous)); }

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

int LogCapture::count(const std::string& fragment) const
{
    int n = 0;
    for (const auto& line : m_lines)
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace engine
