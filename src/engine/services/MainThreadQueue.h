#pragma once
// Work handed to the main thread from other threads (the ad network, the Java side).
// Anything posted runs at the start of the next frame, in the order it was posted.
#include "engine/core/NodeHandle.h"

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    void post(std::function<void()> work);
    // Work aimed at a node: when the queue drains it runs only if `target` still exists
    // and is on the running scene, else it is dropped. A null target runs nothing.
    // `target` must be alive at the moment of the call; a thread that cannot know that
    // posts with a handle taken on the main thread instead.
    void post(Node* target, std::function<void()> work);
    void post(const NodeHandle<Node>& target, std::function<void()> work);
    // Runs what was queued before this call; work posted while running waits a frame.
    void drain();
    size_t pending() const;

private:
    struct Work {
        std::function<void()> run;
        NodeHandle<Node> target;
        bool aimed = false;
    };
    mutable std::mutex m_mutex;
    std::vector<Work> m_work;
};

} // namespace engine
