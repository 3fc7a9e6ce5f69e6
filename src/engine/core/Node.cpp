/*
 * Keeps the tree of nodes: who owns whom, in which order siblings are drawn, and where each node
 * lands on screen. A node without a parent is held by the director's orphan set, and attaching or
 * detaching moves it between that set and a parent, which deletes its children with itself.
 * Entering and leaving the running scene passes down the tree and resumes or pauses each node's
 * timers and actions; cleanup drops them for good. Transforms are worked out from the node up to
 * its root on request, while drawing carries transform, opacity and colour down from parent to
 * child.
 */
#include "engine/core/Node.h"

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// One counter serves all parents. Only the order among siblings is compared, so gaps in the
// numbers do no harm.
unsigned g_arrivalCounter = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
} // namespace

// A new node starts as an orphan: unless it is attached, it is freed at the end of the frame.
Node::Node() : m_life(std::make_shared<NodeLife>(NodeLife{this, 0}))
{
    Director::getInstance().adoptOrphan(this);
}

Node::~Node()
{
    // The life record is shared and can outlast the node, so a holder sees from the null that the
    // node is gone. The managers are told next, before components and children go, so that none
    // keeps a pointer to this node.
    m_life->node = nullptr;
    auto& director = Director::getInstance();
    director.forgetOrphan(this);
    director.getScheduler()->forgetNode(this);
    director.getActionManager()->forgetTarget(this);
    director.getEventDispatcher()->removeEventListenersForTarget(this);
    for (auto& c : m_components) c->onRemove();
    m_components.clear();
    for (Node* child : m_children) {
        // The link is cut first so that nothing run by the child's destructor can climb to this
        // half-destroyed parent or change the list being walked.
        child->m_parent = nullptr;
        delete child;
    }
    m_children.clear();
}

Node* Node::create() { return make<Node>(); }

// Takes ownership of the child and puts it above its siblings of equal z. Under a running parent
// it enters at once; otherwise it enters when the parent does.
void Node::attach(Node* child, int localZOrder)
{
    if (!child || child == this) return;
    if (child->m_parent) {
        // Moving a node between parents keeps it (and its actions) alive.
        child->removeFromParentAndCleanup(false);
    }
    // Both a new node and one just detached above are in the orphan set; left there, the child
    // would be freed at the end of the frame while still in the tree.
    Director::getInstance().forgetOrphan(child);
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = ++g_arrivalCounter;
    m_children.push_back(child);
    m_childrenDirty = true;
    onChildrenChanged();
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The z is read before attach can check for null, hence the test here. The child keeps the z it
// was given before.
void Node::addChild(Node* child) { attach(child, child ? child->m_localZOrder : 0); }
void Node::addChild(Node* child, int localZOrder) { attach(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (child) child->setTag(tag);
    attach(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (child) child->setName(name);
    attach(child, localZOrder);
}

void Node::detachChild(std::vector<Node*>::iterator it, bool cleanup)
{
    Node* child = *it;
    // The child leaves the list before its exit calls run, so a handler that removes it again
    // finds nothing to do. Its parent link stays until after cleanup, so those calls can still
    // reach the parent.
    m_children.erase(it);
    if (child->m_running) child->onExit();
    if (cleanup) child->cleanup();
    child->m_parent = nullptr;
    // The child is not deleted here but waits for the end of the frame, so a node may remove
    // itself from its own call-back or be added elsewhere in the same frame.
    Director::getInstance().adoptOrphan(child);
    onChildrenChanged();
}

void Node::removeChild(Node* child, bool cleanup)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) detachChild(it, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Takes from the back until the list is empty, so a child added by an exit call-back on the way is
// removed too.
void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    while (!m_children.empty()) detachChild(m_children.end() - 1, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// Sorting waits until the order is needed, so adding many children costs one sort. Arrival numbers
// settle equal z: children with (z, arrival) of (0, 5), (0, 7) and (-1, 9) come out as 9, 5, 7.
void Node::sortChildrenIfNeeded() const
{
    if (!m_childrenDirty) return;
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

// Returns the live list, not a copy: a caller that adds or removes children while walking it must
// copy it first.
const std::vector<Node*>& Node::getChildren() const
{
    sortChildrenIfNeeded();
    return m_children;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : getChildren())
        if (child->m_name == name) return child;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* child : getChildren())
        if (child->m_tag == tag) return child;
    return nullptr;
}

// Searches depth first in drawing order: a child's whole branch is looked through before its next
// sibling.
Node* Node::findDescendantByName(const std::string& name) const
{
    for (Node* child : getChildren()) {
        if (child->m_name == name) return child;
        if (Node* found = child->findDescendantByName(name)) return found;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->m_parent != this) return;
    child->m_localZOrder = localZOrder;
    // A fresh arrival number is given even when z stays the same, which brings the child in front
    // of its equals.
    child->m_orderOfArrival = ++g_arrivalCounter;
    m_childrenDirty = true;
}

void Node::setLocalZOrder(int z)
{
    if (m_parent)
        m_parent->reorderChild(this, z);
    else
        m_localZOrder = z;
}

AffineTransform Node::getNodeToParentTransform() const
{
    const Vec2 anchor = getAnchorPointInPoints();
    const float rx = -m_rotation * kDegToRad; // clockwise on screen
    const float c = std::cos(rx), s = std::sin(rx);
    AffineTransform t;
    // scale, then skew, then rotate
    AffineTransform scale{m_scaleX, 0, 0, m_scaleY, 0, 0};
    AffineTransform skew{1, std::tan(m_skewY * kDegToRad), std::tan(m_skewX * kDegToRad), 1, 0, 0};
    AffineTransform rotate{c, s, -s, c, 0, 0};
    t = rotate * skew * scale;
    // Place the anchor at the position (or, for layers, keep the corner there).
    Vec2 pivot = m_ignoreAnchorForPosition ? m_position + anchor : m_position;
    // The anchor is moved to the origin, turned and scaled there, then moved to the pivot. With
    // anchor (50, 20), position (100, 100) and no scale or turn, the corner lands at (50, 80);
    // when the anchor is ignored for position, the pivot is (150, 120) and the corner lands at
    // (100, 100). Turning and scaling stay about the anchor either way.
    AffineTransform toAnchor{1, 0, 0, 1, -anchor.x, -anchor.y};
    AffineTransform toPivot{1, 0, 0, 1, pivot.x, pivot.y};
    return toPivot * t * toAnchor;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getNodeToWorldTransform().inverse().apply(world); }

namespace {
Rect boundsOf(const AffineTransform& t, const Size& size)
{
    // All four corners are needed, as a turn can make any of them the outermost. A 100 by 50 box
    // turned 90 degrees clockwise about its origin reaches from (0, -100) to (50, 0), so the
    // result is 50 wide and 100 high.
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({size.width, 0}), t.apply({size.width, size.height}),
                       t.apply({0, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (auto& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
} // namespace

Rect Node::getBoundingBox() const { return boundsOf(getNodeToParentTransform(), m_contentSize); }

Rect Node::getWorldBoundingBox() const { return boundsOf(getNodeToWorldTransform(), m_contentSize); }

bool Node::isVisibleInTree() const
{
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

uint8_t Node::getDisplayedOpacity() const
{
    unsigned value = m_opacity;
    // The climb stops at the first parent that does not cascade, so neither it nor anything above
    // it counts. Division rounds down at each step: 128 under a parent of 128 gives 64.
    for (const Node* p = m_parent; p && p->m_cascadeOpacity; p = p->m_parent) value = value * p->m_opacity / 255;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const
{
    unsigned r = m_color.r, g = m_color.g, b = m_color.b;
    for (const Node* p = m_parent; p && p->m_cascadeColor; p = p->m_parent) {
        r = r * p->m_color.r / 255;
        g = g * p->m_color.g / 255;
        b = b * p->m_color.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

void Node::onEnter()
{
    // Set before any call-back, so a child added by one of them enters through attach straight
    // away.
    m_running = true;
    auto& director = Director::getInstance();
    director.getScheduler()->resumeTarget(this);
    director.getActionManager()->resumeTarget(this);
    for (auto& c : m_components) c->onEnter();
    // Children added while entering enter themselves; walk a copy.
    auto children = getChildren();
    // A call-back may have moved a child away or already made it enter; the tests keep it from
    // entering twice or under the wrong parent.
    for (Node* child : children)
        if (child->m_parent == this && !child->m_running) child->onEnter();
    for (Node* child : children)
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
}

// Timers and actions are only paused, so a node detached without cleanup carries on with them when
// it enters again.
void Node::onExit()
{
    m_running = false;
    // Call-backs this node set with the managers end here.
    ++m_life->exits;
    auto& director = Director::getInstance();
    director.getScheduler()->pauseTarget(this);
    director.getActionManager()->pauseTarget(this);
    for (auto& c : m_components) c->onExit();
    auto children = m_children;
    for (Node* child : children)
        if (child->m_parent == this && child->m_running) child->onExit();
}

// Unlike onExit this is final: the whole branch loses its actions, timers and listeners, and a
// node added again later starts without them.
void Node::cleanup()
{
    auto& director = Director::getInstance();
    director.getActionManager()->removeAllActionsFromTarget(this);
    director.getScheduler()->unscheduleAll(this);
    director.getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : m_children) child->cleanup();
}

void Node::scheduleUpdate() { Director::getInstance().getScheduler()->scheduleUpdate(this); }
void Node::unscheduleUpdate() { Director::getInstance().getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key)
{
    schedule(std::move(callback), interval, -1, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, int repeat, float delay, const std::string& key)
{
    // Timers are filed under the node and the key together, which is how unschedule finds one and
    // unscheduleAll finds the lot.
    Director::getInstance().getScheduler()->schedule(this, std::move(callback), interval, repeat, delay, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key)
{
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler()->unschedule(this, key); }
void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler()->unscheduleAll(this); }

Action* Node::runAction(std::shared_ptr<Action> action)
{
    // The last argument is true while the node is off the scene; its actions are resumed by
    // onEnter.
    return Director::getInstance().getActionManager()->addAction(std::move(action), this, !m_running);
}

void Node::stopAllActions() { Director::getInstance().getActionManager()->removeAllActionsFromTarget(this); }
// Goes by the action alone, whereas the tag calls below are limited to this node.
void Node::stopAction(Action* action) { Director::getInstance().getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { Director::getInstance().getActionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return Director::getInstance().getActionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance().getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::addComponent(Component* component)
{
    if (!component) return;
    // The owner is set before onAdd so that the component can use its node there. On a running
    // node it is also entered now, since the node's own onEnter has already passed.
    component->m_owner = this;
    m_components.emplace_back(component);
    Director::getInstance().getScheduler()->setComponentsUpdated(this, true);
    component->onAdd();
    if (m_running) component->onEnter();
}

Component* Node::getComponent(const std::string& name) const
{
    for (auto& c : m_components)
        if (c->getName() == name) return c.get();
    return nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    for (auto it = m_components.begin(); it != m_components.end(); ++it)
        if ((*it)->getName() == name) {
            (*it)->onRemove();
            m_components.erase(it);
            // Component updates are switched off only with the last component. The erase ends the
            // use of the iterator, so the method returns at once and removes just the first match.
            if (m_components.empty()) Director::getInstance().getScheduler()->setComponentsUpdated(this, false);
            return true;
        }
    return false;
}

// Draws the branch back to front: children with negative z, the node itself, then the rest. With
// children at z -1, 0 and 2, the first lies behind the node and the other two in front. A hidden
// node skips its whole branch.
void Node::visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity, Color3B parentColor)
{
    if (!m_visible) return;
    const AffineTransform world = parent * getNodeToParentTransform();
    const uint8_t opacity = static_cast<uint8_t>(unsigned(m_opacity) * parentOpacity / 255);
    const Color3B color(static_cast<uint8_t>(unsigned(m_color.r) * parentColor.r / 255),
                        static_cast<uint8_t>(unsigned(m_color.g) * parentColor.g / 255),
                        static_cast<uint8_t>(unsigned(m_color.b) * parentColor.b / 255));
    // A node that does not cascade is still dimmed and tinted by its parents, but its children
    // start again from full opacity and white.
    const uint8_t passOpacity = m_cascadeOpacity ? opacity : 255;
    const Color3B passColor = m_cascadeColor ? color : Color3B::WHITE();
    // This is the live list, walked by index across both loops, so drawing must not add, remove or
    // reorder children.
    const auto& children = getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->m_localZOrder < 0; ++i)
        children[i]->visit(renderer, world, passOpacity, passColor);
    draw(renderer, world, opacity, color);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world, passOpacity, passColor);
}

// A plain node draws nothing itself and serves to place and tint its children.
void Node::draw(Renderer&, const AffineTransform&, uint8_t, Color3B) {}

} // namespace engine
