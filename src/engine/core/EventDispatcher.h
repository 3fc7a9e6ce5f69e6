#pragma once
// Routes input to listeners tied to nodes. What is drawn on top is asked first; a listener
// claims a touch in its began handler, and a swallowing claim stops it there. A node that
// is hidden (or under a hidden parent) or scaled to nothing (a transform that cannot be
// inverted, its own or an ancestor's) is not asked. Listeners follow their node's life:
// quiet while it is off the scene, gone with it. A scene change asked for by a handler
// waits until the dispatch in progress has returned (see Director::replaceScene).
#include "engine/core/Event.h"

#include <memory>
#include <vector>

namespace engine {

class EventDispatcher {
public:
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    void addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node);
    void removeEventListener(const std::shared_ptr<EventListener>& listener);
    void removeEventListenersForTarget(Node* node);
    // A listener that claims every touch beginning anywhere while `node` is in the scene and
    // does nothing with it: an overlay's way of keeping what lies below it still. Swallowing
    // by default; one that does not swallow still lets listeners below hear the touch.
    std::shared_ptr<EventListenerTouchOneByOne> addTouchBlocker(Node* node, bool swallow = true);

    // `location` in design points. Returns true when a listener claimed the touch.
    bool dispatchTouch(TouchPhase phase, Vec2 location);
    // Keys go to the focus first (engine/focus/Focus.h): the arrows and Tab move it and
    // are not heard further; Return, Enter and Space press the focused node. A key held
    // down repeats (`repeat`) only for the focus: listeners hear one press and one release.
    void dispatchKey(KeyCode code, bool pressed, bool repeat = false);
    // The node whose listener a touch beginning at `point` would reach first: a widget
    // there, or an overlay that takes every touch; null when nothing would.
    Node* touchTargetAt(Vec2 point) const;
    // A whole tap (began, then ended at the same point) and a whole key press, as scripts
    // and tests give them.
    void tap(Vec2 location);
    void pressKey(KeyCode code);
    // Ends the touch in progress for every claimant (used when the app leaves the screen).
    void cancelTouch();
    // True while handlers of an event are being called.
    bool isDispatching() const { return m_dispatching > 0; }

    void clear();

private:
    std::vector<std::shared_ptr<EventListener>> listenersInOrder() const;
    void compact();

    std::vector<std::shared_ptr<EventListener>> m_listeners;
    std::vector<std::shared_ptr<EventListenerTouchOneByOne>> m_claimed;
    Touch m_touch;
    bool m_touchActive = false;
    int m_dispatching = 0;
};

} // namespace engine
