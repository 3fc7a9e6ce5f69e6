#include "harness/EngineTest.h"

#include "engine/services/MainThreadQueue.h"

#include <functional>
#include <thread>

using namespace engine;

namespace {

// What happens to the node a piece of work is aimed at between posting and the next frame.
struct Fate {
    const char* name;
    std::function<void(Node* target)> befall;
    bool runs;
};

void PrintTo(const Fate& c, std::ostream* os) { *os << c.name; }

class MainThreadQueueTargets : public harness::EngineTest, public ::testing::WithParamInterface<Fate> {};

TEST_P(MainThreadQueueTargets, WorkAimedAtANodeRunsOnlyWhileTheNodeIsOnTheRunningScene)
{
    Node* layer = Node::create();
    scene()->addChild(layer);
    int ran = 0;
    auto work = [layer, &ran] {
        layer->setTag(7); // touches the node: it must still be there
        ++ran;
    };
    // Posted from another thread, as the ad network and the Java side do: once with the
    // node itself, once with a handle taken on the main thread beforehand.
    NodeHandle<Node> handle(layer);
    std::thread worker([&] {
        MainThreadQueue::getInstance().post(layer, work);
        MainThreadQueue::getInstance().post(handle, work);
    });
    worker.join();
    GetParam().befall(layer);
    step();
    EXPECT_EQ(ran, GetParam().runs ? 2 : 0);
    EXPECT_EQ(MainThreadQueue::getInstance().pending(), 0u) << "work that cannot run is dropped";
}

INSTANTIATE_TEST_SUITE_P(
    Fates, MainThreadQueueTargets,
    ::testing::Values(Fate{"StaysOnTheScene", [](Node*) {}, true},
                      Fate{"RemovedFromTheScene", [](Node* n) { n->removeFromParent(); }, false},
                      Fate{"SceneReplaced", [](Node*) { Director::getInstance().replaceScene(Scene::create()); }, false},
                      Fate{"Freed",
                           [](Node* n) {
                               n->removeFromParent();
                               Director::getInstance().freeOrphans();
                           },
                           false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
