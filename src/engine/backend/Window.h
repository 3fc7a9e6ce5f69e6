#pragma once
// The real game's window: portrait, resizable with the design's shape kept (bars fill the
// rest), F11 for full screen, the mouse as the single touch, Escape and Backspace as the
// phone's back key. Losing focus or minimising sends the game to the background.
#include "engine/backend/Screens.h"
#include "engine/backend/SdlPads.h"
#include "engine/backend/SdlHandles.h"

#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace engine::backend {

class SdlRenderer;
class SdlAudio;

// Whether a window kept at (x, y), `width` wide, can be reached on a screen (its usable
// area): its top edge, where the title bar is, lies on it with enough of it showing to be
// grabbed. A place that fails is not used: the window is centred.
constexpr int kReachableEdge = 64;
bool isPlaceWithinReach(int x, int y, int width, int screenX, int screenY, int screenWidth, int screenHeight);

class Window : public GameWindow {
public:
    explicit Window(const WindowOptions& options);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const override { return m_renderer != nullptr; }
    // Handles the pending events; false once the player closed the window.
    bool pumpEvents(Application& app) override;
    // Turns one SDL event into the game's input; false for a quit.
    bool handleEvent(const SDL_Event& event, Application& app);
    void present() override;
    bool saveScreenshot(const std::string& path) override;
    bool isInBackground() const override { return m_background; }
    // Losing focus or being minimised sends the app to the background (a script may say
    // so too), and so does a rewarded video while it plays. It comes back once neither
    // holds: a window that regains its focus while the video still plays stays away, and
    // the video's end brings it back with its gift.
    void setBackground(bool background, Application& app) override;
    void setVideoPlaying(bool playing, Application& app) override;
    // A tap and a key as the player gives them: the window's own mouse and keyboard events,
    // handled at once. `point` is in design points.
    void tap(Vec2 point, Application& app) override;
    void pressKey(KeyCode code, Application& app) override;
    // Asks to close the window, as its close button does: the next pumpEvents ends.
    void requestClose() override;
    void runFrames(std::function<bool()> pass) override;
    void toggleFullscreen();
    std::optional<WindowOptions> geometry() const override;
    // The window takes `width` x `height` of the screen's units, as a drag of its corner
    // does (a full-screen window leaves full screen first).
    void resize(int width, int height) override;
    SDL_Window* sdlWindow() const { return m_window; }
    SDL_Renderer* sdlRenderer() const { return m_sdl; }
    SdlRenderer* renderer() const { return m_renderer.get(); }

private:
    void resized();
    void updateBackground(Application& app);

    WindowPtr m_window;
    RendererPtr m_sdl;
    bool m_presentedOnce = false;
    std::unique_ptr<SdlRenderer> m_renderer;
    SdlAudio* m_audioRaw = nullptr;
    bool m_background = false;
    bool m_windowAway = false;
    bool m_videoPlaying = false;
    bool m_mouseDown = false;
    bool m_fullscreen = false;
    WindowOptions m_windowed;  // the last size and place out of full screen
    bool m_audioOpen = false;
    SdlPads m_pads;
    // A notch of the mouse wheel scrolls a list this far (points); a touchpad's two-finger
    // scroll comes in fractions of a notch.
    static constexpr float kWheelPoints = 60.0f;
};

} // namespace engine::backend
