#pragma once
// Runs a script: one command a line, `#` starts a comment. A line that cannot be parsed or
// carried out stops the script with its number. Headless, its frames are stepped at a
// fixed 60 a second as fast as they go; in a window they are the window's own, paced in
// real time, with its events, its background and its pictures.
#include "engine/core/Event.h"
#include "engine/core/Types.h"

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Application;
namespace backend {
class Offscreen;
}

// The window a script plays in: what its commands do there.
class ScriptScreen {
public:
    virtual ~ScriptScreen() = default;
    // Runs the window's loop for `seconds` of real time, or until it ends.
    virtual void run(double seconds) = 0;
    // False once the window was closed or the program is ending.
    virtual bool isOpen() const = 0;
    virtual bool saveScreenshot(const std::string& path) = 0;
    // Through the window's own mouse and keyboard events.
    virtual void tap(Vec2 point) = 0;
    virtual void pressKey(KeyCode code) = 0;
    // Away from the screen and back, as losing and regaining the focus.
    virtual void setBackground(bool background) = 0;
    // As the window's close button: the loop ends at the quit event.
    virtual void close() = 0;
    // As the player's drag of the window's corner to `width` x `height`.
    virtual void resize(int width, int height) = 0;
};

// Adds the dump's "pixels" (pixels per design point, the pixel set in use and the one
// loading) for scripts, and for a page whose tests read its state while it runs.
void addPixelsInspector();

class ScriptDriver {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // The longest a `wait` or an `until` may run: a day of the game's time. More is no test
    // anyone means, and its frame count would overflow.
    static constexpr float kMaxWaitSeconds = 86400;
    // How long `until` waits when the line does not say.
    static constexpr float kDefaultUntilSeconds = 30;

    ScriptDriver(Application& app, backend::Offscreen& headless);
    ScriptDriver(Application& app, ScriptScreen& screen);
    // Checks what can be checked before anything runs: the values of every `wait` and
    // `until`. False with "NAME:LINE: what is wrong" in `error`.
    static bool checkText(const std::string& text, const std::string& name, std::string& error);
    // Returns the program's exit code: 0 when every line ran (or `quit`, or the window was
    // closed), 1 otherwise.
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& name = "script");
    // One command; false with `error` set when it fails. `quit` ends the script.
    bool runCommand(const std::vector<std::string>& words, std::string& error);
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

    Application& m_app;
    backend::Offscreen* m_headless = nullptr;
    ScriptScreen* m_screen = nullptr;
    bool m_quit = false;
    bool m_padPlugged = false;
    const volatile std::sig_atomic_t* m_interrupt = nullptr;
    std::function<void()> m_beforeFrame, m_afterFrame;
};

std::vector<std::string> splitWords(const std::string& line);

} // namespace engine
