#pragma once
// The rewarded-video network of the desktop build. It stands where the phone's ad SDK
// stands and behaves like it: it answers on a worker thread of its own, after delays
// measured in frame time; a video "plays" by sending the program to the background and
// bringing it back when it ends. It can be told to fail, so every path of the game's ad
// flow can be tried: FROSTEL_ADS=fail-connect|fail-request|fail-video|close-early (or
// --ads), and tests set the mode directly.
#include "platform/Tapjoy.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace platform {

enum class AdNetworkMode {
    Normal,      // connects, fills every request, plays every video to the end
    FailConnect, // the connect fails
    FailRequest, // every placement request fails
    FailVideo,   // the content loads, then the video reports an error
    CloseEarly,  // the video is closed before its end: no reward
};

// "ok", "fail-connect", "fail-request", "fail-video", "close-early".
std::optional<AdNetworkMode> parseAdNetworkMode(const std::string& name);
const char* adNetworkModeName(AdNetworkMode mode);
// Whether a key has the network's form: 60 ASCII letters and digits.
bool isWellFormedSdkKey(const char* key);

class SimulatedAdNetwork {
public:
    // Frame-time delays of the network's answers, in seconds.
    static constexpr double kConnectDelay = 1.0;
    static constexpr double kRequestDelay = 0.5;
    static constexpr double kLoadDelay = 0.5;
    static constexpr double kVideoLength = 3.0;
    static constexpr double kEarlyCloseAfter = 1.5;

    static SimulatedAdNetwork& getInstance();

    void setMode(AdNetworkMode mode);
    AdNetworkMode mode() const;
    // How a playing video takes the program away: called with true when the video starts
    // and with false when it is over, always on the main thread. The program sets it.
    void setAppLifecycle(std::function<void(bool background)> lifecycle);
    // Not connected, no session, nothing pending; the mode stays (tests, a fresh start).
    void reset();

    bool isConnected() const;
    bool isSessionStarted() const;
    bool isVideoPlaying() const;
    // How many placements have been created since the last reset.
    unsigned placementsCreated() const;
    std::thread::id workerThread() const { return m_worker.get_id(); }

    // The SDK's operations (tapjoy::Tapjoy and tapjoy::TJPlacement call these).
    void connect(const char* sdkKey, tapjoy::TJConnectListener* listener);
    void setVideoListener(tapjoy::TJVideoListener* listener);
    void startSession();
    void endSession();
    tapjoy::TJObject createPlacement(const char* name, tapjoy::TJPlacementListener* listener);
    void requestContent(const tapjoy::TJObject& placement);
    void showContent(const tapjoy::TJObject& placement);

private:
    SimulatedAdNetwork();
    struct Event {
        double due;
        uint64_t order;
        uint64_t generation;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const
        {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    // Runs `run` on the worker once the frame time has moved `delay` seconds on from the
    // time now known to the network.
    void schedule(double delay, std::function<void()> run);
    void workerLoop();
    // The frame clock's call: hands the worker the time and waits until it has answered
    // everything due by then.
    void catchUp(double frameTime);
    bool hasDueLocked() const;
    void postLifecycle(bool background);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::priority_queue<Event, std::vector<Event>, Later> m_events;
    double m_now = 0;
    uint64_t m_order = 0;
    uint64_t m_generation = 0;
    bool m_running = false;

    AdNetworkMode m_mode = AdNetworkMode::Normal;
    bool m_connected = false;
    bool m_session = false;
    bool m_playing = false;
    unsigned m_placements = 0;
    tapjoy::TJVideoListener* m_videoListener = nullptr;
    std::function<void(bool)> m_lifecycle;
    std::thread m_worker;
};

} // namespace platform
