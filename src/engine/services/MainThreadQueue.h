#pragma once
// Work handed to the main thread from other threads (the ad network, the Java side).
// Anything posted runs at the start of the next frame, in the order it was posted.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    void post(std::function<void()> work);
    // Runs what was queued before this call; work posted while running waits a frame.
    void drain();
    size_t pending() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_work;
};

} // namespace engine
