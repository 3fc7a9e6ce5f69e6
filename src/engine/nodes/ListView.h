#pragma once
#include "engine/nodes/Widget.h"

#include <vector>

namespace engine {

// A vertical, clipped, scrolling list of items stacked from the top. A drag scrolls it
// (and cancels the touch of a button it started on); pulled past an end it gives a little
// and springs back when bounce is on. The list forgets an item the moment it leaves the
// list, however it leaves (removeItem, removeFromParent, a remove-self action, a move to
// another parent), and the items below close up.
class ListView : public Widget {
public:
    static ListView* create();
    ListView();

    void pushBackCustomItem(Node* item);
    void insertCustomItem(Node* item, size_t index);
    void removeItem(size_t index);
    void removeAllItems();
    const std::vector<Node*>& getItems() const { return m_items; }
    Node* getItem(size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    void setItemsMargin(float margin);
    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    // How far the list is scrolled down from its top, in points.
    float getScrollOffset() const { return m_offset; }
    void setScrollOffset(float offset);
    float getMaxScrollOffset() const;
    void jumpToTop() { setScrollOffset(0); }
    // Scrolls just enough that `descendant` (an item or a node inside one) is wholly in
    // view, as far as the list can scroll; an item taller than the list shows its top.
    void scrollToShow(const Node* descendant);
    void jumpToBottom() { setScrollOffset(getMaxScrollOffset()); }
    Node* getInnerContainer() const { return m_inner; }
    // Dragged further than this (points), a touch is a scroll, no longer a tap.
    static constexpr float kDragThreshold = 10.0f;

    void setContentSize(const Size& size) override;
    void update(float dt) override;
    void onEnter() override;
    bool clipsChildren() const override { return true; }
    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity, Color3B parentColor) override;
    const char* typeName() const override { return "ListView"; }

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

private:
    class Container;
    void forgetItemsThatLeft();
    void relayout();
    void dragTo(const Touch* touch, Widget* sender);
    void release();

    Node* m_inner = nullptr;
    std::vector<Node*> m_items;
    float m_margin = 0;
    float m_offset = 0;
    float m_velocity = 0;
    bool m_bounce = false;
    bool m_tracking = false;
    bool m_dragging = false;
    float m_lastY = 0;
};

} // namespace engine
