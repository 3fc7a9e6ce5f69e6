#include "engine/backend/Window.h"

#include "engine/services/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/focus/Focus.h"
#include "engine/services/Log.h"
#include "engine/services/TextInput.h"
#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SdlTexture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <SDL_image.h>

namespace engine::backend {

bool isPlaceWithinReach(int x, int y, int width, int screenX, int screenY, int screenWidth, int screenHeight)
{
    // The top edge on the screen, low enough to leave some of it to take, and enough of
    // it across for a title bar to be grabbed.
    const bool topOnScreen = y >= screenY && y <= screenY + screenHeight - kReachableEdge;
    const int across = std::min(x + width, screenX + screenWidth) - std::max(x, screenX);
    return topOnScreen && across >= std::min(width, 2 * kReachableEdge);
}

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
    m_windowed = options;
    m_windowed.fullscreen = false;
    // A place kept from another screen set-up that no screen shows now, or where the
    // window's top edge (its title bar, to drag it by) lies out of reach: centred instead.
    bool onScreen = false;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); options.hasPosition && i < n && !onScreen; ++i) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0)
            onScreen = isPlaceWithinReach(options.x, options.y, options.width, usable.x, usable.y, usable.w, usable.h);
    }
    const int x = onScreen ? options.x : SDL_WINDOWPOS_CENTERED;
    const int y = onScreen ? options.y : SDL_WINDOWPOS_CENTERED;
    m_window = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
    if (!m_window) {
        log("window: cannot open a window: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(m_window, 180, 320);
    if (!options.fullscreen) {
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        m_windowed.hasPosition = true;
    }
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
    // A resize, or a move to another pixel set, redraws the still sky over a few frames.
    m_renderer->setHeldInSteps(true);
    // SDL's own rasteriser, where there is no OpenGL, blends by the window's format.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        m_renderer->setTargetFormat(SDL_GetWindowPixelFormat(m_window));
    director.setRenderer(m_renderer.get());
    director.setPixelsPerPoint(m_renderer->pixelsPerPoint());
    director.setDrawEachFrame(true);

    // Text input (and the input method's window) only while a field has the keyboard, so
    // the game's letter keys stay keys the rest of the time.
    SDL_StopTextInput();
    TextInput::setPlatformHook([window = m_window.get()](bool active, const Rect& area) {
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
        m_sdl.reset();
        setCurrentRenderer(nullptr);
    }
    // Before the video goes: the renderer, then the window.
    m_window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::optional<WindowOptions> Window::geometry() const
{
    WindowOptions g = m_windowed;
    g.fullscreen = m_fullscreen;
    return g;
}

void Window::resized()
{
    // Out of full screen, the size and place are the ones to come back to.
    if (m_window && !m_fullscreen && !(SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) {
        SDL_GetWindowSize(m_window, &m_windowed.width, &m_windowed.height);
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        m_windowed.hasPosition = true;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdl, &w, &h);
    m_renderer->setOutputSize(w, h);
    // The drawable's pixels (more than the window's size on a high-density screen) decide
    // which pixel set and which text size the window gets.
    Director::getInstance().setPixelsPerPoint(m_renderer->pixelsPerPoint());
}

void Window::toggleFullscreen()
{
    m_fullscreen = !m_fullscreen;
    SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    resized();
}

void Window::resize(int width, int height)
{
    if (m_fullscreen) toggleFullscreen();
    SDL_SetWindowSize(m_window, width, height);
    // The size-changed event follows; the renderer knows its new size already.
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

KeyCode keyCodeOf(SDL_Keycode sym, Uint16 mod)
{
    if (sym == SDLK_ESCAPE || sym == SDLK_BACKSPACE || sym == SDLK_AC_BACK) return KeyCode::KEY_BACK;
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (sym - SDLK_a));
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return KeyCode::KEY_ENTER;
    case SDLK_SPACE: return KeyCode::KEY_SPACE;
    case SDLK_TAB: return (mod & KMOD_SHIFT) ? KeyCode::KEY_BACK_TAB : KeyCode::KEY_TAB;
    case SDLK_UP: return KeyCode::KEY_UP_ARROW;
    case SDLK_DOWN: return KeyCode::KEY_DOWN_ARROW;
    case SDLK_LEFT: return KeyCode::KEY_LEFT_ARROW;
    case SDLK_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
    default: return KeyCode::KEY_NONE;
    }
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
        case SDL_WINDOWEVENT_MOVED:
            // Kept only where the player sees it: a window not shown yet (or hidden) may be
            // told of places it never stood at.
            if (!m_fullscreen && !(SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) {
                m_windowed.x = e.window.data1;
                m_windowed.y = e.window.data2;
                m_windowed.hasPosition = true;
            }
            break;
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
            // Letters and the space are typing now, not the game's keys.
            if ((sym >= SDLK_a && sym <= SDLK_z) || sym == SDLK_SPACE) break;
        }
        KeyCode code = keyCodeOf(e.key.keysym.sym, e.key.keysym.mod);
        if (code != KeyCode::KEY_NONE && !m_background)
            events->dispatchKey(code, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
    }
    case SDL_MOUSEWHEEL:
        if (!m_background) {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            auto* focus = Director::getInstance().getFocus();
            focus->pointerUsed();
            float dy = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            focus->scrollAt(mouseToDesign(m_window, m_sdl, *m_renderer, x, y), dy * kWheelPoints);
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: m_pads.handleEvent(e, m_background); break;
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
    Uint16 mod = KMOD_NONE;
    if (code == KeyCode::KEY_BACK) sym = SDLK_ESCAPE;
    else if (code == KeyCode::KEY_ENTER) sym = SDLK_RETURN;
    else if (code == KeyCode::KEY_SPACE) sym = SDLK_SPACE;
    else if (code == KeyCode::KEY_TAB) sym = SDLK_TAB;
    else if (code == KeyCode::KEY_BACK_TAB) {
        sym = SDLK_TAB;
        mod = KMOD_LSHIFT;
    }
    else if (code == KeyCode::KEY_UP_ARROW) sym = SDLK_UP;
    else if (code == KeyCode::KEY_DOWN_ARROW) sym = SDLK_DOWN;
    else if (code == KeyCode::KEY_LEFT_ARROW) sym = SDLK_LEFT;
    else if (code == KeyCode::KEY_RIGHT_ARROW) sym = SDLK_RIGHT;
    else if (code >= KeyCode::KEY_A && code <= KeyCode::KEY_Z)
        sym = SDLK_a + (static_cast<int>(code) - static_cast<int>(KeyCode::KEY_A));
    if (sym == SDLK_UNKNOWN) return;
    SDL_Event e{};
    e.key.windowID = SDL_GetWindowID(m_window);
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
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
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot) return false;
    Director::getInstance().drawScene();
    bool ok = SDL_RenderReadPixels(m_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) log("screenshot: cannot write %s: %s", path.c_str(), SDL_GetError());
    return ok;
}

} // namespace engine::backend
