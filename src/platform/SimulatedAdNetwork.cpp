/*
 * Answers the ad SDK's calls in-process, with outcomes chosen by the current mode. The entry
 * points at the end forward to one shared network object, which turns connecting, requesting and
 * showing into timed events. A worker thread runs the events and calls the game's listeners from
 * there, while lifecycle changes are posted to the main thread. Time is the frame clock: catchUp()
 * moves it on and holds the frame until the due events have run. One mutex guards the shared state
 * and is released before a listener is called, so listeners may call back in.
 */
#include "platform/SimulatedAdNetwork.h"

#include "engine/services/FrameSync.h"
#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"

#include <chrono>
#include <cstring>

namespace platform {
namespace {

// What a TJObject from createPlacement() points to. The listener is not owned and must outlive the
// events still waiting for this placement.
struct Placement {
    std::string name;
    tapjoy::TJPlacementListener* listener = nullptr;
};

// The cast is unchecked, so only objects made by createPlacement() may come here; an empty object
// gives null, which the callers test for.
Placement* placementOf(const tapjoy::TJObject& object) { return static_cast<Placement*>(object.get()); }

// How long the frame clock waits for the worker before it gives up on a frame; the worker
// only logs and posts, so this is never reached unless something is badly wrong.
constexpr auto kCatchUpLimit = std::chrono::seconds(2);

} // namespace

// The names must match exactly, and an unknown one gives no value, not a default mode.
// adNetworkModeName() is the reverse, so a new mode needs an entry in both.
std::optional<AdNetworkMode> parseAdNetworkMode(const std::string& name)
{
    if (name == "ok") return AdNetworkMode::Normal;
    if (name == "fail-connect") return AdNetworkMode::FailConnect;
    if (name == "fail-request") return AdNetworkMode::FailRequest;
    if (name == "fail-video") return AdNetworkMode::FailVideo;
    if (name == "close-early") return AdNetworkMode::CloseEarly;
    return std::nullopt;
}

const char* adNetworkModeName(AdNetworkMode mode)
{
    switch (mode) {
    case AdNetworkMode::Normal: return "ok";
    case AdNetworkMode::FailConnect: return "fail-connect";
    case AdNetworkMode::FailRequest: return "fail-request";
    case AdNetworkMode::FailVideo: return "fail-video";
    case AdNetworkMode::CloseEarly: return "close-early";
    }
    return "ok";
}

bool isWellFormedSdkKey(const char* key)
{
    if (!key || std::strlen(key) != 60) return false;
    for (const char* c = key; *c; ++c) {
        // The ranges are spelled out so that the answer does not depend on the locale, as
        // isalnum() would.
        const bool alnum = (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

SimulatedAdNetwork& SimulatedAdNetwork::getInstance()
{
    // Never destroyed: the worker waits on it until the process ends, and the frame
    // clock may call it during shutdown.
    static SimulatedAdNetwork* network = new SimulatedAdNetwork();
    return *network;
}

SimulatedAdNetwork::SimulatedAdNetwork()
{
    // The clock needs its first value before the worker starts, since the worker compares due
    // times with it.
    m_now = engine::FrameSync::frameTime();
    m_worker = std::thread([this] { workerLoop(); });
    engine::FrameSync::addSource([this](double frameTime) { catchUp(frameTime); });
}

void SimulatedAdNetwork::setMode(AdNetworkMode mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

AdNetworkMode SimulatedAdNetwork::mode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mode;
}

void SimulatedAdNetwork::setAppLifecycle(std::function<void(bool)> lifecycle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lifecycle = std::move(lifecycle);
}

void SimulatedAdNetwork::reset()
{
    // Must not be called from within an event: the wait lasts until that event has finished, so
    // the worker would wait for itself. The mode and the lifecycle handler are kept.
    std::unique_lock<std::mutex> lock(m_mutex);
    // An event already running finishes; everything still waiting is dropped.
    m_idle.wait(lock, [this] { return !m_running; });
    m_events = {};
    ++m_generation;
    m_connected = false;
    m_session = false;
    m_playing = false;
    m_placements = 0;
    m_videoListener = nullptr;
    m_now = engine::FrameSync::frameTime();
}

bool SimulatedAdNetwork::isConnected() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connected;
}

bool SimulatedAdNetwork::isSessionStarted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_session;
}

bool SimulatedAdNetwork::isVideoPlaying() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playing;
}

unsigned SimulatedAdNetwork::placementsCreated() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_placements;
}

void SimulatedAdNetwork::schedule(double delay, std::function<void()> run)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The delay counts from the last frame time seen, not from the wall clock. A delay of 0 is due
    // at once, so the worker may run the event before the next frame. This takes m_mutex, so the
    // caller must not hold it.
    m_events.push(Event{m_now + delay, m_order++, m_generation, std::move(run)});
    m_wake.notify_all();
}

// The caller must hold m_mutex. Looking at the top alone is enough because the queue keeps the
// earliest event there.
bool SimulatedAdNetwork::hasDueLocked() const { return !m_events.empty() && m_events.top().due <= m_now; }

void SimulatedAdNetwork::workerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return hasDueLocked(); });
        Event event = m_events.top();
        m_events.pop();
        if (event.generation != m_generation) continue;
        // Set before the lock is released: while the event runs it is no longer in the queue, and
        // this flag alone tells catchUp() and reset() that work is still going on.
        m_running = true;
        lock.unlock();
        // Runs without the lock, because events take m_mutex themselves and may schedule further
        // ones.
        event.run();
        lock.lock();
        m_running = false;
        m_idle.notify_all();
    }
}

void SimulatedAdNetwork::catchUp(double frameTime)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The clock only moves forward here. With m_now at 10.0 and an event due at 10.5, a frame time
    // of 10.6 makes it due, and the wait below lasts until it has run. The wait gives up the lock
    // meanwhile, so the worker can take it. Events that fall due through a running one are waited
    // for as well.
    if (frameTime > m_now) m_now = frameTime;
    if (!hasDueLocked() && !m_running) return;
    m_wake.notify_all();
    if (!m_idle.wait_for(lock, kCatchUpLimit, [this] { return !hasDueLocked() && !m_running; }))
        engine::log("[ads] the simulated ad network did not answer within a frame's limit; going on");
}

void SimulatedAdNetwork::postLifecycle(bool background)
{
    // The lifecycle belongs to the main thread, like a phone's activity callbacks.
    engine::MainThreadQueue::getInstance().post([this, background] {
        // The handler is read when the main thread gets here, not when the change was posted, and
        // is called from a copy so that it runs without the lock.
        std::function<void(bool)> lifecycle;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            lifecycle = m_lifecycle;
        }
        if (lifecycle) lifecycle(background);
    });
}

void SimulatedAdNetwork::connect(const char* sdkKey, tapjoy::TJConnectListener* listener)
{
    const bool wellFormed = isWellFormedSdkKey(sdkKey);
    // The key is a secret of the game's account: only its form is ever reported.
    if (!wellFormed)
        engine::log("[ads] the ad network's SDK key is malformed (it must be 60 letters and digits); the connect "
                    "will fail");
    // Only the result of the key check is carried into the event, so the caller's string need not
    // last. The mode is read when the event runs, so a change made before then still counts.
    schedule(kConnectDelay, [this, listener, wellFormed] {
        bool succeed;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            succeed = wellFormed && m_mode != AdNetworkMode::FailConnect;
            // Stored before the listener is told, so a listener that asks isConnected() gets the
            // new state.
            m_connected = succeed;
        }
        if (!listener) return;
        if (succeed)
            listener->onConnectSuccess();
        else
            listener->onConnectFailure();
    });
}

void SimulatedAdNetwork::setVideoListener(tapjoy::TJVideoListener* listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_videoListener = listener;
}

void SimulatedAdNetwork::startSession()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_session = true;
}

void SimulatedAdNetwork::endSession()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_session = false;
}

tapjoy::TJObject SimulatedAdNetwork::createPlacement(const char* name, tapjoy::TJPlacementListener* listener)
{
    auto placement = std::make_shared<Placement>();
    placement->name = name ? name : "";
    placement->listener = listener;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_placements;
    return placement;
}

void SimulatedAdNetwork::requestContent(const tapjoy::TJObject& object)
{
    Placement* placement = placementOf(object);
    if (!placement) return;
    // Capturing `object` keeps the placement alive until the event has run; the bare `placement`
    // pointer relies on that. The later events do the same.
    schedule(kRequestDelay, [this, object, placement] {
        bool connected, fail;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            connected = m_connected;
            fail = m_mode == AdNetworkMode::FailRequest;
        }
        auto* listener = placement->listener;
        // Being unconnected takes precedence over the failing mode and reports code 0; a connected
        // network in FailRequest reports 204.
        if (!connected || fail) {
            if (listener)
                listener->onRequestFailure(object, placement->name.c_str(), connected ? 204 : 0,
                                           connected ? "No content available" : "Not connected");
            return;
        }
        if (listener) listener->onRequestSuccess(object, placement->name.c_str());
        // Success only says that the request was answered. The content is reported ready by a
        // second event, kLoadDelay later.
        schedule(kLoadDelay, [object, placement] {
            if (placement->listener) placement->listener->onContentReady(object, placement->name.c_str());
        });
    });
}

void SimulatedAdNetwork::showContent(const tapjoy::TJObject& object)
{
    Placement* placement = placementOf(object);
    if (!placement) return;
    // Even with no delay this goes through the queue, so the listeners are called by the worker
    // and not from inside the caller's showContent().
    schedule(0, [this, object, placement] {
        AdNetworkMode mode;
        tapjoy::TJVideoListener* video;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            mode = m_mode;
            video = m_videoListener;
        }
        // A failed video reports only the error: no show, no dismissal and no lifecycle change, so
        // the game must not wait for a closing call.
        if (mode == AdNetworkMode::FailVideo) {
            if (video) video->onVideoError(1);
            return;
        }
        if (placement->listener) placement->listener->onContentShow(object, placement->name.c_str());
        if (video) video->onVideoStart();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_playing = true;
        }
        postLifecycle(true);
        // Fixed when the video starts; a later change of mode does not affect one already playing.
        const bool early = mode == AdNetworkMode::CloseEarly;
        schedule(early ? kEarlyCloseAfter : kVideoLength, [this, object, placement, early] {
            tapjoy::TJVideoListener* video;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Read again, so a listener replaced during playback gets the closing calls.
                // m_playing is cleared before they go out.
                video = m_videoListener;
                m_playing = false;
            }
            // A video closed early skips only the completion call. The close, the dismissal and
            // the return to the foreground follow in the same order either way.
            if (video && !early) video->onVideoComplete();
            if (video) video->onVideoClose();
            if (placement->listener) placement->listener->onContentDismiss(object, placement->name.c_str());
            postLifecycle(false);
        });
    });
}

} // namespace platform

// --- the SDK's entry points, answered by the simulated network -------------------------
namespace tapjoy {

// The first argument is not used here, nor in TJPlacement::create().
void Tapjoy::connect(TJObject, const char* sdkKey, TJConnectListener* listener)
{
    platform::SimulatedAdNetwork::getInstance().connect(sdkKey, listener);
}

void Tapjoy::setVideoListener(TJVideoListener* listener)
{
    platform::SimulatedAdNetwork::getInstance().setVideoListener(listener);
}

void Tapjoy::startSession() { platform::SimulatedAdNetwork::getInstance().startSession(); }
void Tapjoy::endSession() { platform::SimulatedAdNetwork::getInstance().endSession(); }
bool Tapjoy::isConnected() { return platform::SimulatedAdNetwork::getInstance().isConnected(); }

TJObject TJPlacement::create(TJObject, const char* placementName, TJPlacementListener* listener)
{
    return platform::SimulatedAdNetwork::getInstance().createPlacement(placementName, listener);
}

void TJPlacement::requestContent(TJObject placement)
{
    platform::SimulatedAdNetwork::getInstance().requestContent(placement);
}

void TJPlacement::showContent(TJObject placement) { platform::SimulatedAdNetwork::getInstance().showContent(placement); }

} // namespace tapjoy
