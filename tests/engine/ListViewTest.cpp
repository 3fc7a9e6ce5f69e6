#include "harness/EngineTest.h"

#include "engine/actions/Action.h"
#include "engine/nodes/ListView.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A list of three rows of 100 points, 10 apart, in a view 250 high: it scrolls.
class ListViewTest : public harness::EngineTest {
protected:
    void SetUp() override
    {
        harness::EngineTest::SetUp();
        list = ListView::create();
        list->setContentSize(Size(400, 250));
        list->setPosition(Vec2(100, 100));
        list->setItemsMargin(10);
        scene()->addChild(list);
        for (int i = 0; i < 3; ++i) {
            Node* row = Node::create();
            row->setContentSize(Size(380, 100));
            row->setName("row" + std::to_string(i));
            list->pushBackCustomItem(row);
            rows.push_back(row);
        }
    }

    void drag(Vec2 from, float dy)
    {
        auto* events = Director::getInstance().getEventDispatcher();
        events->dispatchTouch(EventDispatcher::TouchPhase::Began, from);
        events->dispatchTouch(EventDispatcher::TouchPhase::Moved, from + Vec2(0, dy / 2));
        events->dispatchTouch(EventDispatcher::TouchPhase::Moved, from + Vec2(0, dy));
        events->dispatchTouch(EventDispatcher::TouchPhase::Ended, from + Vec2(0, dy));
    }

    ListView* list = nullptr;
    std::vector<Node*> rows;
};

struct Leaving {
    const char* name;
    std::function<void(ListView*, Node*, Scene*)> leave;
};

void PrintTo(const Leaving& c, std::ostream* os) { *os << c.name; }

class ListViewLeaving : public ListViewTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(ListViewLeaving, AnItemThatLeavesTheListIsForgottenHoweverItLeaves)
{
    GetParam().leave(list, rows[1], scene());
    step(); // the remove-self runs, and a removed row is freed at the end of the frame
    ASSERT_EQ(list->getItems(), (std::vector<Node*>{rows[0], rows[2]}));
    EXPECT_EQ(list->getItem(1), rows[2]);
    EXPECT_EQ(list->getItem(2), nullptr);
    // The rows below close the gap: the last one sits right under the first.
    EXPECT_NEAR(rows[2]->getWorldBoundingBox().getMaxY(), 350 - 100 - 10, 1e-3);
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 0.0f);
    // Dragging and springing back lay the list out again from what it still holds.
    drag(Vec2(300, 200), 60);
    step(30);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0.0f);
    EXPECT_EQ(list->getItems().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ListViewLeaving,
    ::testing::Values(
        Leaving{"removeFromParent", [](ListView*, Node* item, Scene*) { item->removeFromParent(); }},
        Leaving{"RemoveSelf", [](ListView*, Node* item, Scene*) { item->runAction(RemoveSelf::create()); }},
        Leaving{"RemovedByItsContainer",
                [](ListView* l, Node* item, Scene*) { l->getInnerContainer()->removeChild(item); }},
        Leaving{"MovedToAnotherParent", [](ListView*, Node* item, Scene* s) { s->addChild(item); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, EmptyingTheContainerEmptiesTheListAndItsOwnRemovalsStillWork)
{
    list->removeItem(0);
    EXPECT_EQ(list->getItems(), (std::vector<Node*>{rows[1], rows[2]}));
    list->getInnerContainer()->removeAllChildren();
    EXPECT_TRUE(list->getItems().empty());
    step();
    drag(Vec2(300, 200), 60);
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 0.0f);

    // Items put back (one of them twice) are listed once each, where they were inserted.
    Node* a = Node::create();
    Node* b = Node::create();
    a->setContentSize(Size(380, 100));
    b->setContentSize(Size(380, 100));
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(b);
    list->insertCustomItem(a, 5);
    EXPECT_EQ(list->getItems(), (std::vector<Node*>{b, a}));
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
}

} // namespace
