// The desktop's screens: an SDL window, and SDL's software renderer drawing into memory.
#include "engine/backend/Backend.h"
#include "engine/backend/Headless.h"
#include "engine/backend/Window.h"

namespace engine::backend {

std::unique_ptr<GameWindow> openWindow(const WindowOptions& options) { return std::make_unique<Window>(options); }

std::unique_ptr<Offscreen> openOffscreen(Size pixels) { return std::make_unique<Headless>(pixels); }

// The pass paces itself to the frame interval.
void Window::runFrames(std::function<bool()> pass)
{
    while (pass()) {
    }
}

// Written, synced and renamed: the desktop's save is where it lasts.
void fileSaved(const std::string&) {}

} // namespace engine::backend
