/*
 * Turns touches and keys into handler calls on listeners tied to scene nodes. A beginning touch
 * walks a snapshot of the running nodes' listeners, top-most first, and collects those that claim
 * it; moves, the end and a cancel then go to that claimed list alone. Handlers may remove
 * listeners or nodes while a pass runs, so removal only marks an entry, and the lists are tidied
 * once the count of nested dispatches is back to zero. The same moment lets the director carry out
 * a scene change that a handler asked for.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

void EventDispatcher::addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node)
{
    if (!listener || !node) return;
    listener->m_node = node;
    // A listener that was removed earlier still carries its mark; without this reset it would
    // never be called again.
    listener->m_removed = false;
    m_listeners.push_back(std::move(listener));
}

void EventDispatcher::removeEventListener(const std::shared_ptr<EventListener>& listener)
{
    if (!listener) return;
    listener->m_removed = true;
    compact();
}

std::shared_ptr<EventListenerTouchOneByOne> EventDispatcher::addTouchBlocker(Node* node, bool swallow)
{
    auto blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(swallow);
    // With no moved, ended or cancelled handler set, the claimed touch simply goes nowhere. A
    // swallowing listener higher up still stops the touch before it gets here.
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    addEventListenerWithSceneGraphPriority(blocker, node);
    return blocker;
}

void EventDispatcher::removeEventListenersForTarget(Node* node)
{
    for (auto& l : m_listeners)
        if (l->m_node == node) l->m_removed = true;
    for (auto& c : m_claimed)
        if (c->m_node == node) c->m_removed = true;
    compact();
}

// Erasing is put off during a dispatch, so the removal mark is what keeps a dropped listener quiet
// until then.
void EventDispatcher::compact()
{
    if (m_dispatching > 0) return; // the pass in progress skips removed ones; tidy after it
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(), [](auto& l) { return l->m_removed; }),
                      m_listeners.end());
    m_claimed.erase(std::remove_if(m_claimed.begin(), m_claimed.end(), [](auto& l) { return l->m_removed; }),
                    m_claimed.end());
}

std::vector<std::shared_ptr<EventListener>> EventDispatcher::listenersInOrder() const
{
    // Nodes may have been added or reordered since the last event, so the drawing order is
    // numbered afresh before sorting by it.
    Director::getInstance().updateGlobalOrder();
    std::vector<std::shared_ptr<EventListener>> ordered;
    for (auto& l : m_listeners)
        if (!l->m_removed && l->m_enabled && l->m_node && l->m_node->isRunning()) ordered.push_back(l);
    // Top-most first; listeners of one node in the order they were added.
    std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) {
        return a->m_node->getGlobalOrder() > b->m_node->getGlobalOrder();
    });
    return ordered;
}

bool EventDispatcher::dispatchTouch(TouchPhase phase, Vec2 location)
{
    ++m_dispatching;
    Event event(Event::Type::Touch);
    bool claimed = false;
    if (phase == TouchPhase::Began) {
        if (m_touchActive) {
            // A new touch while one is open (a lost release): end the old one first.
            --m_dispatching;
            // The count is lowered so that the cancel runs as a dispatch of its own. When no other
            // dispatch is open, it tidies the lists and applies a pending scene before the new
            // touch looks for listeners.
            cancelTouch();
            ++m_dispatching;
        }
        m_touch.setTouchInfo(0, location, true);
        m_touchActive = true;
        m_claimed.clear();
        // The order is fixed here: a listener added by a handler waits for the next touch, and the
        // snapshot's shared pointers keep a removed one alive until the loop ends.
        for (auto& l : listenersInOrder()) {
            auto touchListener = std::dynamic_pointer_cast<EventListenerTouchOneByOne>(l);
            if (!touchListener || !touchListener->onTouchBegan) continue;
            // An earlier handler may have changed the scene since the snapshot. The removal mark
            // must be tested first, because a destroyed node marks its listeners and m_node must
            // not be followed after that.
            if (l->m_removed || !l->m_node->isRunning() || !l->m_node->isVisibleInTree()) continue;
            // Scaled to nothing it is not drawn, so it is not there to be touched.
            if (!l->m_node->getNodeToWorldTransform().isInvertible()) continue;
            event.setCurrentTarget(l->m_node);
            if (touchListener->onTouchBegan(&m_touch, &event)) {
                m_claimed.push_back(touchListener);
                claimed = true;
                if (touchListener->isSwallowTouches()) break;
            }
        }
    } else if (m_touchActive) {
        m_touch.setTouchInfo(0, location, false);
        // Handlers may release claims or end the touch, which changes m_claimed, so the walk uses
        // a copy and looks each listener up in the real list before calling it.
        auto claimants = m_claimed;
        for (auto& l : claimants) {
            if (l->m_removed || std::find(m_claimed.begin(), m_claimed.end(), l) == m_claimed.end()) continue;
            event.setCurrentTarget(l->m_node);
            claimed = true;
            switch (phase) {
            case TouchPhase::Moved: if (l->onTouchMoved) l->onTouchMoved(&m_touch, &event); break;
            case TouchPhase::Ended: if (l->onTouchEnded) l->onTouchEnded(&m_touch, &event); break;
            case TouchPhase::Cancelled: if (l->onTouchCancelled) l->onTouchCancelled(&m_touch, &event); break;
            case TouchPhase::Began: break;
            }
        }
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            m_claimed.clear();
            m_touchActive = false;
        }
    }
    --m_dispatching;
    compact();
    if (m_dispatching == 0) Director::getInstance().applyPendingScene();
    return claimed;
}

void EventDispatcher::cancelTouch()
{
    // Passing the last known location makes the previous and current points equal, so handlers see
    // a delta of zero.
    if (m_touchActive) dispatchTouch(TouchPhase::Cancelled, m_touch.getLocation());
}

// Takes effect at once, even in mid-dispatch: the claimants are walked as a copy, and a listener
// released before its turn is passed over.
void EventDispatcher::releaseClaim(EventListener* listener)
{
    m_claimed.erase(std::remove_if(m_claimed.begin(), m_claimed.end(), [&](auto& l) { return l.get() == listener; }),
                    m_claimed.end());
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed)
{
    ++m_dispatching;
    Event event(Event::Type::Keyboard);
    // A key has no claim: each enabled keyboard listener on a running node hears it, top-most
    // first, and none can stop it.
    for (auto& l : listenersInOrder()) {
        auto keys = std::dynamic_pointer_cast<EventListenerKeyboard>(l);
        if (!keys || l->m_removed || !l->m_node->isRunning()) continue;
        event.setCurrentTarget(l->m_node);
        auto& handler = pressed ? keys->onKeyPressed : keys->onKeyReleased;
        if (handler) handler(code, &event);
    }
    --m_dispatching;
    compact();
    if (m_dispatching == 0) Director::getInstance().applyPendingScene();
}

void EventDispatcher::tap(Vec2 location)
{
    // The touch counts as open even when nobody claims it, so the end is sent regardless of the
    // result.
    dispatchTouch(TouchPhase::Began, location);
    dispatchTouch(TouchPhase::Ended, location);
}

void EventDispatcher::pressKey(KeyCode code)
{
    dispatchKey(code, true);
    // The listeners are gathered again for the release, so one added by a press handler can hear
    // it.
    dispatchKey(code, false);
}

void EventDispatcher::clear()
{
    m_listeners.clear();
    m_claimed.clear();
    m_touchActive = false;
}

} // namespace engine
