/*
 * Stacks items downward inside a clipped view and scrolls by repositioning the items rather than
 * their container. Touches, setters and the frame update change the offset or the item list, then
 * relayout() places the items anew from m_offset. The container's child-change hook keeps m_items
 * in step with the node tree, so removals go through the tree and never edit the vector directly.
 * A drag leaves behind a velocity that update() coasts on after the release.
 */
#include "engine/nodes/ListView.h"

#include "engine/core/NodeHandle.h"
#include "engine/core/Renderer.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace engine {

// Holds the items, and tells the list whenever one of them leaves it.
class ListView::Container : public Node {
public:
    explicit Container(ListView* list) : m_list(list) {}

protected:
    void onChildrenChanged() override
    {
        if (ListView* list = m_list.get()) list->forgetItemsThatLeft();
    }

private:
    NodeHandle<ListView> m_list; // a container taken out of its list may outlive it
};

ListView* ListView::create() { return make<ListView>(); }

ListView::ListView()
{
    setAnchorPoint({0, 0});
    setTouchEnabled(true);
    m_inner = make<Container>(this);
    Node::addChild(m_inner);
}

// Checks each item's parent instead of being told which child left, so it copes with several at
// once. When a child was only added, nothing is erased and no layout runs.
void ListView::forgetItemsThatLeft()
{
    const size_t before = m_items.size();
    std::erase_if(m_items, [this](Node* item) { return item->getParent() != m_inner; });
    // The offset is left as it is when the content shrinks; if it now lies past the end, update()
    // eases it back once no touch is tracked.
    if (m_items.size() != before) relayout();
}

void ListView::onEnter()
{
    Widget::onEnter();
    scheduleUpdate();
}

void ListView::pushBackCustomItem(Node* item) { insertCustomItem(item, m_items.size()); }

void ListView::insertCustomItem(Node* item, size_t index)
{
    // The list and its own container are refused because either would end up inside itself.
    if (!item || item == this || item == m_inner) return;
    // An item already in the list leaves its old place first (and is forgotten there).
    m_inner->addChild(item);
    // Clamped only after addChild(), which may have shortened m_items. With three items, moving
    // the first to index 3 leaves two, so the index becomes 2 and the item goes last.
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<long>(index), item);
    relayout();
}

void ListView::removeItem(size_t index)
{
    if (index < m_items.size()) m_items[index]->removeFromParent(); // forgotten as it leaves
}

void ListView::removeAllItems()
{
    while (!m_items.empty()) m_items.back()->removeFromParent();
}

void ListView::setItemsMargin(float margin)
{
    m_margin = margin;
    relayout();
}

void ListView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    relayout();
}

float ListView::getMaxScrollOffset() const
{
    // Margins count only between items: three items 40 high with a margin of 10 total 140, so a
    // view 100 high scrolls by at most 40.
    float total = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        total += m_items[i]->getBoundingBox().size.height + (i ? m_margin : 0);
    return std::max(0.0f, total - getContentSize().height);
}

void ListView::setScrollOffset(float offset)
{
    m_offset = std::clamp(offset, 0.0f, getMaxScrollOffset());
    relayout();
}

void ListView::scrollToShow(const Node* descendant)
{
    if (!descendant) return;
    // The node's box in the list's own points: 0 at the list's bottom, its height at the top.
    const AffineTransform world = getNodeToWorldTransform();
    // A list scaled to nothing has no way back from world to list coordinates.
    if (!world.isInvertible()) return;
    const AffineTransform toList = world.inverse();
    const Rect box = descendant->getWorldBoundingBox();
    // Both corners are compared after the transform, as a mirrored list swaps which one is higher.
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (Vec2 corner : {Vec2(box.getMinX(), box.getMinY()), Vec2(box.getMaxX(), box.getMaxY())}) {
        const float y = toList.apply(corner).y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    const float height = getContentSize().height;
    // A coast still running would carry the node out of view again.
    m_velocity = 0;
    // A larger offset lifts the items, so a node reaching 30 above the view lowers the offset by
    // 30, and one reaching 20 below raises it by 20.
    if (high > height) setScrollOffset(m_offset - (high - height));
    else if (low < 0) setScrollOffset(m_offset - low);
}

void ListView::relayout()
{
    if (!m_inner) return;
    const Size view = getContentSize();
    // With a view 100 high and an offset of 30, the first item's top edge is at 130, 30 above the
    // visible edge.
    float top = view.height + m_offset;
    for (Node* item : m_items) {
        Rect box = item->getBoundingBox();
        Vec2 anchorOffset = item->getPosition() - box.origin; // where the anchor sits in the box
        float h = box.size.height;
        // Items are centred across the list.
        float x = (view.width - box.size.width) / 2 + anchorOffset.x;
        item->setPosition(x, top - h + anchorOffset.y);
        top -= h + m_margin;
    }
}

void ListView::visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity, Color3B parentColor)
{
    if (!isVisible()) return;
    AffineTransform world = parent * getNodeToParentTransform();
    const Size s = getContentSize();
    Vec2 a = world.apply({0, 0}), b = world.apply({s.width, s.height});
    // Ordering the corners with min and fabs keeps the width and height positive when the list is
    // mirrored.
    renderer.pushClip(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
    Widget::visit(renderer, parent, parentOpacity, parentColor);
    renderer.popClip();
}

bool ListView::onTouchBegan(Touch* touch)
{
    if (!isEnabled() || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
    interceptTouchEvent(TouchEventType::BEGAN, this, touch);
    return true;
}

void ListView::onTouchMoved(Touch* touch) { interceptTouchEvent(TouchEventType::MOVED, this, touch); }
void ListView::onTouchEnded(Touch* touch) { interceptTouchEvent(TouchEventType::ENDED, this, touch); }
void ListView::onTouchCancelled(Touch* touch) { interceptTouchEvent(TouchEventType::CANCELED, this, touch); }

// Serves touches on the list itself, where sender is this, and touches passed on for another
// widget, so both scroll alike. m_tracking ignores moves and ends that had no BEGAN, and keeps
// update() from moving the list under the finger.
void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    switch (type) {
    case TouchEventType::BEGAN:
        m_tracking = true;
        m_dragging = false;
        m_velocity = 0;
        m_lastY = touch->getLocation().y;
        break;
    case TouchEventType::MOVED:
        if (m_tracking) dragTo(touch, sender);
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        if (m_tracking) release();
        break;
    }
}

void ListView::dragTo(const Touch* touch, Widget* sender)
{
    if (!m_dragging) {
        // m_lastY is not advanced below the threshold, so the first scrolling step covers the
        // whole distance: moves to 4 and then 11 points shift the list by 11 at once.
        if (std::fabs(touch->getLocation().y - touch->getStartLocation().y) < kDragThreshold) return;
        m_dragging = true;
        if (sender && sender != this) sender->cancelTouchByParent();
    }
    float dy = touch->getLocation().y - m_lastY;
    m_lastY = touch->getLocation().y;
    float next = m_offset + dy;
    const float max = getMaxScrollOffset();
    if (next < 0 || next > max) {
        if (!m_bounce)
            next = std::clamp(next, 0.0f, max);
        else
            next = m_offset + dy * 0.5f; // past an end the list gives half as much
    }
    // update() multiplies this by dt, so a move of 5 points gives a speed of 300. Each move
    // overwrites it, and the last one decides the coast.
    m_velocity = dy * 60.0f;
    m_offset = next;
    relayout();
}

void ListView::release()
{
    m_tracking = false;
    if (!m_dragging) m_velocity = 0;
    m_dragging = false;
}

void ListView::update(float dt)
{
    if (m_tracking) return;
    const float max = getMaxScrollOffset();
    bool moved = false;
    if (m_offset < 0 || m_offset > max) {
        // Spring back to the nearest end.
        float target = m_offset < 0 ? 0 : max;
        // Closes a share of the gap, capped at the whole so a long frame cannot overshoot: a dt of
        // 0.016 closes about a fifth, 0.1 all of it.
        m_offset += (target - m_offset) * std::min(1.0f, dt * 12.0f);
        // Shares of a shrinking gap alone would take many more frames to arrive.
        if (std::fabs(target - m_offset) < 0.5f) m_offset = target;
        m_velocity = 0;
        moved = true;
    } else if (std::fabs(m_velocity) > 1.0f) {
        // Coast after a flick, slowing down.
        m_offset += m_velocity * dt;
        // The power makes the slowdown independent of frame rate: two steps of half the dt leave
        // the same speed as one whole step.
        m_velocity *= std::pow(0.05f, dt);
        // With bounce on, the coast may run past an end; the next update then takes the spring
        // branch, which also drops the velocity.
        if (!m_bounce) m_offset = std::clamp(m_offset, 0.0f, max);
        moved = true;
    } else {
        m_velocity = 0;
    }
    if (moved) relayout();
}

} // namespace engine
