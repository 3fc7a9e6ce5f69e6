#pragma once
// Runs a script headless at a fixed 60 frames a second: one command a line, `#` starts a
// comment. A line that cannot be parsed or carried out stops the script with its number.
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

private:
    engine::Application& m_app;
    engine::backend::Headless& m_headless;
    bool m_quit = false;
};

std::vector<std::string> splitWords(const std::string& line);

} // namespace frostel
