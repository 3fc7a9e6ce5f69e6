#include "engine/services/MainThreadQueue.h"

#include "engine/services/Log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance()
{
    static MainThreadQueue instance;
    return instance;
}

void MainThreadQueue::post(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work.push_back(Work{std::move(work), {}, false});
}

void MainThreadQueue::post(Node* target, std::function<void()> work)
{
    if (!target) log("main-thread queue: work aimed at no node is dropped");
    // Only the node's life record is taken here: the node itself is read on the main thread.
    post(NodeHandle<Node>(target), std::move(work));
}

void MainThreadQueue::post(const NodeHandle<Node>& target, std::function<void()> work)
{
    // Whether the node still exists is asked on the main thread, when the queue drains.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work.push_back(Work{std::move(work), target, true});
}

void MainThreadQueue::drain()
{
    std::vector<Work> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_work);
    }
    for (auto& work : batch) {
        if (!work.run) continue;
        if (work.aimed) {
            // A screen replaced, or a layer closed, since the work was posted.
            const Node* target = work.target.get();
            if (!target || !target->isRunning()) continue;
        }
        work.run();
    }
}

size_t MainThreadQueue::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_work.size();
}

} // namespace engine
