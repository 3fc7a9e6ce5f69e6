// Rewarded videos against the simulated network, frame by frame as the game meets them.
#include "harness/EngineTest.h"

#include "engine/services/FrameSync.h"
#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "bridge/DesktopActivity.h"
#include "platform/SimulatedAdNetwork.h"
#include "platform/VideoAds.h"
#include "player/PlayerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {
using platform::AdNetworkMode;
using platform::SimulatedAdNetwork;

// Records what happens in two places: log holds the lines of the network, events what the player
// would notice (video button, failure pop-up, leaving and returning to the game). Tests move time
// forward with stepSeconds and then compare both.
class VideoAdsTest : public harness::EngineTest {
protected:
    void SetUp() override
    {
        harness::EngineTest::SetUp();
        // The ad code gets its Android contexts from the current activity. With none set, neither
        // connecting nor showing a video gets through, as
        // WithoutTheContextMethodNothingIsConnected shows.
        previousActivity = platform::setJavaActivity(std::make_shared<platform::DesktopActivity>());
        CPlayerManager::Create();
        network().reset();
        network().setMode(AdNetworkMode::Normal);
        // These functions capture the fixture, so TearDown has to remove them before the object is
        // destroyed.
        SetVideoAdsHooks({[this] { events.push_back("video button"); }, [this] { events.push_back("failure pop-up"); }});
        // The reward flag is read at the moment the game returns, not at the end of the test, so
        // the event text proves whether the reward was already due by then.
        network().setAppLifecycle([this](bool background) {
            events.push_back(background ? "background"
                                        : std::string("foreground, reward due: ") +
                                              (CPlayerManager::GetInstance().IsWaitForVideoAdsReturn() ? "yes" : "no"));
        });
    }
    void TearDown() override
    {
        // The network is reset and its functions removed before the player manager is released,
        // because the lifecycle function reads that manager. The base class goes last, the reverse
        // of SetUp.
        network().reset();
        network().setAppLifecycle(nullptr);
        SetVideoAdsHooks({});
        CPlayerManager::Release();
        platform::setJavaActivity(previousActivity);
        harness::EngineTest::TearDown();
    }
    static SimulatedAdNetwork& network() { return SimulatedAdNetwork::getInstance(); }
    // Brings a test to the connected state and then empties both records, so later comparisons
    // hold only what the video itself caused. The simulated connect answers after more than 0.9 s
    // and within 1.1 s, hence the wait.
    void connect()
    {
        InitTabJoy();
        stepSeconds(1.1f);
        ASSERT_TRUE(IsVideoAdsConnected());
        events.clear();
        log.clear();
    }
    // The "[12321] …" lines of the network, in the order they were written.
    std::vector<std::string> networkLines() const
    {
        std::vector<std::string> lines;
        // rfind with position 0 matches at the start of the line only, and the prefix is 8
        // characters long, so substr(8) leaves the message itself.
        for (const auto& line : log.lines())
            if (line.rfind("[12321] ", 0) == 0) lines.push_back(line.substr(8));
        return lines;
    }

    engine::LogCapture log;
    std::vector<std::string> events;
    std::shared_ptr<platform::JavaActivity> previousActivity;
};

TEST_F(VideoAdsTest, AConnectStartsASessionAndShowsTheVideoButton)
{
    InitTabJoy();
    stepSeconds(0.9f);
    EXPECT_FALSE(IsVideoAdsConnected());
    stepSeconds(0.2f);
    EXPECT_TRUE(IsVideoAdsConnected());
    EXPECT_TRUE(network().isSessionStarted());
    EXPECT_EQ(networkLines(), (std::vector<std::string>{"Tapjoy connect Succeeded", "TabJoyStartSession",
                                                         "TabJoyStartSession END"}));
    EXPECT_EQ(events, std::vector<std::string>{"video button"});
}

TEST_F(VideoAdsTest, AFailedConnectLeavesTheButtonHiddenForTheRun)
{
    // The mode has to be set before InitTabJoy so that it decides how this connect ends.
    network().setMode(AdNetworkMode::FailConnect);
    InitTabJoy();
    stepSeconds(3);
    EXPECT_FALSE(IsVideoAdsConnected());
    EXPECT_EQ(networkLines(), std::vector<std::string>{"Tapjoy connect Failure"});
    EXPECT_TRUE(events.empty());
}

TEST_F(VideoAdsTest, WithoutTheContextMethodNothingIsConnected)
{
    platform::setJavaActivity(nullptr);
    InitTabJoy();
    stepSeconds(2);
    EXPECT_TRUE(log.contains("getContext getStaticMethodInfo error"));
    EXPECT_FALSE(IsVideoAdsConnected());
    SeeVideoAds();
    EXPECT_TRUE(log.contains("GetActivityContext getStaticMethodInfo error"));
    // The missing activity context stops SeeVideoAds before it creates a placement, so no request
    // goes out.
    EXPECT_EQ(network().placementsCreated(), 0u);
}

TEST_F(VideoAdsTest, AMalformedKeyIsReportedByItsFormAloneAndRefused)
{
    EXPECT_TRUE(platform::isWellFormedSdkKey(GetAdNetworkSdkKey()));
    const std::string shortKey = "abc123";
    for (const char* key : {shortKey.c_str(), "FrostelDesktopSimulatedRewardedVideoKey00000000000000000000!", ""}) {
        network().reset();
        log.clear();
        tapjoy::Tapjoy::connect(nullptr, key, nullptr);
        stepSeconds(1.1f);
        EXPECT_FALSE(network().isConnected()) << key;
        EXPECT_TRUE(log.contains("SDK key is malformed")) << key;
        // A search for an empty text succeeds in any line, so this check can only be made for a
        // key that has characters.
        if (*key) {
            for (const auto& line : log.lines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
        }
    }
}

TEST_F(VideoAdsTest, AVideoWatchedToTheEndMakesTheRewardDueBeforeTheGameComesBack)
{
    connect();
    SeeVideoAds();
    stepSeconds(1.1f); // request 0.5 s, load 0.5 s, then it plays
    EXPECT_TRUE(network().isVideoPlaying());
    EXPECT_EQ(events, std::vector<std::string>{"background"});
    // Starting a video earns nothing; the flag may change only once the video has been watched to
    // its end.
    EXPECT_FALSE(CPlayerManager::GetInstance().IsWaitForVideoAdsReturn());
    stepSeconds(3.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"background", "foreground, reward due: yes"}));
    // onVideoComplete comes before onVideoClose and onContentDismiss, which is what lets the
    // reward be due before the foreground event.
    EXPECT_EQ(networkLines(),
              (std::vector<std::string>{"onRequestSuccess", "onContentReady", "onContentShow", "onVideoStart",
                                        "onVideoComplete", "onVideoClose", "onContentDismiss"}));
    EXPECT_EQ(network().placementsCreated(), 1u);
}

TEST_F(VideoAdsTest, TwoVideosInARowUseTwoPlacementsAndEachMakesARewardDue)
{
    connect();
    for (int video = 0; video < 2; ++video) {
        // Cleared before each video, so the second one has to set the flag itself and cannot pass
        // on what the first left behind.
        CPlayerManager::GetInstance().SetWaitForVideoAdsReturn(false);
        SeeVideoAds();
        stepSeconds(4.5f);
        EXPECT_TRUE(CPlayerManager::GetInstance().IsWaitForVideoAdsReturn()) << video;
    }
    EXPECT_EQ(network().placementsCreated(), 2u);
    EXPECT_EQ(log.count("[12321] onVideoComplete"), 2);
}

struct FailureCase {
    AdNetworkMode mode;
    std::vector<std::string> lines;
    std::vector<std::string> events;
    bool rewardDue;
};

// googletest finds this by the argument's type and prints the mode's name in failure messages,
// instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << platform::adNetworkModeName(c.mode); }

class VideoAdsFailure : public VideoAdsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VideoAdsFailure, EndsAsThePlayerWouldSeeIt)
{
    connect();
    // Changed only after connect(), which needs the normal mode to succeed; the failure then falls
    // on the video and not on the connection.
    network().setMode(GetParam().mode);
    SeeVideoAds();
    stepSeconds(6);
    EXPECT_EQ(networkLines(), GetParam().lines);
    EXPECT_EQ(events, GetParam().events);
    EXPECT_EQ(CPlayerManager::GetInstance().IsWaitForVideoAdsReturn(), GetParam().rewardDue);
}

// None of the three makes a reward due. The first two fail before anything is shown, so there is a
// pop-up and no trip to the background; CloseEarly does play, but closes without onVideoComplete
// and shows no pop-up.
INSTANTIATE_TEST_SUITE_P(
    Modes, VideoAdsFailure,
    ::testing::Values(
        FailureCase{AdNetworkMode::FailRequest, {"onRequestFailure"}, {"failure pop-up"}, false},
        FailureCase{AdNetworkMode::FailVideo, {"onRequestSuccess", "onContentReady", "onVideoError"}, {"failure pop-up"}, false},
        FailureCase{AdNetworkMode::CloseEarly,
                    {"onRequestSuccess", "onContentReady", "onContentShow", "onVideoStart", "onVideoClose", "onContentDismiss"},
                    {"background", "foreground, reward due: no"},
                    false}),
    [](const auto& info) {
        // googletest allows only letters, digits and underscores in the names of parameterized
        // tests, so the hyphens of the mode names are replaced.
        std::string name = platform::adNetworkModeName(info.param.mode);
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// The network answers on its own thread; nothing of the game changes until the main
// thread runs its queue.
TEST_F(VideoAdsTest, AnswersOnTheWorkerChangeNothingUntilTheMainThreadRunsItsQueue)
{
    // Notes the thread it is called on and changes the game only through a posted task, so the
    // test can tell the answer itself apart from its effect.
    struct Recorder : tapjoy::TJConnectListener {
        std::thread::id thread;
        void onConnectSuccess() override
        {
            thread = std::this_thread::get_id();
            engine::MainThreadQueue::getInstance().post([] {
                CPlayerManager::GetInstance().SetWaitForVideoAdsReturn(true);
            });
        }
    } recorder;
    tapjoy::Tapjoy::connect(nullptr, GetAdNetworkSdkKey(), &recorder);
    engine::FrameSync::advance(1.5); // the frame clock moves; the queue has not run yet
    EXPECT_EQ(recorder.thread, network().workerThread());
    EXPECT_NE(recorder.thread, std::this_thread::get_id());
    EXPECT_FALSE(CPlayerManager::GetInstance().IsWaitForVideoAdsReturn());
    // Exactly one task waits: the answer has been given, but its effect appears only after the
    // drain below.
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pending(), 1u);
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_TRUE(CPlayerManager::GetInstance().IsWaitForVideoAdsReturn());

    // The same for the game's own listeners: the video button waits for the queue too.
    network().reset();
    // Connects through the game's own code this time; after the same 1.5 s the button event must
    // still be missing until the queue is drained.
    InitTabJoy();
    engine::FrameSync::advance(1.5);
    EXPECT_TRUE(events.empty());
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(events, std::vector<std::string>{"video button"});
}

} // namespace
