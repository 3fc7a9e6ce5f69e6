// The game service's call-backs set on behalf of a screen end with that screen.
#include "harness/EngineTest.h"

#include "platform/GameSharing.h"
#include "bridge/JavaBridge.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// A screen's call-back, and what makes the game service call it.
struct ServiceCall {
    const char* name;
    std::function<void(engine::Node* owner, std::function<void()> call)> setOwned;
    std::function<void(std::function<void()> call)> setPlain;
    std::function<void()> deliver;
};

void PrintTo(const ServiceCall& c, std::ostream* os) { *os << c.name; }

class GameSharingCalls : public harness::EngineTest, public ::testing::WithParamInterface<ServiceCall> {
protected:
    void SetUp() override
    {
        harness::EngineTest::SetUp();
        // No activity: no game service, so every leaderboard call reports an error.
        m_previous = platform::setJavaActivity(nullptr);
        GameSharing::Reset();
    }
    void TearDown() override
    {
        GameSharing::Reset();
        platform::setJavaActivity(m_previous);
        harness::EngineTest::TearDown();
    }
    std::shared_ptr<platform::JavaActivity> m_previous;
};

TEST_P(GameSharingCalls, ACallBackSetByALayerIsNotCalledOnceTheLayerHasLeft)
{
    const ServiceCall& c = GetParam();
    auto& director = engine::Director::getInstance();
    engine::Node* layer = engine::Node::create();
    scene()->addChild(layer);
    int calls = 0;
    c.setOwned(layer, [layer, &calls] {
        layer->setTag(1); // the ranking layer updates itself with the score
        ++calls;
    });
    c.deliver();
    EXPECT_EQ(calls, 1);

    director.replaceScene(engine::Scene::create());
    step(); // the old scene and its layer are freed
    c.deliver();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(GameSharing::requestIsBeingProcessed);

    // Without an owner, the call-back lasts through changes of scene.
    int plain = 0;
    c.setPlain([&plain] { ++plain; });
    director.replaceScene(engine::Scene::create());
    step();
    c.deliver();
    EXPECT_EQ(plain, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, GameSharingCalls,
    ::testing::Values(
        ServiceCall{"ScoreRequest",
                    [](engine::Node* o, std::function<void()> f) {
                        GameSharing::RequestCurrentScoreFromLeaderboard(0, o, std::move(f));
                    },
                    [](std::function<void()> f) { GameSharing::RequestCurrentScoreFromLeaderboard(0, std::move(f)); },
                    [] {
                        // The Java side answers on its own thread; the next frame hands it over.
                        GameSharing::requestIsBeingProcessed = true;
                        GameSharing::callCppCallback();
                        engine::Director::getInstance().stepFrame(1.0f / 60.0f);
                    }},
        ServiceCall{"ErrorHandler",
                    [](engine::Node* o, std::function<void()> f) { GameSharing::SetErrorHandler(o, std::move(f)); },
                    [](std::function<void()> f) { GameSharing::SetErrorHandler(engine::withoutOwner(std::move(f))); },
                    [] { GameSharing::ShowLeaderboards(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
