#pragma once
// Runs the actions of every node. Actions are kept in the order they were started, per
// node and across nodes, so a run with a fixed seed plays out the same every time. A pass
// holds its own reference to the action it steps, so a call-back may stop any action,
// including the one running it.
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    // Takes the action (a copy when it is already held elsewhere) and starts it on the
    // target; returns the action that runs.
    Action* addAction(std::shared_ptr<Action> action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    // The node is going away: drop it and everything it ran.
    void forgetTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    void clear();

private:
    struct Target {
        Node* node;
        bool paused;
        std::vector<std::shared_ptr<Action>> actions;
    };
    Target* find(const Node* node) const;
    void detach(Target& target, size_t index);

    std::vector<std::unique_ptr<Target>> m_targets;
    std::unordered_map<const Node*, Target*> m_byNode;
    // The pass's own references to one target's actions; kept between frames so that a
    // steady frame allocates nothing.
    std::vector<std::shared_ptr<Action>> m_pass;
};

} // namespace engine
