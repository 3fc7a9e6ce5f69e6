#include "harness/EngineTest.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Button.h"
#include "engine/services/MainThreadQueue.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::choreo;

namespace {

using DirectorTest = harness::EngineTest;

const char* nameOf(Widget::TouchEventType type)
{
    const char* names[] = {"began", "moved", "ended", "cancelled"};
    return names[static_cast<int>(type)];
}

// Where a button's handler asks for the next scene.
enum class AskedIn { TouchEnded, Click, TouchBegan, Key };

struct SceneChangeCase {
    const char* name;
    AskedIn askedIn;
    std::vector<std::string> heard;
};

void PrintTo(const SceneChangeCase& c, std::ostream* os) { *os << c.name; }

class SceneChangeDuringInput : public DirectorTest, public ::testing::WithParamInterface<SceneChangeCase> {};

TEST_P(SceneChangeDuringInput, TakesEffectOnceTheDispatchHasReturned)
{
    const AskedIn askedIn = GetParam().askedIn;
    std::vector<std::string> heard;
    Scene* next = Scene::create();
    Scene* old = scene();
    auto& director = Director::getInstance();
    auto goNext = [&] {
        director.replaceScene(next);
        // The handler runs to its end in the scene it was called in.
        heard.push_back(director.getRunningScene() == old ? "still here" : "gone");
    };

    auto* button = Button::create("white.png");
    button->setScale(4);
    button->setPosition(360, 640);
    button->addTouchEventListener([&](Node*, Widget::TouchEventType type) {
        heard.push_back(nameOf(type));
        if ((type == Widget::TouchEventType::ENDED && askedIn == AskedIn::TouchEnded) ||
            (type == Widget::TouchEventType::BEGAN && askedIn == AskedIn::TouchBegan))
            goNext();
    });
    button->addClickEventListener([&](Node*) {
        heard.push_back("click");
        if (askedIn == AskedIn::Click) goNext();
    });
    old->addChild(button);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) {
        heard.push_back("back");
        if (askedIn == AskedIn::Key) goNext();
    };
    director.getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, old);

    if (askedIn == AskedIn::Key)
        director.getEventDispatcher()->pressKey(KeyCode::KEY_BACK);
    else
        tapNode(button);
    EXPECT_EQ(heard, GetParam().heard);
    EXPECT_EQ(director.getRunningScene(), next);
    EXPECT_FALSE(old->isRunning());
    EXPECT_TRUE(next->isRunning());
    step(); // the old scene is freed with its button
    EXPECT_EQ(director.getRunningScene(), next);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, SceneChangeDuringInput,
    ::testing::Values(
        SceneChangeCase{"TouchEnded", AskedIn::TouchEnded, {"began", "ended", "still here", "click"}},
        SceneChangeCase{"Click", AskedIn::Click, {"began", "ended", "click", "still here"}},
        // The touch still belongs to the old scene's button: it ends with it, cancelled.
        SceneChangeCase{"TouchBegan", AskedIn::TouchBegan, {"began", "still here", "cancelled"}},
        SceneChangeCase{"Key", AskedIn::Key, {"back", "still here"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, TheLastSceneAskedForDuringOneDispatchIsTheOneThatComes)
{
    auto& director = Director::getInstance();
    struct Watched : Scene {
        explicit Watched(bool* freed) : m_freed(freed) {}
        ~Watched() override { *m_freed = true; }
        bool* m_freed;
    };
    bool firstFreed = false;
    Scene* first = make<Watched>(&firstFreed);
    Scene* second = Scene::create();
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode, Event*) {
        director.replaceScene(first);
        director.replaceScene(second);
    };
    director.getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene());
    director.getEventDispatcher()->dispatchKey(KeyCode::KEY_BACK, true);
    EXPECT_EQ(director.getRunningScene(), second);
    EXPECT_FALSE(first->isRunning());
    step();
    EXPECT_TRUE(firstFreed) << "the scene that never came is freed with the old one";
    EXPECT_EQ(director.getRunningScene(), second);
}

// The resident set in kB, from /proc.
long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A scene that held many small blocks (as a screen's nodes, strings and vertices do): once
// it is gone, the memory comes back to the system after that frame, and only then.
TEST_F(DirectorTest, AReplacedScenesFreedMemoryGoesBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
#endif
    auto* director = &Director::getInstance();
    struct Heavy : Scene {
        Heavy()
        {
            // 64 MB in blocks of 1 kB, written to: resident, and below the allocator's top.
            for (int i = 0; i < 65536; ++i) blocks.push_back(std::make_unique<std::vector<char>>(1000, 'x'));
        }
        std::vector<std::unique_ptr<std::vector<char>>> blocks;
    };
    director->replaceScene(make<Heavy>());
    step();
    // A block made after them keeps the allocator from giving the top of its heap back by
    // itself, as the next screen's blocks do.
    auto pin = std::make_unique<std::vector<char>>(1000, 'p');
    const int givenBack = director->heapGivenBack();
    director->replaceScene(Scene::create());
    const long before = ResidentKb();
    step();
    const long after = ResidentKb();
    EXPECT_EQ(director->heapGivenBack(), givenBack + 1);
    EXPECT_LT(after, before - 40 * 1024) << "kB resident before " << before << ", after " << after;
    step();
    EXPECT_EQ(director->heapGivenBack(), givenBack + 1) << "a frame without a scene change gives nothing back";
}

} // namespace

namespace {

using InputSourceTest = harness::EngineTest;

// A simulated player's taps come where a device's would: before the main-thread queue and
// the actions of the frame, with that frame's dt, in the order the sources were added.
TEST_F(InputSourceTest, SourcesRunFirstInEachFrameInTheirOrder)
{
    auto& director = Director::getInstance();
    std::vector<std::string> heard;
    director.addInputSource("a", [&heard](float dt) { heard.push_back("a " + std::to_string(static_cast<int>(dt * 1000))); });
    director.addInputSource("b", [&heard](float) {
        heard.push_back("b");
        MainThreadQueue::getInstance().post([&heard] { heard.push_back("queued"); });
    });
    scene()->runAction(call([&heard] { heard.push_back("action"); }));
    step(1, 0.02f);
    EXPECT_EQ(heard, (std::vector<std::string>{"a 20", "b", "queued", "action"}));

    // Added again under its key, a source is replaced; removed, it is silent.
    heard.clear();
    director.addInputSource("a", [&heard](float) { heard.push_back("a again"); });
    director.removeInputSource("b");
    step(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a again", "a again"}));
    director.removeInputSource("a");
    director.removeInputSource("never added");
    step();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(InputSourceTest, ASourceMayRemoveItselfAndOthersWhileItRuns)
{
    auto& director = Director::getInstance();
    int first = 0, second = 0;
    director.addInputSource("first", [&first, &director](float) {
        ++first;
        director.removeInputSource("first");
        director.removeInputSource("second");
        director.addInputSource("third", [&first](float) { first += 100; });
    });
    director.addInputSource("second", [&second](float) { ++second; });
    step();
    // The second, removed before its turn, was not called; the third waits for a frame.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    step();
    EXPECT_EQ(first, 101);
    EXPECT_EQ(second, 0);
    director.reset();
    step();
    EXPECT_EQ(first, 101) << "a reset engine has no sources";
}

} // namespace
