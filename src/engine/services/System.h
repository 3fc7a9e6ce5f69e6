#pragma once
// What the program and the desktop stand-ins ask of the operating system: the media
// libraries' start and end, where the program lives, whether a window can be shown, the
// clipboard, the URL handler and a message box. Implemented by the back end, so nothing
// above the engine includes SDL.
#include <string>

namespace engine {

class System {
public:
    // Once at start, before images are loaded; and once at the very end, after every
    // window, texture, font and sound is gone.
    static void startUp();
    static void shutDown();
    // From startUp on, a block of this many bytes or more has pages of its own, given back
    // to the system as it is freed, whatever was freed before it.
    static constexpr int kOwnPagesFrom = 128 * 1024;
    // A free gives pages at the top of the heap back once this many bytes are free there.
    static constexpr int kTrimFrom = 128 * 1024;

    // The folder the program file is in, ending in a separator; "" when it cannot be told.
    static std::string programDirectory();

    // The video driver a window would open on ("x11", "wayland", "offscreen", ...), found by
    // starting video and stopping it again. "" when video cannot start; `error` says why.
    static std::string videoDriver(std::string& error);
    // True for the drivers that draw into memory only: a window there is never seen.
    static bool isScreenlessDriver(const std::string& driver);

    // Hands the memory the allocator keeps from freed blocks back to the system (glibc
    // keeps it for the next allocations: a scene's worth, again and again). True when the
    // allocator can be asked.
    static bool giveBackFreedMemory();

    // Each returns false with `error` set when it could not be done.
    static bool setClipboardText(const std::string& text, std::string& error);
    // Hands the URL to the system's handler as one argument; no shell sees it.
    static bool openUrl(const std::string& url, std::string& error);
    // An error box over the game; refused where no one could see or close it (no video,
    // or a screenless driver), as a box nobody sees would hold the game until clicked.
    static bool showErrorBox(const std::string& title, const std::string& text, std::string& error);
};

} // namespace engine
