#pragma once
// Runs a script headless at a fixed 60 frames a second: one command a line, `#` starts a
// comment. A line that cannot be parsed or carried out stops the script with its number.
#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Application;
namespace backend {
class Headless;
}
} // namespace engine

namespace frostel {

class ScriptDriver {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    ScriptDriver(engine::Application& app, engine::backend::Headless& headless);
    // Returns the program's exit code: 0 when every line ran (or `quit`), 1 otherwise.
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& name = "script");
    // One command; false with `error` set when it fails. `quit` sets quitRequested().
    bool runCommand(const std::vector<std::string>& words, std::string& error);
    bool quitRequested() const { return m_quit; }
    void stepFrames(int frames);

    // A signal's number lands in `flag` (SIGINT, SIGTERM): the script stops after the frame
    // in progress and runText answers 128 + that number, as a shell reports such an end.
    void setInterruptFlag(const volatile std::sig_atomic_t* flag) { m_interrupt = flag; }
    // Called around every frame stepped, to measure them.
    void setFrameHooks(std::function<void()> before, std::function<void()> after)
    {
        m_beforeFrame = std::move(before);
        m_afterFrame = std::move(after);
    }

private:
    bool interrupted() const { return m_interrupt && *m_interrupt; }

    engine::Application& m_app;
    engine::backend::Headless& m_headless;
    bool m_quit = false;
    const volatile std::sig_atomic_t* m_interrupt = nullptr;
    std::function<void()> m_beforeFrame, m_afterFrame;
};

std::vector<std::string> splitWords(const std::string& line);

} // namespace frostel
