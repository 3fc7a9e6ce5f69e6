/*
 * Checks that components tick with their owner's presence on the scene, independently of the
 * owner's own scheduled update. Components write their names to a shared journal while the owner
 * counts its own updates, so each step shows both sides. The journal is cleared before a step
 * whose entries are compared afresh.
 */
#include "harness/EngineTest.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

using ComponentTest = harness::EngineTest;

struct Ticking : Component {
    // The journal is borrowed and must outlive every update of the component.
    explicit Ticking(std::vector<std::string>* journal, std::string id) : m_journal(journal), m_id(std::move(id)) {}
    void update(float dt) override
    {
        // Holds only for frames of 1/60 s, so any update driven by hand must pass that same dt.
        EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
        m_journal->push_back(m_id);
    }
    std::vector<std::string>* m_journal;
    std::string m_id;
};

// Counts its own updates: the owner's rule is that it did not ask for them.
struct Owner : Node {
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(ComponentTest, ComponentsUpdateEveryFrameTheirOwnerIsOnTheSceneWhetherOrNotItScheduledItsOwnUpdate)
{
    std::vector<std::string> journal;
    auto* owner = make<Owner>();
    for (const char* id : {"a", "b"}) {
        auto* component = new Ticking(&journal, id);
        component->setName(id);
        owner->addComponent(component);
    }
    const float dt = 1.0f / 60.0f;
    Director::getInstance().getScheduler()->update(dt);
    EXPECT_TRUE(journal.empty()) << "off the scene, nothing updates";

    scene()->addChild(owner);
    step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(owner->updates, 0) << "the owner's own update still waits for scheduleUpdate";

    owner->scheduleUpdate();
    journal.clear();
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(owner->updates, 1);
    // Without this the count could not stay at 1 through the later steps.
    owner->unscheduleUpdate();

    // Taken off with cleanup and put straight back, the components carry on.
    owner->removeFromParent();
    scene()->addChild(owner);
    journal.clear();
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(owner->updates, 1);

    ASSERT_TRUE(owner->removeComponent("a"));
    journal.clear();
    step();
    EXPECT_EQ(journal, std::vector<std::string>{"b"});

    // Component "b" is still attached here, so the silence comes from the owner leaving the scene.
    owner->removeFromParent();
    journal.clear();
    step();
    EXPECT_TRUE(journal.empty());
}

} // namespace
