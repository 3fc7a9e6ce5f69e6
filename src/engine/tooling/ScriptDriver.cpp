/*
 * Runs test scripts against the game, one command per line. runFile loads the text, runText splits
 * it into lines, and runCommand carries each out, stopping the script with a logged line number on
 * failure. A driver works either on a screen (m_screen) or headless (m_headless), as its
 * constructor chose; with a screen, input goes through it, and headless it goes straight to the
 * dispatcher, the focus and the director. Of the built-in commands, wait and until move the game
 * on through stepFrames.
 */
#include "engine/tooling/ScriptDriver.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/TextInput.h"
#include "engine/services/TextureCache.h"
#include "engine/tooling/Inspectors.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/focus/Focus.h"
#include "engine/tooling/SceneDump.h"
#include "engine/tooling/ScriptCommands.h"
#include "engine/tooling/StateProbe.h"
#include "engine/backend/Screens.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

// Words part at any white space, so the carriage return of a Windows line end vanishes too. A #
// ends the line only where it starts a word: "a#b" stays one word. Blank and comment lines give an
// empty list.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        if (w[0] == '#') break;
        words.push_back(w);
    }
    return words;
}

namespace {

// The whole word has to be a number: "12px" stops at the p and is refused, as are "nan", "inf" and
// values too big for a float, such as 1e99. `out` is written even on failure.
bool parseNumber(const std::string& text, float& out)
{
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && *end == 0 && std::isfinite(out);
}

// The first visible node of that name, in drawing order.
Node* findVisible(Node* node, const std::string& name)
{
    // A hidden node hides everything below it. The starting node's own name is never compared.
    if (!node->isVisible()) return nullptr;
    for (Node* child : node->getChildren()) {
        // A child is tested before its descendants, and its whole subtree before its next sibling,
        // so a parent wins over a child of the same name.
        if (child->getName() == name && child->isVisible()) return child;
        if (Node* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

// Seconds of the game's time: from 0 to a day.
bool parseSeconds(const std::string& text, float& seconds)
{
    return parseNumber(text, seconds) && seconds >= 0 && seconds <= ScriptDriver::kMaxWaitSeconds;
}

// Used by both runCommand and checkText, so a line refused in the check gets the same message as
// in a run.
bool parseWait(const std::vector<std::string>& words, float& seconds, std::string& error)
{
    if (words.size() == 2 && parseSeconds(words[1], seconds)) return true;
    error = "wait takes SECONDS from 0 to 86400 (a day)";
    return false;
}

// until SECTION.KEY VALUE [SECONDS]
struct Until {
    // `seconds` keeps its default when the script leaves the limit out.
    std::string path, expected;
    float seconds = ScriptDriver::kDefaultUntilSeconds;
};

bool parseUntil(const std::vector<std::string>& words, Until& until, std::string& error)
{
    const size_t n = words.size();
    // The word count is tested first, so words[1] and words[3] exist when they are read; with
    // three words the seconds are not parsed at all.
    if ((n == 3 || n == 4) && words[1].find('.') != std::string::npos && (n == 3 || parseSeconds(words[3], until.seconds))) {
        until.path = words[1];
        until.expected = words[2];
        return true;
    }
    error = "until takes SECTION.KEY VALUE [SECONDS], SECONDS from 0 to 86400 (a day)";
    return false;
}

// %g leaves out needless zeros: 10 prints as "10" and 0.5 as "0.5".
std::string secondsText(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
    return text;
}

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

// The dump's "pixels": output pixels per design point, the pixel set the images are drawn
// from and the one loading for a new size ("" when none is), for scripts that resize.
void addPixelsInspector()
{
    // The values are fetched when a dump is written, not here. Registering under the same name
    // again just replaces the inspector, so more than one driver may do it.
    Inspectors::add("pixels", [](JsonWriter& out) {
        out.StartObject();
        out.Key("perPoint");
        out.Double(Director::getInstance().getPixelsPerPoint());
        out.Key("set");
        out.String(TextureCache::getInstance().pixelSet());
        out.Key("loading");
        out.String(TextureCache::getInstance().loadingPixelSet());
        out.EndObject();
    });
}

ScriptDriver::ScriptDriver(Application& app, backend::Offscreen& headless) : m_app(app), m_headless(&headless)
{
    addPixelsInspector();
}

ScriptDriver::ScriptDriver(Application& app, ScriptScreen& screen) : m_app(app), m_screen(&screen) { addPixelsInspector(); }

// A screen is given a duration, at 60 frames to the second: 90 frames are 1.5 s. Headless, the
// frames are stepped here one by one, as fast as they compute.
void ScriptDriver::stepFrames(int frames)
{
    if (m_screen) {
        m_screen->run(frames / 60.0);
        return;
    }
    auto& director = Director::getInstance();
    // Both conditions are tested before each frame, so a long wait ends early once the game is
    // ending or an interrupt has come in.
    for (int i = 0; i < frames && !director.isEnding() && !interrupted(); ++i) {
        if (m_beforeFrame) m_beforeFrame();
        director.stepFrame(kFrame);
        if (m_afterFrame) m_afterFrame();
    }
}

// Returns false with `error` filled when the command cannot be carried out; an empty line succeeds
// and does nothing. The form `return error = "...", false` sets the message and then returns
// false.
bool ScriptDriver::runCommand(const std::vector<std::string>& words, std::string& error)
{
    if (words.empty()) return true;
    const std::string& cmd = words[0];
    const size_t n = words.size();
    auto& director = Director::getInstance();
    auto* events = director.getEventDispatcher();
    if (cmd == "wait") {
        float seconds;
        if (!parseWait(words, seconds, error)) return false;
        // Rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20, while 0.005 s is 0.3 and
        // runs none. A full day is 5184000 frames, which fits an int.
        stepFrames(static_cast<int>(std::lround(seconds * 60.0f)));
        return true;
    }
    if (cmd == "until") {
        // Runs frames until a value of the dump is the one asked for: a script waits for
        // what the game shows (the results' buttons have arrived), not a guess of how long.
        Until until;
        if (!parseUntil(words, until, error)) return false;
        const long limit = std::lround(until.seconds * 60.0f);
        // The value is read before a frame is run, so one that already matches costs no time and a
        // limit of 0 still looks once. With 1 s there are up to 61 looks and 60 frames.
        for (long frame = 0;; ++frame) {
            const std::optional<StateValue> value = readStateValue(until.path);
            // A value that is not in the dump yet is no error; the loop goes on waiting for it
            // until the time is up.
            if (value && value->matches(until.expected)) return true;
            // An interruption, or a window closed, is told by the caller, as after a wait.
            if (interrupted() || (m_screen && !m_screen->isOpen())) return true;
            if (frame >= limit || director.isEnding()) {
                error = "until " + until.path + " " + until.expected + ": " +
                        (value ? "still " + value->shown() : std::string("the dump has no such value")) + " after " +
                        secondsText(until.seconds) + " s";
                return false;
            }
            stepFrames(1);
        }
    }
    if (cmd == "tap") {
        float x, y;
        if (n != 3 || !parseNumber(words[1], x) || !parseNumber(words[2], y)) return error = "tap takes X Y", false;
        if (m_screen)
            m_screen->tap(Vec2(x, y));
        else
            events->tap(Vec2(x, y));
        return true;
    }
    if (cmd == "press") {
        if (n != 2) return error = "press takes a node name", false;
        Scene* scene = director.getRunningScene();
        // Without a running scene this ends in the same message as a name that is not found.
        Node* node = scene ? findVisible(scene, words[1]) : nullptr;
        if (!node) return error = "no visible node named " + words[1], false;
        // The press is sent as a tap on the middle of the node's world box, not as a call on the
        // node, so it takes the path of a player's tap.
        Rect box = node->getWorldBoundingBox();
        if (m_screen)
            m_screen->tap(Vec2(box.getMidX(), box.getMidY()));
        else
            events->tap(Vec2(box.getMidX(), box.getMidY()));
        return true;
    }
    if (cmd == "key") {
        static const std::pair<const char*, KeyCode> keys[] = {
            {"back", KeyCode::KEY_BACK},          {"z", KeyCode::KEY_Z},
            {"x", KeyCode::KEY_X},                {"c", KeyCode::KEY_C},
            {"v", KeyCode::KEY_V},                {"up", KeyCode::KEY_UP_ARROW},
            {"down", KeyCode::KEY_DOWN_ARROW},    {"left", KeyCode::KEY_LEFT_ARROW},
            {"right", KeyCode::KEY_RIGHT_ARROW},  {"tab", KeyCode::KEY_TAB},
            {"backtab", KeyCode::KEY_BACK_TAB},   {"space", KeyCode::KEY_SPACE}};
        // These two names are not in the table, so they must be handled before it is searched.
        // Headless, the key is pressed only if submit() reports that it did not take the return.
        if (n == 2 && (words[1] == "return" || words[1] == "enter")) {
            // Return belongs to a field that has the keyboard, as in the window.
            if (m_screen)
                m_screen->pressKey(KeyCode::KEY_ENTER);
            else if (!TextInput::submit())
                events->pressKey(KeyCode::KEY_ENTER);
            return true;
        }
        // When commit() returns false, the line falls through to the table and space is sent as a
        // key.
        if (n == 2 && words[1] == "space" && !m_screen && TextInput::commit(" ")) return true;  // typing
        if (n == 2)
            for (auto& [name, code] : keys)
                if (words[1] == name) {
                    if (m_screen)
                        m_screen->pressKey(code);
                    else
                        events->pressKey(code);
                    return true;
                }
        return error = "key takes back, return, enter, space, tab, backtab, up, down, left, right, z, x, c or v", false;
    }
    if (cmd == "pad") {
        // A simulated game controller, plugged in by the first `pad`: a press and release
        // of one of its buttons, as a real pad's go through the focus.
        static const std::pair<const char*, PadButton> buttons[] = {
            {"a", PadButton::A},       {"b", PadButton::B},     {"x", PadButton::X},
            {"y", PadButton::Y},       {"start", PadButton::Start}, {"up", PadButton::Up},
            {"down", PadButton::Down}, {"left", PadButton::Left},   {"right", PadButton::Right}};
        Focus* focus = director.getFocus();
        if (n == 2)
            for (auto& [name, button] : buttons)
                if (words[1] == name) {
                    // The flag keeps later `pad` lines from connecting the simulated pad again.
                    if (!m_padPlugged) {
                        focus->padConnected("simulated pad");
                        m_padPlugged = true;
                    }
                    // Press and release follow each other with no frame between, so a script
                    // cannot hold a button down this way.
                    focus->handlePad(button, true);
                    focus->handlePad(button, false);
                    return true;
                }
        return error = "pad takes a, b, x, y, start, up, down, left or right", false;
    }
    if (cmd == "type") {
        if (n < 2) return error = "type takes the text to type", false;
        std::string text = words[1];
        // The words are joined by single spaces, so `type a   b` commits "a b", and a word that
        // starts with # is lost with the rest of its line.
        for (size_t i = 2; i < n; ++i) text += " " + words[i];
        if (!TextInput::commit(text)) return error = "no text field has the keyboard", false;
        return true;
    }
    if (cmd == "compose") {
        // What an input method shows while it builds a character (Korean, Japanese), as the
        // window hands it over; `compose` alone ends the composition without a commit.
        std::string text = n > 1 ? words[1] : std::string();
        for (size_t i = 2; i < n; ++i) text += " " + words[i];
        if (!TextInput::compose(text)) return error = "no text field has the keyboard", false;
        return true;
    }
    if (cmd == "screenshot") {
        if (n != 2) return error = "screenshot takes FILE.png", false;
        const bool saved = m_screen ? m_screen->saveScreenshot(words[1]) : m_headless->saveScreenshot(words[1]);
        if (!saved) return error = "cannot write " + words[1], false;
        return true;
    }
    if (cmd == "dump") {
        if (n != 2) return error = "dump takes FILE.json", false;
        const std::string state = dumpState();
        // Headless, the file goes out through the offscreen backend; with a screen it is written
        // directly.
        if (!(m_headless ? m_headless->writeResult(words[1], state) : writeText(words[1], state)))
            return error = "cannot write " + words[1], false;
        return true;
    }
    if (cmd == "background" && n == 1) {
        if (m_screen) {
            m_screen->setBackground(true);
            return true;
        }
        // Headless, nothing else stands between script and game, so the touch is cancelled here
        // before the application is told it goes to the background.
        events->cancelTouch();
        m_app.applicationDidEnterBackground();
        return true;
    }
    if (cmd == "foreground" && n == 1) {
        if (m_screen)
            m_screen->setBackground(false);
        else
            m_app.applicationWillEnterForeground();
        return true;
    }
    if (cmd == "close" && n == 1) {
        // The window closed as the player closes it: the program ends the way it does then.
        if (m_screen)
            m_screen->close();
        else
            director.end();
        // Makes runText stop after this line, before any later command meets a game that is
        // closing.
        m_quit = true;
        return true;
    }
    if (cmd == "resize") {
        // The window (headless: the picture) takes another size, as a player's drag of its
        // corner: the game goes on where it is, in the art and text made for the new size.
        float w, h;
        // The limits are checked while the sizes are still floats, so the casts to int below lose
        // nothing: 800.5 is refused, not cut to 800.
        if (n != 3 || !parseNumber(words[1], w) || !parseNumber(words[2], h) || w != std::floor(w) || h != std::floor(h) ||
            w < 90 || h < 160 || w > 16384 || h > 16384)
            return error = "resize takes WIDTH HEIGHT in whole pixels, as --window does (90 160 to 16384 16384)", false;
        if (m_screen)
            m_screen->resize(static_cast<int>(w), static_cast<int>(h));
        else if (!m_headless->resize(Size(w, h)))
            return error = "no picture of that size can be made", false;
        return true;
    }
    // Ends the script alone; unlike `close`, it neither closes the screen nor ends the director.
    if (cmd == "quit" && n == 1) {
        m_quit = true;
        return true;
    }
    // Searched last, so a built-in command wins over a game command of the same name. A built-in
    // that takes no words, such as `quit`, falls through to here when given some. The name itself
    // is not passed on.
    if (const ScriptCommand* game = ScriptCommands::find(cmd)) {
        std::vector<std::string> args(words.begin() + 1, words.end());
        return (*game)(args, error);
    }
    error = "unknown command " + cmd;
    return false;
}

// Looks only at the form of wait and until lines and runs nothing, so a bad time can be found
// before the script starts. Other mistakes come up when their line is run. It stops at the first
// error, given as name:line.
bool ScriptDriver::checkText(const std::string& text, const std::string& name, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        std::string wrong;
        float seconds;
        Until until;
        if ((words[0] == "wait" && !parseWait(words, seconds, wrong)) ||
            (words[0] == "until" && !parseUntil(words, until, wrong))) {
            error = name + ":" + std::to_string(number) + ": " + wrong;
            return false;
        }
    }
    return true;
}

// Returns 0 when the script ran through or ended early by design, 1 when a line failed, and 128
// plus the interrupt's number when interrupted, so 2 gives 130, as shells do for signals.
int ScriptDriver::runText(const std::string& text, const std::string& name)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        if (!runCommand(splitWords(line), error)) {
            log("%s:%d: %s", name.c_str(), number, error.c_str());
            return 1;
        }
        // Has to be asked after each command, because wait and until return true when an interrupt
        // cuts them short.
        if (interrupted()) {
            log("%s:%d: interrupted", name.c_str(), number);
            return 128 + *m_interrupt;
        }
        // A quit, an ending game or a closed window is no failure: the remaining lines are skipped
        // and the result is 0.
        if (m_quit || Director::getInstance().isEnding() || (m_screen && !m_screen->isOpen())) break;
    }
    return 0;
}

// An unreadable file gives 1, the same result as a failed line. The path doubles as the name in
// messages.
int ScriptDriver::runFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("script: cannot read %s", path.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return runText(text.str(), path);
}

} // namespace engine
