/*
 * Feeds touches and key presses to nodes of a running scene and checks who hears them, in what
 * order, and when a button or list row reports a tap. Listeners and widgets append to a journal
 * local to the test, by reference, so it has to outlive the last event sent to them. The test then
 * compares the whole journal, so an extra or misplaced event fails it just as a missing one does.
 * The key test does the same with a list of codes.
 */
#include "harness/EngineTest.h"

#include "engine/nodes/Button.h"
#include "engine/nodes/ListView.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

using TouchTest = harness::EngineTest;

// A listener on a node covering the screen that writes what it hears.
std::shared_ptr<EventListenerTouchOneByOne> listenOn(Node* node, std::vector<std::string>& journal, const std::string& id,
                                                      bool claim, bool swallow)
{
    // The callbacks never look at the touch's position, so they record a touch wherever it lands.
    // The listener is returned so that a test can change its swallowing after it is registered.
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [&journal, id, claim](Touch*, Event*) {
        journal.push_back(id + " began");
        return claim;
    };
    listener->onTouchEnded = [&journal, id](Touch*, Event*) { journal.push_back(id + " ended"); };
    Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

Button* makeButton(Node* parent, Vec2 at, std::vector<std::string>& journal, const std::string& id)
{
    auto* button = Button::create("white.png");
    button->setScale(4); // 128 x 128 points
    button->setPosition(at);
    // The names are indexed by the enum's value, so their order has to follow TouchEventType. The
    // id is captured by copy because the caller's string may be a temporary.
    button->addTouchEventListener([&journal, id](Node*, Widget::TouchEventType type) {
        const char* names[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
        journal.push_back(id + " " + names[static_cast<int>(type)]);
    });
    parent->addChild(button);
    return button;
}

TEST_F(TouchTest, WhatIsDrawnOnTopIsAskedFirstAndASwallowingClaimStopsTheTouch)
{
    std::vector<std::string> journal;
    Node* below = Node::create();
    Node* above = Node::create();
    // The upper node is added first and its listener registered last, so neither order of
    // insertion nor of registration runs from top to bottom in step with the other; the z orders
    // 10 and 1 decide what is on top.
    scene()->addChild(above, 10);
    scene()->addChild(below, 1);
    listenOn(below, journal, "below", true, false);
    auto top = listenOn(above, journal, "above", true, false);
    tap(Vec2(100, 100));
    EXPECT_EQ(journal, (std::vector<std::string>{"above began", "below began", "above ended", "below ended"}));

    journal.clear();
    // Changing the flag on a listener already registered counts from the next touch. The lower
    // node then hears neither the beginning nor the end.
    top->setSwallowTouches(true);
    tap(Vec2(100, 100));
    EXPECT_EQ(journal, (std::vector<std::string>{"above began", "above ended"}));
}

TEST_F(TouchTest, AListenerThatDoesNotClaimHearsNoEnd)
{
    std::vector<std::string> journal;
    Node* node = Node::create();
    scene()->addChild(node);
    // It swallows but does not claim: returning false from onTouchBegan is enough to lose the end
    // of the touch.
    listenOn(node, journal, "n", false, true);
    tap(Vec2(5, 5));
    EXPECT_EQ(journal, (std::vector<std::string>{"n began"}));
}

TEST_F(TouchTest, ButtonActsOnlyWhenTheTouchEndsInsideIt)
{
    std::vector<std::string> journal;
    makeButton(scene(), Vec2(360, 640), journal, "b");
    auto* events = Director::getInstance().getEventDispatcher();
    events->dispatchTouch(EventDispatcher::TouchPhase::Began, Vec2(360, 640));
    // The button spans 296 to 424 across, so x = 600 is outside it. The move is still reported,
    // because the button keeps the touch it claimed, and the release there becomes CANCELED
    // instead of ENDED.
    events->dispatchTouch(EventDispatcher::TouchPhase::Moved, Vec2(600, 640));
    events->dispatchTouch(EventDispatcher::TouchPhase::Ended, Vec2(600, 640));
    EXPECT_EQ(journal, (std::vector<std::string>{"b BEGAN", "b MOVED", "b CANCELED"}));
    journal.clear();
    tap(Vec2(380, 660));
    EXPECT_EQ(journal, (std::vector<std::string>{"b BEGAN", "b ENDED"}));
}

TEST_F(TouchTest, HiddenOrDisabledButtonsTakeNoTouchAndLetItThrough)
{
    std::vector<std::string> journal;
    Node* floor = Node::create();
    scene()->addChild(floor, -1);
    // The floor claims and swallows, and lies below the buttons at z order -1. It hears a tap only
    // if the button above let it through, so three taps must leave three pairs of entries and
    // nothing from a button.
    listenOn(floor, journal, "floor", true, true);
    Button* button = makeButton(scene(), Vec2(360, 640), journal, "b");

    button->setVisible(false);
    tap(Vec2(360, 640));
    button->setVisible(true);
    button->setEnabled(false);
    tap(Vec2(360, 640));
    button->setEnabled(true);
    Node* hiddenParent = Node::create();
    scene()->addChild(hiddenParent);
    Button* inner = makeButton(hiddenParent, Vec2(100, 100), journal, "inner");
    // Only the parent is hidden; the inner button's own flag is untouched. The first button is
    // enabled again by now, but spans 296 to 424 across and is not under this tap at (100, 100).
    hiddenParent->setVisible(false);
    tap(Vec2(100, 100));
    (void)inner;
    EXPECT_EQ(journal, (std::vector<std::string>{"floor began", "floor ended", "floor began", "floor ended", "floor began",
                                                 "floor ended"}));
}

TEST_F(TouchTest, ADragInAListViewCancelsTheTouchOfAButtonInsideIt)
{
    std::vector<std::string> journal;
    auto* list = ListView::create();
    list->setContentSize(Size(400, 300));
    list->setPosition(Vec2(100, 100));
    scene()->addChild(list);
    std::vector<Button*> rows;
    for (int i = 0; i < 4; ++i) {
        auto* row = Button::create("white.png");
        row->setScale9Enabled(true);
        row->setContentSize(Size(380, 100));
        std::string id = "row" + std::to_string(i);
        // BEGAN and MOVED are left out, so the journal holds only how each touch ended.
        row->addTouchEventListener([&journal, id](Node*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) journal.push_back(id + " tapped");
            if (type == Widget::TouchEventType::CANCELED) journal.push_back(id + " cancelled");
        });
        list->pushBackCustomItem(row);
        rows.push_back(row);
    }
    // The first row sits at the top of the list.
    Rect first = rows[0]->getWorldBoundingBox();
    // The list's lower edge is at 100 and it is 300 high, so its top is at 400. Four rows of 100
    // do not fit in it, which leaves something to scroll.
    EXPECT_NEAR(first.getMaxY(), 400, 1e-3);

    auto* events = Director::getInstance().getEventDispatcher();
    Vec2 start(first.getMidX(), first.getMidY());
    events->dispatchTouch(EventDispatcher::TouchPhase::Began, start);
    events->dispatchTouch(EventDispatcher::TouchPhase::Moved, start + Vec2(0, 30));
    events->dispatchTouch(EventDispatcher::TouchPhase::Moved, start + Vec2(0, 60));
    events->dispatchTouch(EventDispatcher::TouchPhase::Ended, start + Vec2(0, 60));
    // Exactly one entry: the release after the drag adds neither a tap nor a second cancel. The
    // finger moved 60 points, but the offset need only pass 40, so the drag may use up some
    // distance before the list follows.
    EXPECT_EQ(journal, (std::vector<std::string>{"row0 cancelled"}));
    EXPECT_GT(list->getScrollOffset(), 40.0f);

    // A tap without a drag still reaches the row; a tap on a row scrolled out of the
    // list's clip does not.
    journal.clear();
    // The drag left the rows shifted, so the list is put back before the positions below are
    // taken.
    list->jumpToTop();
    tapNode(rows[1]);
    EXPECT_EQ(journal, (std::vector<std::string>{"row1 tapped"}));
    journal.clear();
    // Three rows of 100 fill the list's height of 300, so the fourth lies wholly below its lower
    // edge. The row still has a box there, and a tap at its middle must be stopped by the clip.
    Rect hidden = rows[3]->getWorldBoundingBox();
    tap(Vec2(hidden.getMidX(), hidden.getMidY()));
    EXPECT_TRUE(journal.empty());
}

TEST_F(TouchTest, KeysReachEveryKeyboardListenerOfTheRunningScene)
{
    std::vector<int> codes;
    Node* node = Node::create();
    scene()->addChild(node);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&codes](KeyCode code, Event*) { codes.push_back(static_cast<int>(code)); };
    Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
    Director::getInstance().getEventDispatcher()->pressKey(KeyCode::KEY_BACK);
    Director::getInstance().getEventDispatcher()->pressKey(KeyCode::KEY_Z);
    // Removing the node silences its listener, so KEY_X leaves no code. The two codes expected are
    // KEY_BACK as 6 and KEY_Z as 149, one release for each pressKey.
    node->removeFromParent();
    Director::getInstance().getEventDispatcher()->pressKey(KeyCode::KEY_X);
    EXPECT_EQ(codes, (std::vector<int>{6, 149}));
}

} // namespace
