#pragma once
// The real game's window: portrait, resizable with the design's shape kept (bars fill the
// rest), F11 for full screen, the mouse as the single touch, Escape and Backspace as the
// phone's back key. Losing focus or minimising sends the game to the background.
#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine::backend {

class SdlRenderer;
class SdlAudio;

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string title = "Frostel";
    // Under SDL's offscreen driver (tests) there is no real screen; everything else holds.
};

class Window {
public:
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return m_renderer != nullptr; }
    // Handles the pending events; false once the player closed the window.
    bool pumpEvents(Application& app);
    // Turns one SDL event into the game's input; false for a quit.
    bool handleEvent(const SDL_Event& event, Application& app);
    void present();
    bool saveScreenshot(const std::string& path);
    bool isInBackground() const { return m_background; }
    // Losing focus or being minimised sends the app to the background (a script may say
    // so too), and so does a rewarded video while it plays. It comes back once neither
    // holds: a window that regains its focus while the video still plays stays away, and
    // the video's end brings it back with its gift.
    void setBackground(bool background, Application& app);
    void setVideoPlaying(bool playing, Application& app);
    // A tap and a key as the player gives them: the window's own mouse and keyboard events,
    // handled at once. `point` is in design points.
    void tap(Vec2 point, Application& app);
    void pressKey(KeyCode code, Application& app);
    // Asks to close the window, as its close button does: the next pumpEvents ends.
    void requestClose();
    void toggleFullscreen();
    SDL_Window* sdlWindow() const { return m_window; }
    SDL_Renderer* sdlRenderer() const { return m_sdl; }
    SdlRenderer* renderer() const { return m_renderer.get(); }

private:
    void resized();
    void updateBackground(Application& app);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    bool m_presentedOnce = false;
    std::unique_ptr<SdlRenderer> m_renderer;
    SdlAudio* m_audioRaw = nullptr;
    bool m_background = false;
    bool m_windowAway = false;
    bool m_videoPlaying = false;
    bool m_mouseDown = false;
    bool m_fullscreen = false;
    bool m_audioOpen = false;
};

} // namespace engine::backend
