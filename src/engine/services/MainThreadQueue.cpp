#include "engine/services/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance()
{
    static MainThreadQueue instance;
    return instance;
}

void MainThreadQueue::post(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work.push_back(std::move(work));
}

void MainThreadQueue::drain()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_work);
    }
    for (auto& work : batch)
        if (work) work();
}

size_t MainThreadQueue::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_work.size();
}

} // namespace engine
