/*
 * Turns touches from the event dispatcher into highlight changes and callbacks, and draws widget
 * images whole or as nine slices. A touch claimed in onTouchBegan goes on to the move, end and
 * cancel handlers, and each of them tells the nearest widget ancestor before running its own
 * callback. That ancestor may take the touch over through cancelTouchByParent, whose flag then
 * keeps this widget silent until the touch is over.
 */
#include "engine/nodes/Widget.h"

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Sprite.h"

#include <algorithm>

namespace engine {

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

Widget::~Widget() = default;

// Before the widget is on a running scene only the flag is kept, and onEnter registers the
// listener. Turning touch off keeps the listener registered but disabled, so turning it on again
// is cheap.
void Widget::setTouchEnabled(bool enabled)
{
    m_touchEnabled = enabled;
    if (enabled && isRunning()) registerListener();
    if (m_listener) m_listener->setEnabled(enabled);
}

void Widget::setSwallowTouches(bool swallow)
{
    m_swallow = swallow;
    if (m_listener) m_listener->setSwallowTouches(swallow);
}

void Widget::registerListener()
{
    // Both setTouchEnabled and onEnter come here; a second listener would deliver each touch
    // twice.
    if (m_registered) return;
    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(m_swallow);
    m_listener->setEnabled(m_touchEnabled);
    // The handlers are virtual, so a subclass's overrides are reached through these lambdas. They
    // capture a plain this, so the listener must not outlive the widget.
    m_listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    m_listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    m_listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    m_listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
    m_registered = true;
}

void Widget::onEnter()
{
    Node::onEnter();
    if (m_touchEnabled) registerListener();
}

void Widget::cleanup()
{
    Node::cleanup(); // drops the listener with the node's others
    // Cleared so that a widget added to a scene again registers a new listener in onEnter.
    m_registered = false;
    m_listener.reset();
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    // A widget scaled to nothing (a pop-up before it grows, a closed panel) is not there.
    const AffineTransform world = getNodeToWorldTransform();
    if (!world.isInvertible()) return false;
    // Taking the point into local space lets a rotated or scaled widget be tested as a plain
    // rectangle from 0 to its size, edges included.
    Vec2 local = world.inverse().apply(worldPoint);
    const Size s = getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > s.width || local.y > s.height) return false;
    for (const Node* p = getParent(); p; p = p->getParent())
        if (auto* clip = dynamic_cast<const Widget*>(p); clip && clip->clipsChildren())
            if (!clip->getWorldBoundingBox().containsPoint(worldPoint)) return false;
    return true;
}

bool Widget::onTouchBegan(Touch* touch)
{
    if (!m_enabled || !m_touchEnabled || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
    // Cleared before the parent hears of the touch: a flag left from an earlier touch would
    // silence this one.
    m_cancelledByParent = false;
    setHighlighted(true);
    propagateToParent(TouchEventType::BEGAN, touch);
    emit(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch)
{
    // The parent goes first because it may decide during this very call that the touch is a drag;
    // the flag is therefore read only afterwards.
    propagateToParent(TouchEventType::MOVED, touch);
    if (m_cancelledByParent) return;
    setHighlighted(hitTest(touch->getLocation()));
    emit(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch)
{
    propagateToParent(TouchEventType::ENDED, touch);
    if (m_cancelledByParent) {
        m_cancelledByParent = false;
        return;
    }
    bool inside = hitTest(touch->getLocation());
    setHighlighted(false);
    // A widget disabled while the finger was down reports CANCELED and no click, even when the
    // touch ends inside it.
    if (inside && m_enabled) {
        emit(TouchEventType::ENDED);
        if (m_clickCallback) m_clickCallback(this);
    } else {
        emit(TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch* touch)
{
    propagateToParent(TouchEventType::CANCELED, touch);
    if (m_cancelledByParent) {
        m_cancelledByParent = false;
        return;
    }
    setHighlighted(false);
    emit(TouchEventType::CANCELED);
}

void Widget::cancelTouchByParent()
{
    // Makes CANCELED arrive once per takeover, however often the parent asks. The flag is set
    // before the callbacks run, so a nested call also stops here.
    if (m_cancelledByParent) return;
    m_cancelledByParent = true;
    setHighlighted(false);
    emit(TouchEventType::CANCELED);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    // Passes the event further up with this widget as the sender: for a button in a panel in a
    // list, the list is told of the panel, not the button.
    propagateToParent(type, touch);
    (void)sender;
}

void Widget::propagateToParent(TouchEventType type, Touch* touch)
{
    // Plain nodes on the way up are skipped, and only the nearest widget is told; going higher is
    // up to its interceptTouchEvent.
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p)) {
            w->interceptTouchEvent(type, this, touch);
            return;
        }
}

void Widget::emit(TouchEventType type)
{
    // The callback may remove this widget (and the scene); it stays alive to the frame's end.
    if (m_touchCallback) m_touchCallback(this, type);
}

void drawWidgetImage(Renderer& renderer, const AffineTransform& world, const SpriteFrame* frame, bool scale9,
                     const Rect& capInsets, Size size, uint8_t opacity, Color3B color, bool flipX, bool flipY)
{
    // A widget without an image draws nothing. Flipping applies only to the stretched image; the
    // nine-slice branch does not use it.
    if (!frame || !frame->texture()) return;
    if (scale9)
        drawNineSlice(renderer, world, frame->texture(), frame->textureRect(), effectiveCapInsets(capInsets, frame->rect.size),
                      size, opacity, color, frame->opaque(), frame->density(), frame->inkedTexels());
    else
        drawTexturedQuad(renderer, world, frame->texture(), frame->textureRect(), {0, 0}, size, opacity, color, flipX, flipY,
                         frame->opaque(), nullptr, frame->inkedTexels());
}

void drawNineSlice(Renderer& renderer, const AffineTransform& world, const Texture* texture, const Rect& texRect,
                   const Rect& capInsets, Size size, uint8_t opacity, Color3B color, bool opaqueTexels, Vec2 density,
                   const Rect* inkedTexels)
{
    if (!texture) return;
    // The insets and the corners' drawn size are in design points; the texture has
    // `density` texels a point.
    const float left = capInsets.origin.x, top = capInsets.origin.y;
    // A rectangle 100 texels wide at density 2 is 50 points; insets from 10 to 40 leave a left cap
    // of 10 and a right cap of 50 - 40 = 10. Insets reaching past the rectangle give 0, not a
    // negative cap.
    const float right = std::max(0.0f, texRect.size.width / density.x - capInsets.getMaxX());
    const float bottom = std::max(0.0f, texRect.size.height / density.y - capInsets.getMaxY());
    // Corners shrink together when the node is smaller than them.
    float sx = std::min(1.0f, size.width / std::max(1.0f, left + right));
    // Each axis shrinks by itself: caps of 10 + 10 in a height of 10 give 0.5, so both become 5
    // and the middle vanishes. The floor of 1 avoids dividing by zero when there are no caps.
    float sy = std::min(1.0f, size.height / std::max(1.0f, top + bottom));
    const float dl = left * sx, dr = right * sx, dt = top * sy, db = bottom * sy;
    const float xs[4] = {0, dl, size.width - dr, size.width};
    // Local y grows upwards while texture rows run downwards, so these fall as vs rises and row 0
    // is the top in both.
    const float ys[4] = {size.height, size.height - dt, db, 0}; // from the top down
    // Uses the full caps, not the shrunk ones: a small node shows whole corners drawn smaller, not
    // corners cut off.
    const float us[4] = {texRect.origin.x, texRect.origin.x + left * density.x, texRect.getMaxX() - right * density.x,
                         texRect.getMaxX()};
    const float vs[4] = {texRect.origin.y, texRect.origin.y + top * density.y, texRect.getMaxY() - bottom * density.y,
                         texRect.getMaxY()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Size part(xs[col + 1] - xs[col], ys[row] - ys[row + 1]);
            Rect tex(us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]);
            // Skips parts with no area, such as the middle of a node no larger than its corners,
            // or a cap of width 0.
            if (part.width <= 0 || part.height <= 0 || tex.size.width <= 0 || tex.size.height <= 0) continue;
            drawTexturedQuad(renderer, world, texture, tex, {xs[col], ys[row + 1]}, part, opacity, color, false, false,
                             opaqueTexels, nullptr, inkedTexels);
        }
}

} // namespace engine
