#include "engine/focus/Focus.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"
#include "engine/nodes/TextField.h"
#include "engine/nodes/Widget.h"
#include "engine/services/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

const char* inputDeviceName(InputDevice device)
{
    switch (device) {
    case InputDevice::Pointer: return "pointer";
    case InputDevice::Keyboard: return "keyboard";
    case InputDevice::Pad: return "pad";
    }
    return "pointer";
}

const char* padButtonName(PadButton button)
{
    static const char* const names[kPadButtonCount] = {"a", "b", "x", "y", "start", "up", "down", "left", "right"};
    return names[static_cast<int>(button)];
}

namespace {

// A node can take the focus while a finger could press it: in the scene, shown, not
// squashed flat, and (for a widget) enabled and taking touches.
bool canTakeFocus(const Node* node)
{
    if (!node || !node->isRunning() || !node->isVisibleInTree()) return false;
    if (!node->getNodeToWorldTransform().isInvertible()) return false;
    if (auto* widget = dynamic_cast<const Widget*>(node))
        if (!widget->isEnabled() || !widget->isTouchEnabled()) return false;
    return true;
}

Vec2 centreOf(const Node* node)
{
    const Rect box = node->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

ListView* listViewAbove(const Node* node)
{
    for (Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (auto* list = dynamic_cast<ListView*>(p)) return list;
    return nullptr;
}

Rect intersect(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The room the mark leaves beside words, beyond its padding.
constexpr float kWordsRoom = 6.0f;

Rect unite(const Rect& a, const Rect& b)
{
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool isWords(const Node* node)
{
    auto* label = dynamic_cast<const Label*>(node);
    return label && label->isVisible() && !label->getString().empty();
}

// What the mark goes round: the node, and the words shown on or under it as its own
// (an icon button's name below the icon), so the ring never cuts through them. Letters
// run to the very ends of their box: they get a little more room at the sides, or the
// ring's glow would touch them.
Rect markedBoxOf(const Node* node)
{
    Rect box = node->getWorldBoundingBox();
    bool words = isWords(node);
    for (const Node* child : node->getChildren())
        if (isWords(child)) {
            box = unite(box, child->getWorldBoundingBox());
            words = true;
        }
    if (words) box = Rect(box.getMinX() - kWordsRoom, box.getMinY(), box.size.width + 2 * kWordsRoom, box.size.height);
    return box;
}

bool isNavigationKey(KeyCode code)
{
    switch (code) {
    case KeyCode::KEY_UP_ARROW:
    case KeyCode::KEY_DOWN_ARROW:
    case KeyCode::KEY_LEFT_ARROW:
    case KeyCode::KEY_RIGHT_ARROW:
    case KeyCode::KEY_TAB:
    case KeyCode::KEY_BACK_TAB: return true;
    default: return false;
    }
}

FocusMove moveOf(KeyCode code)
{
    switch (code) {
    case KeyCode::KEY_UP_ARROW: return FocusMove::Up;
    case KeyCode::KEY_DOWN_ARROW: return FocusMove::Down;
    case KeyCode::KEY_LEFT_ARROW: return FocusMove::Left;
    case KeyCode::KEY_RIGHT_ARROW: return FocusMove::Right;
    case KeyCode::KEY_BACK_TAB: return FocusMove::Previous;
    default: return FocusMove::Next;
    }
}

} // namespace

Focus& focus() { return *Director::getInstance().getFocus(); }

FocusScope& openFocusScope(Node* owner) { return focus().openScope(owner); }

// --- the scope --------------------------------------------------------------------------------

void FocusScope::add(Node* node, Node* markAround)
{
    if (node) m_entries.push_back({node, markAround});
}

bool FocusScope::isOpen() const
{
    Node* owner = m_owner.get();
    if (!owner || !owner->isRunning() || !owner->isVisibleInTree()) return false;
    return !m_openWhile || m_openWhile();
}

std::vector<Node*> FocusScope::candidates() const
{
    std::vector<Node*> all;
    for (const Entry& e : m_entries)
        if (Node* n = e.node.get()) all.push_back(n);
    if (m_collector) m_collector(all);
    std::vector<Node*> usable;
    for (Node* n : all)
        if (canTakeFocus(n) && std::find(usable.begin(), usable.end(), n) == usable.end()) usable.push_back(n);
    return usable;
}

Node* FocusScope::focused()
{
    const std::vector<Node*> usable = candidates();
    auto usableNode = [&](Node* n) { return n && std::find(usable.begin(), usable.end(), n) != usable.end(); };
    if (Node* n = m_focused.get(); usableNode(n)) return n;
    Node* chosen = nullptr;
    if (m_firstChooser) chosen = m_firstChooser();
    if (!usableNode(chosen)) chosen = nullptr;
    if (!chosen) {
        // The first focus, or the next one in order that can take it.
        Node* first = m_first.get();
        std::vector<Node*> order;
        for (const Entry& e : m_entries)
            if (Node* n = e.node.get()) order.push_back(n);
        if (m_collector) m_collector(order);
        auto at = std::find(order.begin(), order.end(), first);
        if (first && m_nothingBeforeFirst) return usableNode(first) ? first : nullptr;
        if (first && at != order.end()) {
            for (auto it = at; it != order.end() && !chosen; ++it)
                if (usableNode(*it)) chosen = *it;
        }
        if (!chosen && !usable.empty()) chosen = usable.front();
    }
    // Not kept: the first focus is asked again until the player moves the focus, so one
    // that could not take it a moment ago (a button hidden during a show) gets it back.
    return chosen;
}

Node* FocusScope::markTargetOf(Node* node) const
{
    for (const Entry& e : m_entries)
        if (e.node.get() == node && e.markAround) return e.markAround.get();
    return node;
}

// --- the manager ------------------------------------------------------------------------------

Focus::Focus() = default;
Focus::~Focus() = default;

void Focus::purge()
{
    std::erase_if(m_scopes, [](const std::unique_ptr<FocusScope>& s) {
        Node* owner = s->m_owner.get();
        return !owner || owner->getLife()->exits != s->m_exitsAtOpen;
    });
}

FocusScope& Focus::openScope(Node* owner)
{
    purge();
    std::erase_if(m_scopes, [owner](const std::unique_ptr<FocusScope>& s) { return s->m_owner.get() == owner; });
    auto scope = std::make_unique<FocusScope>();
    scope->m_owner = owner;
    scope->m_exitsAtOpen = owner ? owner->getLife()->exits : 0;
    m_scopes.push_back(std::move(scope));
    return *m_scopes.back();
}

FocusScope* Focus::scopeOf(Node* owner)
{
    purge();
    for (auto& s : m_scopes)
        if (s->m_owner.get() == owner) return s.get();
    return nullptr;
}

FocusScope* Focus::activeScope()
{
    purge();
    if (m_scopes.empty()) return nullptr;
    Director::getInstance().updateGlobalOrder();
    FocusScope* top = nullptr;
    for (auto& s : m_scopes)
        if (s->isOpen() && (!top || s->owner()->getGlobalOrder() > top->owner()->getGlobalOrder())) top = s.get();
    return top;
}

Node* Focus::focusedNode()
{
    FocusScope* scope = activeScope();
    Node* node = scope ? scope->focused() : nullptr;
    // Played with keys or a pad, a field has the keyboard exactly while it has the focus,
    // so Return presses the focused button, not the field's submit.
    if (m_markShown) {
        auto* typing = dynamic_cast<TextField*>(TextInput::focused());
        if (typing && typing != node) typing->blur();
        if (auto* field = dynamic_cast<TextField*>(node); field && !field->isFocused()) field->focus();
    }
    return node;
}

void Focus::useDevice(InputDevice device)
{
    m_device = device;
    m_markShown = device != InputDevice::Pointer;
}

void Focus::pointerUsed()
{
    if (m_fromFocus) return;
    // The pointer's touch replaces one the focus was holding.
    m_pressing = false;
    m_pressKey = KeyCode::KEY_NONE;
    m_pressPad = -1;
    useDevice(InputDevice::Pointer);
}

bool Focus::handleKey(KeyCode code, bool pressed, bool repeat)
{
    if (m_fromFocus) return false;  // a key a pad button stands for
    const bool wasShown = m_markShown;
    if (pressed) useDevice(InputDevice::Keyboard);
    if (isNavigationKey(code)) {
        // The first key only brings the mark up where the focus is.
        if (pressed && (wasShown || repeat)) move(moveOf(code));
        else if (pressed) focusedNode();
        return true;
    }
    if (code == KeyCode::KEY_ENTER || code == KeyCode::KEY_SPACE) {
        if (pressed && !repeat) {
            pressFocused();
            if (m_pressing) m_pressKey = code;
        } else if (!pressed && m_pressing && m_pressKey == code) {
            releasePress(true);
        }
        return true;
    }
    return false;
}

void Focus::pressFocused()
{
    if (m_pressing) releasePress(false);
    Node* node = focusedNode();
    if (!node) return;
    scrollIntoView(node);
    m_pressPoint = centreOf(node);
    m_pressing = true;
    m_pressKey = KeyCode::KEY_NONE;
    m_pressPad = -1;
    m_fromFocus = true;
    Director::getInstance().getEventDispatcher()->dispatchTouch(EventDispatcher::TouchPhase::Began, m_pressPoint);
    m_fromFocus = false;
}

void Focus::releasePress(bool complete)
{
    if (!m_pressing) return;
    m_pressing = false;
    m_pressKey = KeyCode::KEY_NONE;
    m_pressPad = -1;
    m_fromFocus = true;
    Director::getInstance().getEventDispatcher()->dispatchTouch(
        complete ? EventDispatcher::TouchPhase::Ended : EventDispatcher::TouchPhase::Cancelled, m_pressPoint);
    m_fromFocus = false;
}

void Focus::keyForPad(KeyCode key, bool pressed)
{
    m_fromFocus = true;
    Director::getInstance().getEventDispatcher()->dispatchKey(key, pressed);
    m_fromFocus = false;
}

void Focus::handlePad(PadButton button, bool pressed)
{
    const int index = static_cast<int>(button);
    if (!pressed && !m_padDown[index]) return;  // held when the pad came: not the player's
    m_padDown[index] = pressed;
    const bool wasShown = m_markShown;
    if (pressed) useDevice(InputDevice::Pad);

    if (!pressed) {
        if (m_heldPadKeys[index] != KeyCode::KEY_NONE) {
            const KeyCode key = m_heldPadKeys[index];
            m_heldPadKeys[index] = KeyCode::KEY_NONE;
            keyForPad(key, false);
        } else if (m_pressing && m_pressPad == index) {
            releasePress(true);
        }
        return;
    }

    FocusScope* scope = activeScope();
    KeyCode key = scope ? scope->padKey(button) : KeyCode::KEY_NONE;
    // Elsewhere B (the east button) is the back key.
    if (key == KeyCode::KEY_NONE && button == PadButton::B) key = KeyCode::KEY_BACK;
    if (key != KeyCode::KEY_NONE) {
        m_heldPadKeys[index] = key;
        keyForPad(key, true);
        return;
    }
    switch (button) {
    case PadButton::A:
    case PadButton::Start:
        pressFocused();
        if (m_pressing) m_pressPad = index;
        break;
    case PadButton::Up:
    case PadButton::Down:
    case PadButton::Left:
    case PadButton::Right:
        if (!wasShown) {
            focusedNode();
            break;
        }
        move(button == PadButton::Up     ? FocusMove::Up
             : button == PadButton::Down ? FocusMove::Down
             : button == PadButton::Left ? FocusMove::Left
                                         : FocusMove::Right);
        break;
    default: break;
    }
}

void Focus::padConnected(const std::string&)
{
    ++m_pads;
}

void Focus::padDisconnected(const std::string&)
{
    if (m_pads > 0) --m_pads;
    // Whatever it held is let go: a key it stood for is released, a press it began is
    // cancelled (a tap never completes without the player).
    for (int i = 0; i < kPadButtonCount; ++i) {
        m_padDown[i] = false;
        if (m_heldPadKeys[i] != KeyCode::KEY_NONE) {
            const KeyCode key = m_heldPadKeys[i];
            m_heldPadKeys[i] = KeyCode::KEY_NONE;
            keyForPad(key, false);
        }
    }
    if (m_pressing && m_pressPad >= 0) releasePress(false);
}

bool Focus::scrollAt(Vec2 point, float dy)
{
    Node* target = Director::getInstance().getEventDispatcher()->touchTargetAt(point);
    ListView* list = dynamic_cast<ListView*>(target);
    if (!list) list = listViewAbove(target);
    if (!list) return false;
    list->setScrollOffset(list->getScrollOffset() - dy);
    return true;
}

void Focus::focusNode(FocusScope& scope, Node* node)
{
    if (!node) return;
    scope.focus(node);
    scrollIntoView(node);
    focusedNode();
}

void Focus::scrollIntoView(Node* node)
{
    if (ListView* list = listViewAbove(node)) list->scrollToShow(node);
}

void Focus::move(FocusMove direction)
{
    FocusScope* scope = activeScope();
    if (!scope) return;
    Node* current = scope->focused();
    const std::vector<Node*> usable = scope->candidates();
    if (usable.empty()) return;
    if (!current) {
        // A scope waiting for its first focus keeps it for that one.
        if (!scope->m_nothingBeforeFirst || !scope->m_first.get()) focusNode(*scope, usable.front());
        return;
    }
    if (direction == FocusMove::Next || direction == FocusMove::Previous) {
        auto at = std::find(usable.begin(), usable.end(), current);
        const long n = static_cast<long>(usable.size());
        long i = at == usable.end() ? 0 : at - usable.begin();
        i = (i + (direction == FocusMove::Next ? 1 : n - 1)) % n;
        focusNode(*scope, usable[static_cast<size_t>(i)]);
        return;
    }
    // The nearest node that lies in that direction, measured along it plus aside from it
    // (so the row below wins over a far one straight down). Within 45 degrees of the
    // direction first; when nothing lies there, anything on that side, what is more aside
    // weighing twice (Resume above Sound and Home: Right goes down to Home). Nothing on
    // that side at all: the focus stays.
    const Vec2 from = centreOf(current);
    const Vec2 axis = direction == FocusMove::Up     ? Vec2(0, 1)
                      : direction == FocusMove::Down ? Vec2(0, -1)
                      : direction == FocusMove::Left ? Vec2(-1, 0)
                                                     : Vec2(1, 0);
    Node* best = nullptr;
    for (const bool wide : {false, true}) {
        float bestCost = std::numeric_limits<float>::max();
        for (Node* n : usable) {
            if (n == current) continue;
            const Vec2 d = centreOf(n) - from;
            const float along = d.x * axis.x + d.y * axis.y;
            const float aside = std::fabs(d.x * axis.y - d.y * axis.x);
            if (along <= 1.0f || (!wide && aside > along)) continue;
            const float cost = along + (wide ? 2 : 1) * aside;
            if (cost < bestCost) {
                bestCost = cost;
                best = n;
            }
        }
        if (best) break;
    }
    if (best) focusNode(*scope, best);
}

Node* Focus::markTarget()
{
    if (!m_markShown) return nullptr;
    FocusScope* scope = activeScope();
    Node* node = focusedNode();
    if (!scope || !node) return nullptr;
    Node* target = scope->markTargetOf(node);
    return target && target->isRunning() ? target : node;
}

Rect Focus::markRect()
{
    Node* target = markTarget();
    if (!target) return Rect();
    Node* node = focusedNode();
    Rect box = markedBoxOf(target);
    box = Rect(box.getMinX() - kMarkPadding, box.getMinY() - kMarkPadding, box.size.width + 2 * kMarkPadding,
               box.size.height + 2 * kMarkPadding);
    // Inside a list, only the part the list shows; on the screen always.
    if (ListView* list = listViewAbove(node)) {
        const Rect shown = list->getWorldBoundingBox();
        box = intersect(box, Rect(shown.getMinX() - kMarkPadding, shown.getMinY() - kMarkPadding,
                                  shown.size.width + 2 * kMarkPadding, shown.size.height + 2 * kMarkPadding));
    }
    // At the screen's edge the mark may stand out past it as far as its glow: the ring's
    // bright line still shows whole at the very edge, and comes no nearer to what it marks.
    const Size visible = Director::getInstance().getVisibleSize();
    constexpr float overEdge = 9;
    return intersect(box, Rect(-overEdge, -overEdge, visible.width + 2 * overEdge, visible.height + 2 * overEdge));
}

void Focus::drawMark(Renderer& renderer)
{
    const Rect rect = markRect();
    if (rect.size.width <= 0 || rect.size.height <= 0) return;
    if (!m_markFrame) m_markFrame = SpriteFrame::create(kMarkImage);
    if (!m_markFrame || !m_markFrame->texture()) return;
    // A slow glow: between three quarters and full strength, once every 1.2 s; and it
    // fades as what it marks fades (a screen fading out takes its mark with it).
    const float pulse = 0.5f + 0.5f * std::sin(m_markTime * 6.2831853f / 1.2f);
    const Node* target = markTarget();
    const float shown = target ? target->getDisplayedOpacity() / 255.0f : 1.0f;
    const auto opacity = static_cast<uint8_t>((190 + 65 * pulse) * shown);
    if (opacity == 0) return;
    AffineTransform at;
    at.tx = rect.origin.x;
    at.ty = rect.origin.y;
    drawWidgetImage(renderer, at, m_markFrame.get(), true, Rect(), rect.size, opacity, Color3B::WHITE(), false, false);
}

void Focus::reset()
{
    m_scopes.clear();
    m_device = InputDevice::Pointer;
    m_markShown = false;
    m_pressing = false;
    m_pressKey = KeyCode::KEY_NONE;
    m_pressPad = -1;
    m_heldPadKeys.fill(KeyCode::KEY_NONE);
    m_padDown.fill(false);
    m_pads = 0;
    m_fromFocus = false;
    m_markFrame.reset();
}

} // namespace engine
