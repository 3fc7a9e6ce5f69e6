#include "engine/backend/Window.h"

#include "engine/services/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "engine/services/TextInput.h"
#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SdlTexture.h"

#include <SDL.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <SDL_image.h>

namespace engine::backend {

Window::Window(const WindowOptions& options)
{
    // Input methods hand over long compositions whole (SDL_TEXTEDITING_EXT), not cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("window: cannot start video: %s", SDL_GetError());
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_fullscreen = options.fullscreen;
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (!m_window) {
        log("window: cannot open a window: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(m_window, 180, 320);
    m_sdl = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_sdl) m_sdl = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_sdl) {
        log("window: cannot make a renderer: %s", SDL_GetError());
        return;
    }
    setCurrentRenderer(m_sdl);
    auto& director = Director::getInstance();
    m_renderer = std::make_unique<SdlRenderer>(m_sdl, director.getDesignResolutionSize());
    // The window's rasteriser pays for every pixel of every quad: the street's sky is drawn
    // only where the ground does not cover it.
    m_renderer->setSkipHidden(true);
    // SDL's own rasteriser, where there is no OpenGL, blends by the window's format.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        m_renderer->setTargetFormat(SDL_GetWindowPixelFormat(m_window));
    director.setRenderer(m_renderer.get());
    director.setDrawEachFrame(true);

    // Text input (and the input method's window) only while a field has the keyboard, so
    // the game's letter keys stay keys the rest of the time.
    SDL_StopTextInput();
    TextInput::setPlatformHook([window = m_window](bool active, const Rect& area) {
        if (!active) {
            SDL_StopTextInput();
            return;
        }
        // The design space's fixed height fills the window: points scale by the height.
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        const float scale = static_cast<float>(h) / Director::getInstance().getDesignResolutionSize().height;
        const float offsetX = (static_cast<float>(w) - Director::getInstance().getVisibleSize().width * scale) / 2;
        SDL_Rect r{static_cast<int>(offsetX + area.origin.x * scale),
                   static_cast<int>(static_cast<float>(h) - (area.origin.y + area.size.height) * scale),
                   static_cast<int>(area.size.width * scale), static_cast<int>(area.size.height * scale)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    });

    m_audioOpen = SdlAudio::open();
    if (m_audioOpen) {
        auto audio = std::make_unique<SdlAudio>();
        m_audioRaw = audio.get();
        AudioEngine::setBackend(std::move(audio));
    } else {
        AudioEngine::useSilentBackend();
    }
}

Window::~Window()
{
    TextInput::setPlatformHook(nullptr);
    auto& director = Director::getInstance();
    if (director.getRenderer() == m_renderer.get()) director.setRenderer(nullptr);
    if (m_audioOpen) {
        AudioEngine::useSilentBackend(); // frees the SdlAudio and its sounds
        SdlAudio::close();
    }
    m_renderer.reset();
    if (m_sdl) {
        SDL_DestroyRenderer(m_sdl);
        setCurrentRenderer(nullptr);
    }
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::resized()
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdl, &w, &h);
    m_renderer->setOutputSize(w, h);
}

void Window::toggleFullscreen()
{
    m_fullscreen = !m_fullscreen;
    SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    resized();
}

void Window::setBackground(bool background, Application& app)
{
    m_windowAway = background;
    updateBackground(app);
}

void Window::setVideoPlaying(bool playing, Application& app)
{
    m_videoPlaying = playing;
    updateBackground(app);
}

void Window::updateBackground(Application& app)
{
    const bool background = m_windowAway || m_videoPlaying;
    if (background == m_background) return;
    m_background = background;
    if (background) {
        Director::getInstance().getEventDispatcher()->cancelTouch();
        m_mouseDown = false;
        app.applicationDidEnterBackground();
    } else {
        app.applicationWillEnterForeground();
    }
}

namespace {
// Window pixels may differ from renderer pixels on high-density screens.
Vec2 mouseToDesign(SDL_Window* window, SDL_Renderer* sdl, const SdlRenderer& renderer, int x, int y)
{
    int ww = 1, wh = 1, rw = 1, rh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(sdl, &rw, &rh);
    return renderer.toDesign(static_cast<float>(x) * rw / ww, static_cast<float>(y) * rh / wh);
}

KeyCode keyCodeOf(SDL_Keycode sym)
{
    if (sym == SDLK_ESCAPE || sym == SDLK_BACKSPACE || sym == SDLK_AC_BACK) return KeyCode::KEY_BACK;
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (sym - SDLK_a));
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) return KeyCode::KEY_ENTER;
    return KeyCode::KEY_NONE;
}
} // namespace

bool Window::handleEvent(const SDL_Event& e, Application& app)
{
    auto* events = Director::getInstance().getEventDispatcher();
    switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: resized(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: setBackground(true, app); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: setBackground(false, app); break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !m_background) {
            m_mouseDown = true;
            events->dispatchTouch(EventDispatcher::TouchPhase::Began, mouseToDesign(m_window, m_sdl, *m_renderer, e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_mouseDown)
            events->dispatchTouch(EventDispatcher::TouchPhase::Moved, mouseToDesign(m_window, m_sdl, *m_renderer, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
            m_mouseDown = false;
            events->dispatchTouch(EventDispatcher::TouchPhase::Ended, mouseToDesign(m_window, m_sdl, *m_renderer, e.button.x, e.button.y));
        }
        break;
    case SDL_TEXTINPUT: TextInput::commit(e.text.text); break;
    case SDL_TEXTEDITING: TextInput::compose(e.edit.text); break;
    // A composition longer than the plain event's 32 bytes (eleven kana already are) comes
    // whole in this one, which the receiver frees.
    case SDL_TEXTEDITING_EXT:
        TextInput::compose(e.editExt.text ? e.editExt.text : "");
        SDL_free(e.editExt.text);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.keysym.sym == SDLK_F11) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat) toggleFullscreen();
            break;
        }
        // A field that has the keyboard takes Backspace and Return (held Backspace repeats).
        if (TextInput::isActive()) {
            const SDL_Keycode sym = e.key.keysym.sym;
            if (sym == SDLK_BACKSPACE) {
                if (e.type == SDL_KEYDOWN) TextInput::backspace();
                break;
            }
            if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) TextInput::submit();
                break;
            }
            // Letters are typing now, not the game's keys.
            if (sym >= SDLK_a && sym <= SDLK_z) break;
        }
        KeyCode code = keyCodeOf(e.key.keysym.sym);
        if (code != KeyCode::KEY_NONE && !e.key.repeat) events->dispatchKey(code, e.type == SDL_KEYDOWN);
        break;
    }
    default: break;
    }
    return true;
}

void Window::tap(Vec2 point, Application& app)
{
    // Renderer pixels to the window's (they differ on high-density screens).
    int ww = 1, wh = 1, rw = 1, rh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_sdl, &rw, &rh);
    const Vec2 pixels = m_renderer->toPixels(point);
    SDL_Event e{};
    e.button.windowID = SDL_GetWindowID(m_window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(std::lround(pixels.x * static_cast<float>(ww) / static_cast<float>(rw)));
    e.button.y = static_cast<int>(std::lround(pixels.y * static_cast<float>(wh) / static_cast<float>(rh)));
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        e.type = type;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.timestamp = SDL_GetTicks();
        handleEvent(e, app);
    }
}

void Window::pressKey(KeyCode code, Application& app)
{
    SDL_Keycode sym = SDLK_UNKNOWN;
    if (code == KeyCode::KEY_BACK) sym = SDLK_ESCAPE;
    else if (code == KeyCode::KEY_ENTER) sym = SDLK_RETURN;
    else if (code >= KeyCode::KEY_A && code <= KeyCode::KEY_Z)
        sym = SDLK_a + (static_cast<int>(code) - static_cast<int>(KeyCode::KEY_A));
    if (sym == SDLK_UNKNOWN) return;
    SDL_Event e{};
    e.key.windowID = SDL_GetWindowID(m_window);
    e.key.keysym.sym = sym;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.timestamp = SDL_GetTicks();
        handleEvent(e, app);
    }
}

void Window::requestClose()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

bool Window::pumpEvents(Application& app)
{
    SDL_Event e;
    bool running = true;
    while (SDL_PollEvent(&e))
        if (!handleEvent(e, app)) running = false;
    if (m_audioRaw) m_audioRaw->poll();
    return running;
}

namespace {

// Milliseconds since the kernel started this process (to 10 ms: the kernel counts in ticks).
double msSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');  // the program's name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

void Window::present()
{
    if (!m_sdl) return;
    SDL_RenderPresent(m_sdl);
    // Start-up as the player sees it, for whoever tunes it.
    if (!m_presentedOnce) {
        m_presentedOnce = true;
        log("window: first frame shown %.0f ms after the start", msSinceProcessStart());
    }
}

bool Window::saveScreenshot(const std::string& path)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdl, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return false;
    Director::getInstance().drawScene();
    bool ok = SDL_RenderReadPixels(m_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) log("screenshot: cannot write %s: %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

} // namespace engine::backend
