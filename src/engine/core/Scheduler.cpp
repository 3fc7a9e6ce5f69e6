#include "engine/core/Scheduler.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

void Scheduler::scheduleUpdate(Node* node)
{
    if (m_updateByNode.count(node)) return;
    auto entry = std::make_shared<UpdateEntry>(UpdateEntry{node, !node->isRunning()});
    m_updates.push_back(entry);
    m_updateByNode[node] = entry;
}

void Scheduler::unscheduleUpdate(Node* node)
{
    auto it = m_updateByNode.find(node);
    if (it == m_updateByNode.end()) return;
    it->second->dead = true;
    m_updateByNode.erase(it);
    m_needsCompact = true;
}

void Scheduler::schedule(Node* node, std::function<void(float)> callback, float interval, int repeat, float delay,
                         const std::string& key)
{
    unschedule(node, key);
    auto timer = std::make_shared<Timer>();
    timer->node = node;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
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

void Scheduler::pauseTarget(Node* node)
{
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

bool Scheduler::isScheduledUpdate(Node* node) const { return m_updateByNode.count(node) > 0; }

void Scheduler::update(float dt)
{
    auto updates = m_updates;
    for (auto& entry : updates) {
        if (entry->dead || entry->paused) continue;
        entry->node->update(dt);
        if (entry->dead || entry->paused) continue;
        for (auto& component : entry->node->getComponents()) component->update(dt);
    }
    auto timers = m_timers;
    for (auto& t : timers) {
        if (t->dead || t->paused) continue;
        t->elapsed += dt;
        if (!t->started) {
            if (t->elapsed < t->delay) continue;
            t->started = true;
            float over = t->elapsed - t->delay;
            t->elapsed = over;
            t->callback(t->delay > 0 ? t->delay : dt);
            if (t->dead) continue;
            if (t->repeatsLeft == 0) { t->dead = true; m_needsCompact = true; continue; }
            if (t->repeatsLeft > 0) --t->repeatsLeft;
            continue;
        }
        if (t->interval <= 0) {
            t->callback(dt);
            if (!t->dead && t->repeatsLeft >= 0 && t->repeatsLeft-- == 0) { t->dead = true; m_needsCompact = true; }
            continue;
        }
        // Several intervals may pass in one long frame; each fires once, as time passes.
        while (!t->dead && !t->paused && t->elapsed >= t->interval) {
            t->elapsed -= t->interval;
            t->callback(t->interval);
            if (t->dead) break;
            if (t->repeatsLeft == 0) { t->dead = true; m_needsCompact = true; break; }
            if (t->repeatsLeft > 0) --t->repeatsLeft;
        }
    }
    if (m_needsCompact) compact();
}

void Scheduler::compact()
{
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), [](auto& e) { return e->dead; }), m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](auto& t) { return t->dead; }), m_timers.end());
    m_needsCompact = false;
}

void Scheduler::clear()
{
    m_updates.clear();
    m_updateByNode.clear();
    m_timers.clear();
}

} // namespace engine
