#pragma once
// The scene graph. A parent owns its children. Removing a node detaches it at once (its
// exit call-back runs, its actions, updates and listeners stop, name lookups no longer
// find it) but frees it only at the end of the frame, so a call-back that removes its own
// node, or replaces the whole scene, can keep running safely until it returns.
#include "engine/core/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Action;
class Component;
class Node;
class Renderer;

// What handles and call-backs that outlive a node know of it: the node until it is freed
// (null after), and how many times it has left the scene.
struct NodeLife {
    Node* node = nullptr;
    unsigned exits = 0;
};

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static Node* create();
    virtual bool init() { return true; }

    // --- tree ---------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup = true);
    Node* getParent() const { return m_parent; }
    // Children in drawing order: local z-order, then the order they were added.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getChildByName(const std::string& name) const;
    template <typename T> T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }
    // Depth-first search of the whole subtree, in drawing order.
    Node* findDescendantByName(const std::string& name) const;
    void reorderChild(Node* child, int localZOrder);

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setUserValue(int value) { m_userValue = value; }
    int getUserValue() const { return m_userValue; }

    // --- geometry -----------------------------------------------------------------------
    virtual void setPosition(const Vec2& p) { m_position = p; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setAnchorPoint(const Vec2& a) { m_anchor = a; }
    const Vec2& getAnchorPoint() const { return m_anchor; }
    Vec2 getAnchorPointInPoints() const { return {m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height}; }
    // Scenes and layers keep their position at their lower-left corner whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { m_ignoreAnchorForPosition = ignore; }
    virtual void setContentSize(const Size& s) { m_contentSize = s; }
    const Size& getContentSize() const { return m_contentSize; }
    void setScale(float s) { m_scaleX = m_scaleY = s; }
    void setScale(float sx, float sy) { m_scaleX = sx; m_scaleY = sy; }
    void setScaleX(float s) { m_scaleX = s; }
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    void setRotation(float degrees) { m_rotation = degrees; }
    float getRotation() const { return m_rotation; }
    void setSkewX(float degrees) { m_skewX = degrees; }
    void setSkewY(float degrees) { m_skewY = degrees; }
    float getSkewX() const { return m_skewX; }
    float getSkewY() const { return m_skewY; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    // The content rectangle in the parent's space (axis-aligned around the transformed box).
    Rect getBoundingBox() const;
    // The content rectangle in world space.
    Rect getWorldBoundingBox() const;

    // --- look ---------------------------------------------------------------------------
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    // What is drawn: own opacity times that of every cascading ancestor chain above.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    Color3B getDisplayedColor() const;
    // A cascading parent passes its opacity or colour on to its children. Off by default.
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    void setCascadeColorEnabled(bool on) { m_cascadeColor = on; }
    virtual void setFlippedX(bool flipped) { m_flipX = flipped; }
    virtual void setFlippedY(bool flipped) { m_flipY = flipped; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

    // --- life ---------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops this node's actions, updates and listeners for good.
    virtual void cleanup();
    // The node's life record, made with it and never replaced (NodeHandle, OwnedCallback).
    // Safe to copy from any thread while the node exists.
    std::shared_ptr<const NodeLife> getLife() const { return m_life; }

    // --- updates, timers, actions -------------------------------------------------------
    // Calls this node's update(dt) every frame while it runs. (Its components are updated
    // with or without it.)
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // A timer run every `interval` seconds (0: every frame), `repeat` more times after the
    // first (-1: for ever), starting after `delay`.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, int repeat, float delay, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);

    // Runs an action on this node; hands back the action that runs (a copy when the one
    // given was already running somewhere), to stop or tag it later.
    Action* runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- components ---------------------------------------------------------------------
    // The node owns its components; they are found by their name, and updated every frame
    // the node is running (see Component).
    void addComponent(Component* component);
    Component* getComponent(const std::string& name) const;
    bool removeComponent(const std::string& name);
    const std::vector<std::unique_ptr<Component>>& getComponents() const { return m_components; }

    // --- drawing ------------------------------------------------------------------------
    // Draws this node and its subtree; `parent` is the parent's world transform.
    virtual void visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity, Color3B parentColor);
    virtual void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color);
    // A short type name for dumps ("Node", "Sprite", "Label", ...).
    virtual const char* typeName() const { return "Node"; }

    // Drawing order of the last frame drawn or touch-routed; higher is drawn later.
    int getGlobalOrder() const { return m_globalOrder; }
    void setGlobalOrder(int order) { m_globalOrder = order; }

protected:
    void sortChildrenIfNeeded() const;
    virtual void onChildrenChanged() {}

private:
    void attach(Node* child, int localZOrder);
    void detachChild(std::vector<Node*>::iterator it, bool cleanup);

    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenDirty = false;
    int m_localZOrder = 0;
    unsigned m_orderOfArrival = 0;
    std::string m_name;
    int m_tag = -1;
    int m_userValue = 0;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    bool m_ignoreAnchorForPosition = false;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    float m_skewX = 0, m_skewY = 0;

    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_flipX = false, m_flipY = false;

    bool m_running = false;
    int m_globalOrder = 0;
    std::shared_ptr<NodeLife> m_life;
    std::vector<std::unique_ptr<Component>> m_components;

    friend class Director;
};

// A behaviour attached to a node (its owner), found on it by name. The rule for updates:
// a component's update(dt) runs every frame while its owner is on the running scene,
// whether or not the owner called scheduleUpdate() (which is for the owner's own
// update() only), right after the owner's own update when it has one, in the order the
// components were added. Off the scene it waits; taken off and put back (even with
// cleanup) it carries on. A component may add or remove other components as it updates,
// but not remove itself.
class Component {
public:
    virtual ~Component() = default;
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    Node* getOwner() const { return m_owner; }
    virtual void onAdd() {}
    virtual void onRemove() {}
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void update(float dt) { (void)dt; }

private:
    std::string m_name;
    Node* m_owner = nullptr;
    friend class Node;
};

// The way to make a node: construct, init(), and hand it back (null when init fails). The
// node is freed at the end of the frame unless it has been added to the tree by then.
template <typename T, typename... Args> T* make(Args&&... args)
{
    T* node = new T(std::forward<Args>(args)...);
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    return node;
}

} // namespace engine
