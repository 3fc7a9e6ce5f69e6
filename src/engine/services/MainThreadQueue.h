#pragma once
// Work handed to the main thread from other threads (the ad network, the Java side).
// Anything posted runs at the start of the next frame, in the order it was posted.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class Node;
struct NodeLife;

class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    void post(std::function<void()> work);
    // Work aimed at a node: when the queue drains it runs only if `target` still exists
    // and is on the running scene, else it is dropped. `target` must be alive when this
    // is called (from any thread); a null target runs nothing.
    void post(Node* target, std::function<void()> work);
    // Runs what was queued before this call; work posted while running waits a frame.
    void drain();
    size_t pending() const;

private:
    struct Work {
        std::function<void()> run;
        std::shared_ptr<const NodeLife> target;
        bool aimed = false;
    };
    mutable std::mutex m_mutex;
    std::vector<Work> m_work;
};

} // namespace engine
