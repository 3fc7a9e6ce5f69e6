#pragma once
// Per-frame updates and timers of nodes. Only running nodes are updated: a node that
// leaves the scene is paused, one that comes back resumes. Each frame's pass walks the
// lists in place, by index: updates may schedule, unschedule or remove nodes freely
// (what is added starts next frame, what is removed is skipped and tidied after the
// pass), and a steady frame allocates nothing.
//
// A node's own update() runs only once it has called scheduleUpdate(). Its components'
// update() runs every frame the node is running, whether or not it did (see Component).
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
    // The node has components (or no longer has any): they are updated with the frame.
    void setComponentsUpdated(Node* node, bool updated);
    void schedule(Node* node, std::function<void(float)> callback, float interval, int repeat, float delay,
                  const std::string& key);
    void unschedule(Node* node, const std::string& key);
    // Its own update and its timers; its components keep being updated while it runs.
    void unscheduleAll(Node* node);
    // The node is going away: everything of it.
    void forgetNode(Node* node);
    void pauseTarget(Node* node);
    void resumeTarget(Node* node);

    void update(float dt);
    void clear();

private:
    struct UpdateEntry {
        Node* node;
        bool paused;
        bool ownUpdate = false;
        bool components = false;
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
    UpdateEntry* entryFor(Node* node);
    void dropEntryIfIdle(Node* node);
    void runTimer(Timer& t, float dt);
    void compact();

    std::vector<std::shared_ptr<UpdateEntry>> m_updates;
    std::unordered_map<Node*, std::shared_ptr<UpdateEntry>> m_updateByNode;
    std::vector<std::shared_ptr<Timer>> m_timers;
    bool m_needsCompact = false;
    int m_passes = 0; // passes in progress (an update that steps a frame nests one)
};

} // namespace engine
