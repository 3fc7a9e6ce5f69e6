#pragma once
// Input as the game sees it: one touch at a time (the mouse on the desktop) in design
// points, and keys with the game's key codes.
#include "engine/core/Types.h"

#include <functional>
#include <memory>

namespace engine {

class Node;

class Touch {
public:
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }
    void setTouchInfo(int id, Vec2 location, bool starting)
    {
        m_id = id;
        m_previous = starting ? location : m_location;
        if (starting) m_start = location;
        m_location = location;
    }

private:
    int m_id = 0;
    Vec2 m_location, m_previous, m_start;
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : m_type(type) {}
    Type getType() const { return m_type; }
    Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* node) { m_currentTarget = node; }

private:
    Type m_type;
    Node* m_currentTarget = nullptr;
};

enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_ESCAPE = 6,
    // Keys that walk and press the focus (see engine/focus/Focus.h). Shift+Tab comes as
    // its own code, so a listener never has to track Shift.
    KEY_TAB = 8,
    KEY_BACK_TAB = 9,
    KEY_LEFT_ARROW = 26,
    KEY_RIGHT_ARROW = 27,
    KEY_UP_ARROW = 28,
    KEY_DOWN_ARROW = 29,
    KEY_ENTER = 35,
    KEY_SPACE = 59,
    KEY_A = 124, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
};

class EventListener {
public:
    virtual ~EventListener() = default;
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

private:
    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_removed = false;
    friend class EventDispatcher;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static std::shared_ptr<EventListenerTouchOneByOne> create() { return std::make_shared<EventListenerTouchOneByOne>(); }
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }

    // Returning true claims the touch: the listener then gets its moves and its end.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool m_swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static std::shared_ptr<EventListenerKeyboard> create() { return std::make_shared<EventListenerKeyboard>(); }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

} // namespace engine
