/*
 * Steps the running actions of each node once per frame. Each node with actions has one Target,
 * owned by m_targets in start order and found through m_byNode, which holds plain pointers into
 * that list. Removal takes an action off its Target at once and marks it cancelled, which is how a
 * pass already under way knows to skip it. Emptied Targets stay listed until the sweep that ends
 * update.
 */
#include "engine/core/ActionManager.h"

#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

ActionManager::Target* ActionManager::find(const Node* node) const
{
    auto it = m_byNode.find(node);
    return it == m_byNode.end() ? nullptr : it->second;
}

Action* ActionManager::addAction(std::shared_ptr<Action> action, Node* target, bool paused)
{
    if (!action || !target) return nullptr;
    action = Action::take(std::move(action));
    Target* t = find(target);
    if (!t) {
        m_targets.push_back(std::make_unique<Target>(Target{target, paused, {}}));
        t = m_targets.back().get();
        m_byNode[target] = t;
    }
    // The flag belongs to the whole node: adding with paused false also resumes the actions it
    // already had.
    t->paused = paused;
    t->actions.push_back(action);
    action->startWithTarget(target);
    return action.get();
}

void ActionManager::detach(Target& target, size_t index)
{
    target.actions[index]->cancel();
    target.actions.erase(target.actions.begin() + static_cast<long>(index));
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Target* t = find(target);
    if (!t) return;
    // The list is emptied before anything is stopped, so an action added to the node meanwhile
    // lands in the fresh list and is kept.
    auto actions = std::move(t->actions);
    t->actions.clear();
    for (auto& a : actions) {
        a->stop();
        a->cancel();
    }
}

void ActionManager::forgetTarget(Node* target)
{
    removeAllActionsFromTarget(target);
    if (Target* t = find(target)) {
        // The entry itself stays, since update may be walking m_targets by index; with no node and
        // no actions it goes in the next sweep.
        t->node = nullptr;
        m_byNode.erase(target);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Target* t = find(target);
    if (!t) return;
    for (size_t i = 0; i < t->actions.size(); ++i)
        if (t->actions[i]->getTag() == tag) {
            t->actions[i]->stop();
            detach(*t, i);
            // Only the first match in start order goes; others with the same tag keep running.
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    Target* t = find(target);
    if (!t) return nullptr;
    for (auto& a : t->actions)
        if (a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    Target* t = find(target);
    return t ? t->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target)
{
    if (Target* t = find(target)) t->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Target* t = find(target)) t->paused = false;
}

void ActionManager::update(float dt)
{
    // Targets added during the pass start next frame; the list only grows during the pass.
    const size_t count = m_targets.size();
    auto& actions = m_pass;
    for (size_t ti = 0; ti < count; ++ti) {
        Target* t = m_targets[ti].get();
        if (t->paused || t->actions.empty()) continue;
        actions.assign(t->actions.begin(), t->actions.end());
        for (auto& action : actions) {
            // Asked before each step, because an earlier action of this pass may have cancelled
            // this one or paused the node.
            if (action->isCancelled() || t->paused) continue;
            action->step(dt);
            if (action->isDone() && !action->isCancelled()) {
                action->stop();
                auto& list = t->actions;
                // Searched afresh, as stepping or stopping may have changed the list.
                auto it = std::find(list.begin(), list.end(), action);
                if (it != list.end()) {
                    (*it)->cancel();
                    list.erase(it);
                }
            }
        }
        // Actions stopped during the pass go now, as they would with a copy per target.
        actions.clear();
    }
    // Forget targets that have nothing left to run, in one sweep that keeps the order.
    std::erase_if(m_targets, [this](const std::unique_ptr<Target>& t) {
        if (!t->actions.empty()) return false;
        auto it = m_byNode.find(t->node);
        if (it != m_byNode.end() && it->second == t.get()) m_byNode.erase(it);
        return true;
    });
}

void ActionManager::clear()
{
    for (auto& t : m_targets)
        for (auto& a : t->actions) a->cancel();
    // Actions are cancelled here without stop(), unlike in the removals above.
    m_targets.clear();
    m_byNode.clear();
}

} // namespace engine
