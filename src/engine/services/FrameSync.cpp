#include "engine/services/FrameSync.h"

#include <atomic>
#include <map>
#include <mutex>

namespace engine {
namespace {
std::atomic<double> g_frameTime{0.0};
std::mutex g_sourcesMutex;
std::map<int, FrameSync::Source> g_sources;
int g_nextId = 1;
} // namespace

int FrameSync::addSource(Source source)
{
    std::lock_guard<std::mutex> lock(g_sourcesMutex);
    const int id = g_nextId++;
    g_sources[id] = std::move(source);
    return id;
}

double FrameSync::frameTime() { return g_frameTime.load(); }

void FrameSync::advance(double seconds)
{
    const double now = g_frameTime.load() + (seconds > 0 ? seconds : 0);
    g_frameTime.store(now);
    // Held through the calls: a source never adds or removes sources from inside its call,
    // and copying the list would cost every frame.
    std::lock_guard<std::mutex> lock(g_sourcesMutex);
    for (auto& [id, source] : g_sources)
        if (source) source(now);
}

} // namespace engine
