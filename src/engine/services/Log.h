#pragma once
// The engine's printf-style log. Every line goes to one sink: stderr by default, or
// whatever a test installs to read what the game said.
#include <functional>
#include <string>
#include <vector>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A fault the program cannot go on from (a service asked for outside its lifetime): the
// line is logged and the program stops at once, in every build.
[[noreturn]] void fatal(const char* message);

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Collects every line logged while it lives (tests use it to check what was said).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(const std::string& fragment) const;
    int count(const std::string& fragment) const;
    // Every line, one after the other (for a failing test's message).
    std::string text() const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    LogSink m_previous;
};

} // namespace engine
