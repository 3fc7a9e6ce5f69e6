#pragma once
// Touchable nodes. A widget claims a touch that begins on it (when visible in the tree,
// enabled, not scaled to nothing and not clipped away), swallows it by default, and
// reports began, moved, ended (only when the touch ends inside it) or cancelled.
#include "engine/core/Event.h"
#include "engine/core/Node.h"

#include <functional>
#include <memory>

namespace engine {

class Texture;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Node* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Node* sender)>;

    Widget();
    ~Widget() override;

    void addTouchEventListener(TouchCallback callback) { m_touchCallback = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { m_clickCallback = std::move(callback); }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallow; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isHighlighted() const { return m_highlighted; }

    // Inside this widget and inside every clipping ancestor.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // A scrolling parent took the touch over (it became a drag): report cancelled, and pass
    // the rest of the touch on to the parent only.
    void cancelTouchByParent();
    // A list view clips what it holds: touches outside it miss its items.
    virtual bool clipsChildren() const { return false; }

    void onEnter() override;
    void cleanup() override;
    const char* typeName() const override { return "Widget"; }

protected:
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // A scrolling ancestor hears the touches of the widgets inside it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    void propagateToParent(TouchEventType type, Touch* touch);
    void emit(TouchEventType type);

private:
    void registerListener();

    std::shared_ptr<EventListenerTouchOneByOne> m_listener;
    TouchCallback m_touchCallback;
    ClickCallback m_clickCallback;
    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_swallow = true;
    bool m_highlighted = false;
    bool m_cancelledByParent = false;
    bool m_registered = false;
};

// Draws a frame over `size`: as a nine-slice plate when `scale9`, else stretched whole.
void drawWidgetImage(class Renderer& renderer, const AffineTransform& world, const class SpriteFrame* frame, bool scale9,
                     const Rect& capInsets, Size size, uint8_t opacity, Color3B color, bool flipX, bool flipY);

// Draws a texture rectangle over `size` as nine parts: corners kept, edges and centre
// stretched. `capInsets` is the centre part within the rectangle, in design points; the
// texture has `density` texels a point (`texRect` is in texels).
void drawNineSlice(class Renderer& renderer, const AffineTransform& world, const Texture* texture, const Rect& texRect,
                   const Rect& capInsets, Size size, uint8_t opacity, Color3B color, bool opaqueTexels = false,
                   Vec2 density = Vec2(1, 1), const Rect* inkedTexels = nullptr);

} // namespace engine
