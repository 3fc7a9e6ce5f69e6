#pragma once
// What the program runs the game on, as the back end gives it: a window (the desktop's, or
// a canvas in a web page) or a screen in memory for scripts and tests. The program asks the
// back end for one by these interfaces and never names the library behind it.
#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::backend {

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    // Where on the screen the window's top-left corner goes; centred when not given.
    bool hasPosition = false;
    int x = 0, y = 0;
    std::string title = "Frostel";
    // Under SDL's offscreen driver (tests) there is no real screen; everything else holds.
};

// A window the player sees: its events become the game's input, and it shows each frame.
class GameWindow {
public:
    virtual ~GameWindow() = default;
    virtual bool ok() const = 0;
    // Handles the pending events; false once the player closed the window.
    virtual bool pumpEvents(Application& app) = 0;
    virtual void present() = 0;
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual bool isInBackground() const = 0;
    // Away from the screen (focus lost, minimised, a hidden tab) and back; a rewarded video
    // that plays keeps the app away until it ends.
    virtual void setBackground(bool background, Application& app) = 0;
    virtual void setVideoPlaying(bool playing, Application& app) = 0;
    // A tap and a key as the player gives them, through the window's own events.
    virtual void tap(Vec2 point, Application& app) = 0;
    virtual void pressKey(KeyCode code, Application& app) = 0;
    // Asks to close the window, as its close button does: the next pumpEvents ends.
    virtual void requestClose() = 0;
    // The window takes `width` x `height` of the screen's units, as a drag of its corner
    // does (a web page's canvas follows the page and stays as it is).
    virtual void resize(int, int) {}
    // Runs `pass` once a frame until it answers false. A desktop window loops here, the
    // pass pacing itself; a web page hands the loop to the browser's animation frames and
    // this call does not come back.
    virtual void runFrames(std::function<bool()> pass) = 0;
    // True where the system paces the frames (the browser's animation frames): the loop
    // then never sleeps between them.
    virtual bool pacesFrames() const { return false; }
    // The window as the player left it, to open it so next time: its size and place when
    // not in full screen, and whether it is in full screen. None where the system places
    // it (a web page's canvas).
    virtual std::optional<WindowOptions> geometry() const { return std::nullopt; }
};

// A screen in memory: the game is drawn only when a picture is asked for.
class Offscreen {
public:
    virtual ~Offscreen() = default;
    virtual bool ok() const = 0;
    virtual bool saveScreenshot(const std::string& path) = 0;
    // The picture takes `pixels` from the next frame on, as a window resized to them;
    // false where a screen in memory keeps its size.
    virtual bool resize(Size) { return false; }
    // What a script writes out (a dump): a file on the desktop; a web page prints it.
    virtual bool writeResult(const std::string& path, const std::string& text);
};

std::unique_ptr<GameWindow> openWindow(const WindowOptions& options);
// `pixels`: the size of the picture drawn (the desktop's; a web page draws its canvas).
std::unique_ptr<Offscreen> openOffscreen(Size pixels = DESIGN_SIZE);

} // namespace engine::backend
