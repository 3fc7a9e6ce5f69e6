// The web page's screens: the canvas as the game's window (pointer events for touch, pen and
// mouse; the keys of the desktop; the tab hidden and shown as the background), and the same
// canvas as a screen in memory for scripts, whose pictures and dumps go to the console as
// lines a test reads: "FROSTEL-SCREENSHOT NAME <base64 PNG>" and "FROSTEL-DUMP <json>".
#include "engine/backend/Backend.h"
#include "engine/backend/Screens.h"
#include "engine/backend/web/GlRenderer.h"
#include "engine/backend/web/WebAudio.h"
#include "engine/core/Director.h"
#include "engine/focus/Focus.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/Log.h"
#include "engine/services/TextInput.h"
#include "engine/services/Utf8.h"
#include "engine/tooling/SceneDump.h"
#include "engine/tooling/ScriptDriver.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace engine::backend {

namespace {

// The page's pointer events, queued as they arrive and handed to the game at the start of
// the next frame (as the desktop's window hands over its events). Coordinates are canvas
// buffer pixels, top-left origin.
struct PointerEvent {
    int phase; // 0 down, 1 move, 2 up, 3 cancel, 4 wheel
    int id;
    float x, y;
    float wheelNotches = 0; // a wheel's turn, in notches towards the top of a list
};
std::deque<PointerEvent> g_pointers;

struct KeyEvent {
    bool down;
    std::string key;
};
std::deque<KeyEvent> g_keys;

// What the page's text field (a hidden input over the game's name field, so a phone's
// keyboard and an input method have somewhere to type) hands over.
struct TextEvent {
    enum Kind { Commit, Compose, Backspace } kind;
    std::string text;
};
std::deque<TextEvent> g_texts;

// The hidden input: shown over `x, y, w, h` (canvas buffer pixels) and focused while a field
// of the game has the keyboard, blurred when none has. Characters typed into it come as
// commits, an input method's text as compositions, a deletion as a backspace; Enter and
// Escape still reach the game as keys.
EM_JS(void, frostel_text_field, (int active, float x, float y, float w, float h), {
    var canvas = Module.canvas;
    var field = document.getElementById("frostel-text");
    if (!field) {
        field = document.createElement("input");
        field.id = "frostel-text";
        field.type = "text";
        field.autocomplete = "off";
        field.setAttribute("autocapitalize", "off");
        field.setAttribute("autocorrect", "off");
        field.spellcheck = false;
        field.style.cssText = "position:absolute;opacity:0;border:0;padding:0;margin:0;font-size:16px;z-index:0;";
        document.body.appendChild(field);
        var send = function(fn, text) {
            var size = lengthBytesUTF8(text) + 1, at = _malloc(size);
            stringToUTF8(text, at, size);
            fn(at);
            _free(at);
        };
        field.addEventListener("compositionupdate", function(e) { send(Module._frostel_text_compose, e.data || ""); });
        field.addEventListener("compositionend", function(e) {
            send(Module._frostel_text_compose, "");
            if (e.data) send(Module._frostel_text_commit, e.data);
            field.value = "";
        });
        field.addEventListener("input", function(e) {
            if (e.isComposing) return;
            if (e.inputType === "deleteContentBackward") Module._frostel_text_backspace();
            else if (e.data) send(Module._frostel_text_commit, e.data);
            field.value = "";
        });
        // Deleting in an empty input gives no input event: the key itself is the backspace.
        field.addEventListener("keydown", function(e) {
            if (e.key === "Backspace" && field.value === "" && !e.isComposing) { Module._frostel_text_backspace(); e.preventDefault(); }
        });
    }
    if (!active) {
        if (document.activeElement === field) field.blur();
        field.style.display = "none";
        return;
    }
    var r = canvas.getBoundingClientRect(), sx = r.width / canvas.width, sy = r.height / canvas.height;
    field.style.left = (r.left + x * sx) + "px";
    field.style.top = (r.top + y * sy) + "px";
    field.style.width = Math.max(1, w * sx) + "px";
    field.style.height = Math.max(1, h * sy) + "px";
    field.style.display = "block";
    field.value = "";
    field.focus({ preventScroll: true });
});

EM_JS(int, frostel_text_field_has_focus, (), {
    var field = document.getElementById("frostel-text");
    return field && document.activeElement === field ? 1 : 0;
});

// The tab hidden or shown: told to the window at once, not at the next frame, since a
// hidden tab gets no frames (its sound must stop now, and a tab hidden and shown between
// two frames has still been away).
std::function<void(bool hidden)> g_visibility;

// Pointer events (html5.h of this Emscripten has none): one path for a finger, a pen and
// the mouse, fractional positions, and the pointer captured so its end is never lost. A
// preventDefault on pointerdown also keeps the browser from making up mouse events.
EM_JS(void, frostel_listen_to_pointers, (), {
    var canvas = Module.canvas;
    var send = function(phase, e) {
        var r = canvas.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0) return;
        Module._frostel_pointer(phase, e.pointerId, (e.clientX - r.left) * canvas.width / r.width,
                                (e.clientY - r.top) * canvas.height / r.height);
    };
    canvas.addEventListener("pointerdown", function(e) {
        if (e.pointerType === "mouse" && e.button !== 0) return;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        send(0, e);
        e.preventDefault();
    });
    canvas.addEventListener("pointermove", function(e) { send(1, e); e.preventDefault(); });
    canvas.addEventListener("pointerup", function(e) { send(2, e); e.preventDefault(); });
    canvas.addEventListener("pointercancel", function(e) { send(3, e); });
    canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });
    // A wheel or a two-finger scroll: pixels, lines or pages by the browser's delta mode,
    // counted in a mouse's notches (about 100 pixels or 3 lines each).
    canvas.addEventListener("wheel", function(e) {
        var r = canvas.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0) return;
        var notches = e.deltaMode === 0 ? e.deltaY / 100 : e.deltaMode === 1 ? e.deltaY / 3 : e.deltaY;
        Module._frostel_wheel((e.clientX - r.left) * canvas.width / r.width,
                              (e.clientY - r.top) * canvas.height / r.height, -notches);
        e.preventDefault();
    }, { passive: false });
});

KeyCode keyCodeOf(const std::string& key)
{
    if (key == "Escape" || key == "Backspace" || key == "GoBack" || key == "BrowserBack") return KeyCode::KEY_BACK;
    if (key == "Enter") return KeyCode::KEY_ENTER;
    if (key == " ") return KeyCode::KEY_SPACE;
    if (key == "Tab") return KeyCode::KEY_TAB;
    if (key == "BackTab") return KeyCode::KEY_BACK_TAB;
    if (key == "ArrowUp") return KeyCode::KEY_UP_ARROW;
    if (key == "ArrowDown") return KeyCode::KEY_DOWN_ARROW;
    if (key == "ArrowLeft") return KeyCode::KEY_LEFT_ARROW;
    if (key == "ArrowRight") return KeyCode::KEY_RIGHT_ARROW;
    if (key.size() == 1) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (c - 'a'));
    }
    return KeyCode::KEY_NONE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    // Shift+Tab moves the focus back, as on the desktop.
    const std::string key = (std::string(e->key) == "Tab" && e->shiftKey) ? "BackTab" : std::string(e->key);
    // The browser's own keys (with Ctrl, Alt or Meta, F5, F11) stay the browser's; the game
    // takes the back keys, Enter, Space, Tab and the arrows (which move its focus) and
    // characters (letters, and a name's characters).
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    const bool character = utf8::decode(key).size() == 1;
    // While the page's text field has the focus, what is typed is its own (it hands it over).
    if ((character || key == "Backspace" || key == "Process") && frostel_text_field_has_focus()) return EM_FALSE;
    if (!character && keyCodeOf(key) == KeyCode::KEY_NONE) return EM_FALSE;
    if (e->repeat && key != "Backspace") return EM_TRUE;
    g_keys.push_back(KeyEvent{type == EMSCRIPTEN_EVENT_KEYDOWN, key});
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    if (g_visibility) g_visibility(e->hidden);
    return EM_FALSE;
}

EM_JS(void, frostel_print_base64_line, (const char* prefix, const unsigned char* data, int size), {
    var bin = "";
    for (var i = 0; i < size; i += 0x8000)
        bin += String.fromCharCode.apply(null, HEAPU8.subarray(data + i, data + Math.min(size, i + 0x8000)));
    console.log(UTF8ToString(prefix) + btoa(bin));
});

// The frame just drawn as a PNG on one console line; the harness writes the file.
bool printScreenshot(const GlRenderer& renderer, const std::string& path)
{
    int w = 0, h = 0;
    std::vector<uint8_t> rows = renderer.readPixels(w, h);
    std::vector<unsigned char> png;
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<unsigned char>*>(context);
            out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &png, w, h, 4, rows.data(), w * 4);
    if (!ok || png.empty()) return false;
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char& c : name)
        if (c == ' ') c = '_';
    frostel_print_base64_line(("FROSTEL-SCREENSHOT " + name + " ").c_str(), png.data(), static_cast<int>(png.size()));
    return true;
}

// What each animation frame of the window cost the game (events, update, drawing), in ms,
// kept for whoever measures the page (the last minute's worth).
std::deque<double> g_frameCosts;
void noteFrameCost(double ms)
{
    g_frameCosts.push_back(ms);
    if (g_frameCosts.size() > 60 * 60) g_frameCosts.pop_front();
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE g_context = 0;

// The canvas's WebGL context, made once; false (logged) where the browser gives none.
bool makeContext()
{
    if (g_context > 0) return true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    g_context = emscripten_webgl_create_context("#canvas", &attributes);
    if (g_context <= 0) {
        log("window: this browser gives the page no WebGL; the game cannot draw here");
        return false;
    }
    emscripten_webgl_make_context_current(g_context);
    return true;
}

void fitToCanvas(GlRenderer& renderer)
{
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    renderer.setOutputSize(w, h);
    // The canvas's buffer is in the screen's pixels: the art and text are made for them.
    auto& director = Director::getInstance();
    if (renderer.pixelsPerPoint() != director.getPixelsPerPoint()) director.setPixelsPerPoint(renderer.pixelsPerPoint());
}

// The canvas's WebGL renderer, fitted and given to the director; null when WebGL fails.
std::unique_ptr<GlRenderer> openRenderer(bool drawEachFrame)
{
    if (!makeContext()) return nullptr;
    auto& director = Director::getInstance();
    auto renderer = std::make_unique<GlRenderer>(director.getDesignResolutionSize());
    if (!renderer->ok()) return nullptr;
    fitToCanvas(*renderer);
    director.setRenderer(renderer.get());
    director.setDrawEachFrame(drawEachFrame);
    return renderer;
}

// --- the window ---------------------------------------------------------------------------

class WebWindow : public GameWindow {
public:
    WebWindow()
    {
        m_renderer = openRenderer(true);
        if (!m_renderer) return;
        addPixelsInspector();
        frostel_listen_to_pointers();
        TextInput::setPlatformHook([this](bool active, const Rect& area) {
            const Vec2 topLeft = m_renderer->toPixels(Vec2(area.getMinX(), area.getMaxY()));
            const Vec2 bottomRight = m_renderer->toPixels(Vec2(area.getMaxX(), area.getMinY()));
            frostel_text_field(active ? 1 : 0, topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
        });
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKey);
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
        m_audioOpen = WebAudio::open();
        if (m_audioOpen) {
            auto audio = std::make_unique<WebAudio>();
            m_audio = audio.get();
            AudioEngine::setBackend(std::move(audio));
        } else {
            AudioEngine::useSilentBackend();
        }
    }
    ~WebWindow() override
    {
        g_visibility = nullptr;
        TextInput::setPlatformHook(nullptr);
        auto& director = Director::getInstance();
        if (director.getRenderer() == m_renderer.get()) director.setRenderer(nullptr);
        if (m_audioOpen) {
            AudioEngine::useSilentBackend();
            WebAudio::close();
        }
    }

    bool ok() const override { return m_renderer != nullptr; }

    bool pumpEvents(Application& app) override
    {
        fitToCanvas(*m_renderer);
        if (!g_visibility) g_visibility = [this, &app](bool hidden) { setBackground(hidden, app); };
        while (!g_pointers.empty()) {
            const PointerEvent e = g_pointers.front();
            g_pointers.pop_front();
            handlePointer(e);
        }
        while (!g_keys.empty()) {
            const KeyEvent e = g_keys.front();
            g_keys.pop_front();
            handleKey(e);
        }
        while (!g_texts.empty()) {
            const TextEvent e = g_texts.front();
            g_texts.pop_front();
            if (e.kind == TextEvent::Commit) TextInput::commit(e.text);
            else if (e.kind == TextEvent::Compose) TextInput::compose(e.text);
            else TextInput::backspace();
        }
        if (m_audio) m_audio->poll();
        return !m_closed;
    }

    void present() override
    {
        // The browser shows the canvas once the animation frame's callback returns.
        if (!m_presentedOnce) {
            m_presentedOnce = true;
            const double ms = emscripten_get_now();
            log("window: first frame shown %.0f ms after the start", ms);
            std::printf("FROSTEL-FIRST-FRAME %.1f\n", ms);
        }
    }

    bool saveScreenshot(const std::string& path) override
    {
        Director::getInstance().drawScene();
        return printScreenshot(*m_renderer, path);
    }

    bool isInBackground() const override { return m_background; }
    void setBackground(bool background, Application& app) override
    {
        m_away = background;
        updateBackground(app);
    }
    void setVideoPlaying(bool playing, Application& app) override
    {
        m_videoPlaying = playing;
        updateBackground(app);
    }

    void tap(Vec2 point, Application&) override
    {
        const Vec2 pixels = m_renderer->toPixels(point);
        handlePointer(PointerEvent{0, kScriptPointer, pixels.x, pixels.y});
        handlePointer(PointerEvent{2, kScriptPointer, pixels.x, pixels.y});
    }
    void pressKey(KeyCode code, Application&) override
    {
        std::string key;
        if (code == KeyCode::KEY_BACK) key = "Escape";
        else if (code == KeyCode::KEY_ENTER) key = "Enter";
        else if (code >= KeyCode::KEY_A && code <= KeyCode::KEY_Z)
            key = std::string(1, static_cast<char>('a' + (static_cast<int>(code) - static_cast<int>(KeyCode::KEY_A))));
        if (key.empty()) return;
        handleKey(KeyEvent{true, key});
        handleKey(KeyEvent{false, key});
    }
    void requestClose() override { m_closed = true; }

    // The browser calls a frame at each of its animation frames; when the game ends the
    // page says so on the console, once the saves are in the browser's storage.
    void runFrames(std::function<bool()> pass) override
    {
        static std::function<bool()> s_pass;
        s_pass = std::move(pass);
        emscripten_set_main_loop(
            [] {
                const double start = emscripten_get_now();
                const bool going = s_pass();
                noteFrameCost(emscripten_get_now() - start);
                if (going) return;
                emscripten_cancel_main_loop();
                EM_ASM(Module.frostelEnd(0));
            },
            0, 1);
    }
    bool pacesFrames() const override { return true; }

private:
    static constexpr int kScriptPointer = -1000;
    // How far a wheel's notch scrolls a list, as on the desktop.
    static constexpr float kWheelPoints = 60.0f;

    void updateBackground(Application& app)
    {
        const bool background = m_away || m_videoPlaying;
        if (background == m_background) return;
        m_background = background;
        if (background) {
            Director::getInstance().getEventDispatcher()->cancelTouch();
            m_touching = false;
            app.applicationDidEnterBackground();
        } else {
            app.applicationWillEnterForeground();
        }
    }

    // The engine has one touch, as a phone's one-by-one listeners see it: the first finger
    // down is the touch until it lifts; fingers that land meanwhile are not heard.
    void handlePointer(const PointerEvent& e)
    {
        auto* events = Director::getInstance().getEventDispatcher();
        const Vec2 at = m_renderer->toDesign(e.x, e.y);
        if (e.phase == 4) {
            if (m_background) return;
            auto* focus = Director::getInstance().getFocus();
            focus->pointerUsed();
            focus->scrollAt(at, e.wheelNotches * kWheelPoints);
            return;
        }
        if (e.phase == 0) {
            if (m_touching || m_background) return;
            m_touching = true;
            m_touchId = e.id;
            events->dispatchTouch(EventDispatcher::TouchPhase::Began, at);
            return;
        }
        if (!m_touching || e.id != m_touchId) return;
        if (e.phase == 1) {
            events->dispatchTouch(EventDispatcher::TouchPhase::Moved, at);
            return;
        }
        m_touching = false;
        events->dispatchTouch(e.phase == 2 ? EventDispatcher::TouchPhase::Ended : EventDispatcher::TouchPhase::Cancelled, at);
    }

    void handleKey(const KeyEvent& e)
    {
        auto* events = Director::getInstance().getEventDispatcher();
        // A field that has the keyboard takes the characters typed, Backspace and Enter.
        if (TextInput::isActive()) {
            if (e.key == "Backspace") {
                if (e.down) TextInput::backspace();
                return;
            }
            if (e.key == "Enter") {
                if (e.down) TextInput::submit();
                return;
            }
            if (e.key != "Escape" && utf8::decode(e.key).size() == 1) {
                if (e.down && static_cast<unsigned char>(e.key[0]) >= 0x20) TextInput::commit(e.key);
                return;
            }
        }
        const KeyCode code = keyCodeOf(e.key);
        if (code != KeyCode::KEY_NONE) events->dispatchKey(code, e.down);
    }

    std::unique_ptr<GlRenderer> m_renderer;
    WebAudio* m_audio = nullptr;
    bool m_audioOpen = false;
    bool m_presentedOnce = false;
    bool m_closed = false;
    bool m_background = false, m_away = false, m_videoPlaying = false;
    bool m_touching = false;
    int m_touchId = 0;
};

// --- the screen in memory -----------------------------------------------------------------

class WebOffscreen : public Offscreen {
public:
    WebOffscreen()
    {
        m_renderer = openRenderer(false);
        if (!m_renderer) return;
        AudioEngine::useSilentBackend();
        Clock::setStepped(true);
    }
    ~WebOffscreen() override
    {
        auto& director = Director::getInstance();
        if (director.getRenderer() == m_renderer.get()) director.setRenderer(nullptr);
        Clock::setStepped(false);
    }
    bool ok() const override { return m_renderer != nullptr; }
    bool saveScreenshot(const std::string& path) override
    {
        fitToCanvas(*m_renderer);
        Director::getInstance().drawScene();
        return printScreenshot(*m_renderer, path);
    }
    // One console line (the dump is compact JSON, with no line break in it); the file's
    // name is the script's own business on the desktop and has no place in a page.
    bool writeResult(const std::string&, const std::string& text) override
    {
        std::fputs("FROSTEL-DUMP ", stdout);
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return true;
    }

private:
    std::unique_ptr<GlRenderer> m_renderer;
};

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void frostel_pointer(int phase, int id, float x, float y)
{
    g_pointers.push_back(PointerEvent{phase, id, x, y});
}

extern "C" EMSCRIPTEN_KEEPALIVE void frostel_wheel(float x, float y, float notches)
{
    g_pointers.push_back(PointerEvent{4, 0, x, y, notches});
}

extern "C" EMSCRIPTEN_KEEPALIVE void frostel_text_commit(const char* text) { g_texts.push_back(TextEvent{TextEvent::Commit, text}); }
extern "C" EMSCRIPTEN_KEEPALIVE void frostel_text_compose(const char* text) { g_texts.push_back(TextEvent{TextEvent::Compose, text}); }
extern "C" EMSCRIPTEN_KEEPALIVE void frostel_text_backspace() { g_texts.push_back(TextEvent{TextEvent::Backspace, ""}); }

// The game's state as a script's dump writes it, for a test driving the page by its events.
extern "C" EMSCRIPTEN_KEEPALIVE const char* frostel_dump()
{
    static std::string state;
    state = dumpState();
    return state.c_str();
}

// The frames' costs noted since the last call, as a JSON array of milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE const char* frostel_frame_costs()
{
    static std::string text;
    text = "[";
    char number[32];
    for (size_t i = 0; i < g_frameCosts.size(); ++i) {
        std::snprintf(number, sizeof number, "%s%.3f", i ? "," : "", g_frameCosts[i]);
        text += number;
    }
    text += "]";
    g_frameCosts.clear();
    return text.c_str();
}

std::unique_ptr<GameWindow> openWindow(const WindowOptions&) { return std::make_unique<WebWindow>(); }

std::unique_ptr<Offscreen> openOffscreen(Size) { return std::make_unique<WebOffscreen>(); }

// Saves live in the page's memory and reach the browser's storage (IndexedDB) by a sync,
// asked for after each one; the page runs one sync at a time and a save is written whole
// (a temporary file renamed over it) before the sync sees it.
void fileSaved(const std::string&) { EM_ASM(if (Module.frostelSync) Module.frostelSync();); }

} // namespace engine::backend
