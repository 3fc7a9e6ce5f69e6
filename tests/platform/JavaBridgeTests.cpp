// The bridge's own rules, whatever activity answers: nothing installed, and calls whose
// form does not match the method's signature.
#include "engine/services/Log.h"
#include "platform/GameSharing.h"
#include "bridge/JavaBridge.h"
#include "bridge/PlatformBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Finds any method it is asked for and records what reaches it.
class AnswerAll : public platform::JavaActivity {
public:
    std::vector<std::string> reached;
    bool findStaticMethod(platform::JavaMethodInfo&) override { return true; }
    platform::JavaValue callStaticMethod(const platform::JavaMethodInfo& info, const platform::JavaValue&) override
    {
        reached.push_back(info.name + info.signature);
        return std::string("answer");
    }
};

class BridgeRules : public ::testing::Test {
protected:
    void SetUp() override { previous = platform::setJavaActivity(nullptr); GameSharing::Reset(); }
    void TearDown() override { platform::setJavaActivity(previous); GameSharing::Reset(); }
    std::shared_ptr<platform::JavaActivity> previous;
};

TEST_F(BridgeRules, NothingInstalledSkipsEveryCallAsAMissingMethod)
{
    engine::LogCapture log;
    EXPECT_EQ(GetLocalizeData(), 1);
    EXPECT_TRUE(log.contains("GetLocalizeData getStaticMethodInfo error"));
    EXPECT_FALSE(GameSharing::IsGPGAvailable());
    int reported = 0;
    GameSharing::SetErrorHandler(engine::withoutOwner([&reported] { ++reported; }));
    GameSharing::ShowLeaderboards(0);
    EXPECT_EQ(reported, 1);
    LinkToMarket();
    EXPECT_TRUE(log.contains("showAd getStaticMethodInfo error"));
    platform::JavaObject context;
    EXPECT_FALSE(GetApplicationContext(context));
    // The request itself is skipped, its other steps are not.
    int answered = 0;
    GameSharing::RequestCurrentScoreFromLeaderboard(0, [&answered] { ++answered; });
    EXPECT_TRUE(GameSharing::requestIsBeingProcessed);
    GameSharing::OnScoreReady();
    EXPECT_EQ(GameSharing::localPlayerScore, 0);
    EXPECT_FALSE(GameSharing::requestIsBeingProcessed);
    EXPECT_EQ(answered, 1);
}

TEST_F(BridgeRules, CallOfTheWrongFormIsRefusedBeforeItReachesTheActivity)
{
    auto activity = std::make_shared<AnswerAll>();
    platform::setJavaActivity(activity);
    const struct {
        const char* signature;
        std::function<void(const platform::JavaMethodInfo&)> call;
    } cases[] = {
        {"()V", [](const auto& m) { EXPECT_EQ(platform::callStaticStringMethod(m), ""); }},
        {"()I", [](const auto& m) { platform::callStaticVoidMethod(m, std::string("text")); }},
        {"(Ljava/lang/String;)V", [](const auto& m) { platform::callStaticVoidMethod(m, 7); }},
        {"()Ljava/lang/String;", [](const auto& m) { EXPECT_FALSE(platform::callStaticObjectMethod(m)); }},
        {"()[Ljava/lang/String;", [](const auto& m) { EXPECT_FALSE(platform::callStaticObjectMethod(m)); }},
        {"(II)V", [](const auto& m) { platform::callStaticVoidMethod(m, 1); }},
    };
    engine::LogCapture log;
    for (const auto& c : cases) {
        platform::JavaMethodInfo info;
        ASSERT_TRUE(platform::getStaticMethodInfo(info, "someMethod", c.signature));
        c.call(info);
    }
    EXPECT_TRUE(activity->reached.empty());
    EXPECT_EQ(log.count("call skipped"), 6);

    // The right form goes through; an answer of the wrong kind reads as the default.
    platform::JavaMethodInfo info;
    ASSERT_TRUE(platform::getStaticMethodInfo(info, "collectScore", "()I"));
    EXPECT_EQ(platform::callStaticIntMethod(info), 0);
    EXPECT_EQ(activity->reached, std::vector<std::string>{"collectScore()I"});
}

// Set when a handler's captures are destroyed while the handler is still running.
bool g_handlerRunning = false;
bool g_destroyedWhileRunning = false;

struct CaptureWatch {
    ~CaptureWatch()
    {
        if (g_handlerRunning) g_destroyedWhileRunning = true;
    }
};

TEST_F(BridgeRules, HandlerThatReplacesItselfKeepsItsCapturesUntilItReturns)
{
    // A score call-back that asks again with a new one, and an error handler that swaps
    // itself out after the first report: both replace the callable that is running.
    const struct {
        const char* what;
        std::function<void(std::function<void()>)> install;
        void (*replaceRunning)();
        std::function<void()> fire;
    } cases[] = {
        {"score call-back",
         [](std::function<void()> f) { GameSharing::RequestCurrentScoreFromLeaderboard(0, std::move(f)); },
         [] { GameSharing::RequestCurrentScoreFromLeaderboard(0, [] {}); }, [] { GameSharing::OnScoreReady(); }},
        {"error handler", [](std::function<void()> f) { GameSharing::SetErrorHandler(engine::withoutOwner(std::move(f))); },
         [] { GameSharing::SetErrorHandler(nullptr); }, [] { GameSharing::ShowAchievementsUI(); }},
    };
    for (const auto& c : cases) {
        g_destroyedWhileRunning = false;
        auto watch = std::make_shared<CaptureWatch>();
        // Plain pointer: after the call the handler reads nothing of what it captured.
        auto* replace = c.replaceRunning;
        c.install([watch, replace] {
            g_handlerRunning = true;
            replace();
            g_handlerRunning = false;
        });
        watch.reset();
        c.fire();
        g_handlerRunning = false;
        EXPECT_FALSE(g_destroyedWhileRunning) << c.what;
    }
}

TEST_F(BridgeRules, MethodFoundBeforeASwapIsCalledOnTheActivityThatFoundIt)
{
    auto first = std::make_shared<AnswerAll>();
    platform::setJavaActivity(first);
    platform::JavaMethodInfo info;
    ASSERT_TRUE(platform::getStaticMethodInfo(info, "exitGame", "()V"));
    platform::setJavaActivity(std::make_shared<AnswerAll>());
    platform::callStaticVoidMethod(info);
    EXPECT_EQ(first->reached, std::vector<std::string>{"exitGame()V"});
}

} // namespace
