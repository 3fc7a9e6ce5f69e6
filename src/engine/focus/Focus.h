#pragma once
// Play without a pointer. Each screen, and each pop-up or panel opened above it, owns a
// focus scope: an ordered set of focusable nodes (buttons, fields, list items) and the
// one it focuses first. The top-most open scope has the focus; a scope opened above it
// takes the focus while it is open, and when it closes the scope below gets it back where
// it was. The arrow keys move the focus to the nearest node in their direction, Tab and
// Shift+Tab walk the order, Return, Enter and Space press the focused node exactly as a
// finger would: a touch begins on its centre with the key and ends with its release, so
// it zooms, clicks and runs the handler a tap runs. A game controller does the same.
//
// The focus mark (a soft gold ring around the focused node, drawn above everything)
// shows once a key or a pad has been used and hides again when the mouse or a touch is
// used, so pointer play looks as it always did.
#include "engine/core/Event.h"
#include "engine/core/NodeHandle.h"
#include "engine/core/Types.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderer;
class SpriteFrame;

// The device the player used last.
enum class InputDevice { Pointer, Keyboard, Pad };
const char* inputDeviceName(InputDevice device);

// A game controller's buttons as the game reads them: the four face buttons by where they
// stand (South, East, West, North; A, B, X, Y on the usual pad), Start, and the four
// directions of the D-pad or the left stick.
enum class PadButton { A, B, X, Y, Start, Up, Down, Left, Right };
constexpr int kPadButtonCount = 9;
const char* padButtonName(PadButton button);

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

class FocusScope {
public:
    using Collector = std::function<void(std::vector<Node*>& out)>;

    // Appends a focusable node (Tab's order is the order of adding). Nodes that are
    // hidden, disabled, not touchable or gone are passed over until they come back.
    // `markAround`: draw the mark around that node instead (a big invisible tap area
    // marked by the text that names it); null for the node itself.
    void add(Node* node, Node* markAround = nullptr);
    // Focusables that change while the scope is open (a list rebuilt, buttons that come
    // and go): asked for each time, after the added ones.
    void setCollector(Collector collector) { m_collector = std::move(collector); }
    // The node focused when the scope gets the focus with none of its own; when it cannot
    // take the focus, the next one in order that can. The chooser, when set, is asked first.
    void setFirst(Node* node) { m_first = node; }
    void setFirstChooser(std::function<Node*()> chooser) { m_firstChooser = std::move(chooser); }
    // Nothing has the focus (and no mark shows) while the first cannot take it and the
    // player has not moved the focus: a screen that shows its first button only after a
    // show of its own marks nothing over the show.
    void setNothingBeforeFirst(bool wait) { m_nothingBeforeFirst = wait; }
    // A scope whose owner stays in the scene while closed (an emptied window) says when it
    // is open; by default it is open while its owner runs and is visible.
    void setOpenWhile(std::function<bool()> open) { m_openWhile = std::move(open); }
    // While this scope has the focus, a pad button stands for a key: the key's press and
    // release go to the key listeners instead of the button's usual meaning (a game's
    // present buttons answer to the face buttons).
    void mapPadButton(PadButton button, KeyCode key) { m_padKeys[static_cast<int>(button)] = key; }
    KeyCode padKey(PadButton button) const { return m_padKeys[static_cast<int>(button)]; }

    Node* owner() const { return m_owner.get(); }
    bool isOpen() const;
    // Every node that can take the focus now, in order.
    std::vector<Node*> candidates() const;
    // The focused node: the one the player moved to (or a screen gave the focus to), else
    // the first focus as it stands now.
    Node* focused();
    void focus(Node* node) { m_focused = node; }
    Node* markTargetOf(Node* node) const;

private:
    friend class Focus;
    NodeHandle<Node> m_owner;
    unsigned m_exitsAtOpen = 0;
    struct Entry {
        NodeHandle<Node> node, markAround;
    };
    std::vector<Entry> m_entries;
    Collector m_collector;
    NodeHandle<Node> m_first, m_focused;
    std::function<Node*()> m_firstChooser;
    std::function<bool()> m_openWhile;
    bool m_nothingBeforeFirst = false;
    std::array<KeyCode, kPadButtonCount> m_padKeys{};
};

class Focus {
public:
    Focus();
    ~Focus();

    // A new scope owned by `owner` (a layer or a panel): it lasts until the owner leaves
    // the scene. Opening one again for the same owner starts it afresh.
    FocusScope& openScope(Node* owner);
    // The scope owned by `owner`, or null.
    FocusScope* scopeOf(Node* owner);
    // The top-most open scope (in drawing order), or null.
    FocusScope* activeScope();
    // The node that has the focus now, or null.
    Node* focusedNode();

    InputDevice device() const { return m_device; }
    bool isMarkShown() const { return m_markShown; }
    // The mouse or a touch was used: the mark hides.
    void pointerUsed();

    // A key from the keyboard; true when the focus used it (the arrows and Tab).
    // Return, Enter and Space press the focused node and are still heard by listeners.
    bool handleKey(KeyCode code, bool pressed, bool repeat = false);
    // A pad button (real or simulated) pressed or released.
    void handlePad(PadButton button, bool pressed);
    // A pad came or went. A pad going away lets go of whatever it held (without
    // completing a tap), and one coming answers to nothing until it is pressed.
    void padConnected(const std::string& name);
    void padDisconnected(const std::string& name);
    int padCount() const { return m_pads; }
    // The mouse wheel or a two-finger scroll at a design point: scrolls the list view
    // that the point is over (when nothing above it takes the touch there). `dy` > 0
    // scrolls towards the top of the list.
    bool scrollAt(Vec2 point, float dy);

    void move(FocusMove direction);
    // Called once per frame drawn, after the scene.
    void drawMark(Renderer& renderer);
    // The mark's glow moves with the game's frames, not with the drawing: a frame drawn
    // twice (a screenshot, a comparison) shows the same mark.
    void advanceMark(float dt) { m_markTime += dt; }
    // The mark's rectangle in design points (empty when not shown).
    Rect markRect();

    // Forgets every scope and the device (tests, a fresh engine).
    void reset();

    // How far the mark's rectangle stands out from what it marks: the ring's bright line
    // runs 12 points in from the image's edge and is 6 wide, so it passes just outside.
    static constexpr float kMarkPadding = 16.0f;
    static constexpr const char* kMarkImage = "ui/focus_ring.png";

private:
    void useDevice(InputDevice device);
    void pressFocused();
    void releasePress(bool complete);
    void keyForPad(KeyCode key, bool pressed);
    void purge();
    void focusNode(FocusScope& scope, Node* node);
    void scrollIntoView(Node* node);
    // What the mark goes round now (the focused node, or what it is marked by), or null.
    Node* markTarget();

    std::vector<std::unique_ptr<FocusScope>> m_scopes;
    InputDevice m_device = InputDevice::Pointer;
    bool m_markShown = false;
    // A press given by a key or a pad button: the touch is held until its release.
    bool m_pressing = false;
    Vec2 m_pressPoint;
    KeyCode m_pressKey = KeyCode::KEY_NONE;
    int m_pressPad = -1;
    // Keys that pad buttons stand for, held down now (released when the pad goes).
    std::array<KeyCode, kPadButtonCount> m_heldPadKeys{};
    std::array<bool, kPadButtonCount> m_padDown{};
    int m_pads = 0;
    bool m_fromFocus = false;
    float m_markTime = 0;
    std::shared_ptr<SpriteFrame> m_markFrame;

public:
    // True while the focus itself gives a touch (so it does not count as the pointer).
    bool isGivingTouch() const { return m_fromFocus; }
};

// The engine's focus (Director::getFocus), and a new scope on it for `owner`: what each
// screen calls next to the set-up of its buttons.
Focus& focus();
FocusScope& openFocusScope(Node* owner);

} // namespace engine
