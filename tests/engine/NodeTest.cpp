/*
 * Pins down how nodes behave in a scene: drawing order, lookup by name, lifetime, transforms,
 * cascading looks, components and timers, and last the visible size for different screens. The
 * lifetime tests share a pattern: a probe node writes its updates, exits and destruction into a
 * journal owned by the test, the test steps frames, and the journal shows what happened and when.
 * They rest on one rule, that a node leaving the scene exits at once but stays a valid object
 * until the frame ends.
 */
#include "harness/EngineTest.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Sprite.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records its own life so tests can see when it leaves the scene and when it is freed.
class Probe : public Node {
public:
    explicit Probe(std::vector<std::string>* journal, std::string id) : m_journal(journal), m_id(std::move(id)) {}
    // The destructor writes to the journal too, so the vector must outlive the probe; the tests
    // declare it first and step until the probe is freed.
    ~Probe() override { m_journal->push_back(m_id + " freed"); }
    void onExit() override
    {
        // The base class goes first, so the entry is written once the node's own exit work is
        // done.
        Node::onExit();
        m_journal->push_back(m_id + " exit");
    }
    void update(float) override { m_journal->push_back(m_id + " update"); }

private:
    std::vector<std::string>* m_journal;
    std::string m_id;
};

using NodeTest = harness::EngineTest;

TEST_F(NodeTest, ChildrenDrawInZOrderThenInTheOrderTheyWereAdded)
{
    // Sorted by z with ties in order of adding: b and e at -2, d at 0, a and c at 1, which reads
    // "bedac".
    std::vector<std::pair<std::string, int>> added = {{"a", 1}, {"b", -2}, {"c", 1}, {"d", 0}, {"e", -2}};
    for (auto& [name, z] : added) scene()->addChild(Node::create(), z, name);
    std::string order;
    for (Node* child : scene()->getChildren()) order += child->getName();
    EXPECT_EQ(order, "bedac");

    // b now ties with a and c at 1 and goes behind both, although it was added before c.
    scene()->getChildByName("b")->setLocalZOrder(1); // re-ordering puts it last among equals
    order.clear();
    for (Node* child : scene()->getChildren()) order += child->getName();
    EXPECT_EQ(order, "edacb");
}

TEST_F(NodeTest, FindByNameSearchesChildrenAndTheWholeSubtree)
{
    Node* panel = Node::create();
    scene()->addChild(panel, 0, "panel");
    Node* deep = Node::create();
    panel->addChild(deep, 0, "deep");
    EXPECT_EQ(scene()->getChildByName("panel"), panel);
    // "deep" is a grandchild of the scene, so the lookup among direct children must miss it.
    EXPECT_EQ(scene()->getChildByName("deep"), nullptr);
    EXPECT_EQ(scene()->findDescendantByName("deep"), deep);
}

TEST_F(NodeTest, RemovedNodeLeavesAtOnceAndIsFreedAtTheEndOfTheFrame)
{
    std::vector<std::string> journal;
    auto* probe = new Probe(&journal, "p");
    probe->init();
    scene()->addChild(probe, 0, "probe");
    probe->scheduleUpdate();
    // This action never ends by itself, so the count of zero further down can only come from the
    // removal.
    probe->runAction(forever(moveBy(1.0f, Vec2(10, 0))));
    step();
    EXPECT_EQ(journal, std::vector<std::string>{"p update"});

    probe->removeFromParent();
    // No step has run since the removal: the exit is immediate, and only the freeing waits for the
    // frame.
    EXPECT_EQ(journal.back(), "p exit");
    EXPECT_EQ(scene()->getChildByName("probe"), nullptr);
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(probe->isRunning());
    journal.clear();
    step();
    // No update ran for it, and it was freed once the frame was over.
    EXPECT_EQ(journal, std::vector<std::string>{"p freed"});
}

TEST_F(NodeTest, NodeRemovingItselfFromItsOwnCallbackIsSafe)
{
    std::vector<std::string> journal;
    auto* probe = new Probe(&journal, "p");
    probe->init();
    scene()->addChild(probe);
    bool after = false;
    // The node is removed while its own sequence is running, with a move still to come; the
    // sequence has to survive losing its target halfway.
    probe->runAction(then(wait(0.1f), call([probe, &after] {
        probe->removeFromParent();
        // Still a valid object until the frame ends.
        after = probe->getParent() == nullptr && probe->getName().empty();
    }), moveBy(1.0f, Vec2(5, 5))));
    step(10);
    EXPECT_TRUE(after);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "p freed"), journal.end());
}

TEST_F(NodeTest, CallbackReplacingTheSceneItRunsInIsSafe)
{
    std::vector<std::string> journal;
    auto* probe = new Probe(&journal, "old");
    probe->init();
    scene()->addChild(probe);
    Scene* next = nullptr;
    // The call-back that replaces the scene belongs to a node of that scene, and another step
    // follows it, so both must outlast the replacement. The test does not check whether
    // "continued" is written.
    probe->runAction(then(wait(0.05f), call([probe, &next] {
        next = Scene::create();
        Director::getInstance().replaceScene(next);
        probe->setPosition(1, 2); // the old scene's nodes live on to the end of the frame
    }), call([&journal] { journal.push_back("continued"); })));
    step(5);
    EXPECT_EQ(Director::getInstance().getRunningScene(), next);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "old exit"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "old freed"), journal.end());
}

TEST_F(NodeTest, NodesThatNeverGetAParentAreFreedAtTheEndOfTheFrame)
{
    std::vector<std::string> journal;
    auto* probe = new Probe(&journal, "loose");
    probe->init();
    step();
    EXPECT_EQ(journal, std::vector<std::string>{"loose freed"});
}

TEST_F(NodeTest, MovingANodeToAnotherParentKeepsItAndItsActions)
{
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    Node* child = Node::create();
    a->addChild(child);
    child->runAction(moveBy(1.0f, Vec2(60, 0)));
    step(30);
    // Added to b without being removed from a first. Thirty frames cover half of the 60 points;
    // had the move stopped here, x would stay near 30.
    b->addChild(child);
    step(30);
    EXPECT_EQ(child->getParent(), b);
    EXPECT_NEAR(child->getPositionX(), 60.0f, 0.01f);
}

TEST_F(NodeTest, WorldTransformFollowsPositionAnchorScaleAndClockwiseRotation)
{
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    scene()->addChild(parent);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setRotation(90); // clockwise: local +y points to world +x
    parent->addChild(child);
    // The point is 10 above the anchor at (5, 10). Turned clockwise that becomes 10 to the right,
    // the child's position makes it 20, the parent's scale 40, and the parent's position gives
    // (140, 200).
    Vec2 top = child->convertToWorldSpace(Vec2(5, 20)); // middle of the top edge
    EXPECT_NEAR(top.x, 100 + 2 * (10 + 10), 1e-3);
    EXPECT_NEAR(top.y, 200, 1e-3);
    Vec2 back = child->convertToNodeSpace(top);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    Rect box = child->getWorldBoundingBox();
    // The quarter turn swaps the 10 x 20 sides to 20 x 10, and the parent's scale doubles them.
    EXPECT_NEAR(box.size.width, 40, 1e-3);
    EXPECT_NEAR(box.size.height, 20, 1e-3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenSwitchedOn)
{
    Node* parent = Node::create();
    scene()->addChild(parent);
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    // Full opacity and the default white leave the parent's values unchanged once cascading is on,
    // so the child shows exactly 128 and red.
    child->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE());
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(NodeTest, ComponentsAreFoundByNameAndKnowTheirOwner)
{
    struct Tagged : Component {};
    Node* node = Node::create();
    auto* component = new Tagged;
    component->setName("Tagged");
    node->addComponent(component);
    EXPECT_EQ(node->getComponent("Tagged"), component);
    EXPECT_EQ(component->getOwner(), node);
    EXPECT_TRUE(node->removeComponent("Tagged"));
    EXPECT_EQ(node->getComponent("Tagged"), nullptr);
    scene()->addChild(node);
}

TEST_F(NodeTest, TimersFireAfterTheirDelayThenEveryInterval)
{
    Node* node = Node::create();
    scene()->addChild(node);
    int once = 0, every = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    node->schedule([&](float) { ++every; }, 0.25f, "every");
    // Firings fall at 0.25, 0.5, 0.75 and 1.0 seconds; the extra hundredth keeps the fourth from
    // hanging on rounding.
    stepSeconds(1.01f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 4);
    node->unschedule("every");
    stepSeconds(1.0f);
    EXPECT_EQ(every, 4);
}

} // namespace

namespace {

struct ScreenCase {
    float width, height;
    // Expected width in design units: 1280 times width over height, so 1440 x 2960 gives about
    // 622.7 and 1200 x 1600 gives 960.
    float visibleWidth;
};

class FixedHeight : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FixedHeight, TheDesignHeightFillsTheScreenAndTheWidthFollowsItsShape)
{
    auto& director = Director::getInstance();
    director.setDesignResolutionSize(720, 1280);
    director.setFrameSize(Size(GetParam().width, GetParam().height));
    EXPECT_FLOAT_EQ(director.getVisibleSize().height, 1280);
    EXPECT_NEAR(director.getVisibleSize().width, GetParam().visibleWidth, 0.1);
    EXPECT_EQ(director.getVisibleOrigin(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 1.0f);
    // The director is shared by all tests, so the frame size is put back; the checks above are
    // EXPECTs, which let this line run even when one fails.
    director.setFrameSize(Size(720, 1280));
}

INSTANTIATE_TEST_SUITE_P(Screens, FixedHeight,
                         ::testing::Values(ScreenCase{1080, 1920, 720}, ScreenCase{1440, 2960, 622.7f},
                                           ScreenCase{540, 960, 720}, ScreenCase{1200, 1600, 960}));

} // namespace
