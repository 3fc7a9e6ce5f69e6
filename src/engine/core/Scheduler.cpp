/*
 * Runs node updates and then timers, each kept as a shared record in its own list. Taking one
 * node's work away only marks its records dead; compact() erases them when the outermost pass
 * ends, so positions in the lists hold while call-backs change them. A map leads from a node to
 * its live update record, while timers are found by walking their list.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

Scheduler::UpdateEntry* Scheduler::entryFor(Node* node)
{
    if (auto it = m_updateByNode.find(node); it != m_updateByNode.end()) return it->second.get();
    // A node that isn't running yet starts paused, so its own update waits for resumeTarget().
    auto entry = std::make_shared<UpdateEntry>(UpdateEntry{node, !node->isRunning()});
    m_updates.push_back(entry);
    m_updateByNode[node] = entry;
    return entry.get();
}

void Scheduler::dropEntryIfIdle(Node* node)
{
    // One record serves both the node's own update and its components, so it goes only when
    // neither needs it. Leaving the map at once means that scheduling again makes a new record at
    // the end of the list instead of reviving the dead one.
    auto it = m_updateByNode.find(node);
    if (it == m_updateByNode.end() || it->second->ownUpdate || it->second->components) return;
    it->second->dead = true;
    m_updateByNode.erase(it);
    m_needsCompact = true;
}

void Scheduler::scheduleUpdate(Node* node)
{
    if (node) entryFor(node)->ownUpdate = true;
}

void Scheduler::unscheduleUpdate(Node* node)
{
    auto it = m_updateByNode.find(node);
    if (it == m_updateByNode.end()) return;
    it->second->ownUpdate = false;
    dropEntryIfIdle(node);
}

void Scheduler::setComponentsUpdated(Node* node, bool updated)
{
    if (!node) return;
    if (updated) {
        entryFor(node)->components = true;
        return;
    }
    auto it = m_updateByNode.find(node);
    if (it == m_updateByNode.end()) return;
    it->second->components = false;
    dropEntryIfIdle(node);
}

void Scheduler::schedule(Node* node, std::function<void(float)> callback, float interval, int repeat, float delay,
                         const std::string& key)
{
    // A live timer with the same node and key is replaced, and the new one counts from zero. The
    // node must not be null, as its running state is read below.
    unschedule(node, key);
    auto timer = std::make_shared<Timer>();
    timer->node = node;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    // Counts the calls after the first: 2 gives three calls, 0 gives one.
    timer->repeatsLeft = repeat;
    timer->delay = std::max(0.0f, delay);
    timer->paused = !node->isRunning();
    // Without a delay the first call comes after one interval, as with every later one.
    timer->started = timer->delay <= 0;
    m_timers.push_back(std::move(timer));
}

void Scheduler::unschedule(Node* node, const std::string& key)
{
    for (auto& t : m_timers)
        if (t->node == node && t->key == key && !t->dead) {
            t->dead = true;
            m_needsCompact = true;
        }
}

void Scheduler::unscheduleAll(Node* node)
{
    unscheduleUpdate(node);
    for (auto& t : m_timers)
        if (t->node == node) t->dead = true;
    m_needsCompact = true;
}

void Scheduler::forgetNode(Node* node)
{
    setComponentsUpdated(node, false);
    unscheduleAll(node);
}

void Scheduler::pauseTarget(Node* node)
{
    // Pausing holds back only the node's own update; for components the pass asks isRunning()
    // instead.
    if (auto it = m_updateByNode.find(node); it != m_updateByNode.end()) it->second->paused = true;
    for (auto& t : m_timers)
        if (t->node == node) t->paused = true;
}

void Scheduler::resumeTarget(Node* node)
{
    if (auto it = m_updateByNode.find(node); it != m_updateByNode.end()) it->second->paused = false;
    for (auto& t : m_timers)
        if (t->node == node) t->paused = false;
}

void Scheduler::update(float dt)
{
    ++m_passes;
    // Entries are held by a reference of the pass's own (no allocation), so clear() or a
    // removal during a call-back cannot free the one running. What is added during the
    // pass lies beyond the counts taken here and starts next frame.
    const size_t updates = m_updates.size();
    for (size_t i = 0; i < updates && i < m_updates.size(); ++i) {
        std::shared_ptr<UpdateEntry> entry = m_updates[i];
        if (entry->dead) continue;
        if (entry->ownUpdate && !entry->paused) entry->node->update(dt);
        // Checked again because the node's own update may have unscheduled it or cleared
        // everything.
        if (entry->dead || !entry->components || !entry->node->isRunning()) continue;
        // By index: a component may add or remove another one as it updates.
        const auto& components = entry->node->getComponents();
        for (size_t c = 0; c < components.size(); ++c) components[c]->update(dt);
    }
    const size_t timers = m_timers.size();
    for (size_t i = 0; i < timers && i < m_timers.size(); ++i) {
        std::shared_ptr<Timer> t = m_timers[i];
        if (!t->dead && !t->paused) runTimer(*t, dt);
    }
    // Only the outermost pass tidies up: erasing in a nested one would shift records under the
    // outer loop's index.
    if (--m_passes == 0 && m_needsCompact) compact();
}

void Scheduler::runTimer(Timer& t, float dt)
{
    t.elapsed += dt;
    if (!t.started) {
        if (t.elapsed < t.delay) return;
        t.started = true;
        // Time past the delay counts towards the first interval: with a delay of 0.5 and 0.6
        // elapsed, 0.1 carries over.
        t.elapsed -= t.delay;
        t.callback(t.delay > 0 ? t.delay : dt);
        if (t.dead) return;
        if (t.repeatsLeft == 0) {
            t.dead = true;
            m_needsCompact = true;
        } else if (t.repeatsLeft > 0) {
            --t.repeatsLeft;
        }
        return;
    }
    // A zero interval means one call per pass; the loop below would never end, since it would
    // subtract nothing.
    if (t.interval <= 0) {
        t.callback(dt);
        if (!t.dead && t.repeatsLeft >= 0 && t.repeatsLeft-- == 0) {
            t.dead = true;
            m_needsCompact = true;
        }
        return;
    }
    // Several intervals may pass in one long frame; each fires once, as time passes.
    while (!t.dead && !t.paused && t.elapsed >= t.interval) {
        // Taken off before the call, so the remainder survives a pause made by the call-back. With
        // an interval of 0.5, a frame of 1.2 from zero fires twice and leaves 0.2.
        t.elapsed -= t.interval;
        t.callback(t.interval);
        if (t.dead) break;
        if (t.repeatsLeft == 0) {
            t.dead = true;
            m_needsCompact = true;
            break;
        }
        if (t.repeatsLeft > 0) --t.repeatsLeft;
    }
}

void Scheduler::compact()
{
    std::erase_if(m_updates, [](const auto& e) { return e->dead; });
    std::erase_if(m_timers, [](const auto& t) { return t->dead; });
    m_needsCompact = false;
}

void Scheduler::clear()
{
    // Marked as well as removed, because a running pass may still hold a record and looks at this
    // flag after the call-back returns.
    for (auto& e : m_updates) e->dead = true;
    for (auto& t : m_timers) t->dead = true;
    m_updates.clear();
    m_updateByNode.clear();
    m_timers.clear();
}

} // namespace engine
