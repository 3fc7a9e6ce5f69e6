#pragma once
// Per-frame updates and timers of nodes. Only running nodes are updated: a node that
// leaves the scene is paused, one that comes back resumes. Every pass walks a copy of the
// lists, so updates may schedule, unschedule or remove nodes freely.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    void schedule(Node* node, std::function<void(float)> callback, float interval, int repeat, float delay,
                  const std::string& key);
    void unschedule(Node* node, const std::string& key);
    void unscheduleAll(Node* node);
    void pauseTarget(Node* node);
    void resumeTarget(Node* node);
    bool isScheduledUpdate(Node* node) const;

    void update(float dt);
    void clear();

private:
    struct UpdateEntry {
        Node* node;
        bool paused;
        bool dead = false;
    };
    struct Timer {
        Node* node;
        std::string key;
        std::function<void(float)> callback;
        float interval;
        int repeatsLeft; // -1: for ever
        float delay;
        float elapsed = 0;
        bool paused;
        bool dead = false;
        bool started = false;
    };
    void compact();

    std::vector<std::shared_ptr<UpdateEntry>> m_updates;
    std::unordered_map<Node*, std::shared_ptr<UpdateEntry>> m_updateByNode;
    std::vector<std::shared_ptr<Timer>> m_timers;
    bool m_needsCompact = false;
};

} // namespace engine
