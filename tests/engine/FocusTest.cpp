// The focus model without the game: scopes, moves, presses through the touch path, the
// mark's showing and hiding, pads coming and going, and lists scrolled to what is focused.
#include "harness/EngineTest.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class FocusTest : public harness::EngineTest {
protected:
    Focus& focus() { return *Director::getInstance().getFocus(); }
    EventDispatcher& events() { return *Director::getInstance().getEventDispatcher(); }

    // A 100 x 60 button at `at`, counting its clicks and the phases it heard.
    Button* button(Node* parent, const std::string& name, Vec2 at)
    {
        auto* b = Button::create("white.png", "white.png", "white.png");
        b->setName(name);
        b->setScale9Enabled(true);
        b->setContentSize(Size(100, 60));
        b->setPosition(at);
        b->addClickEventListener([this, name](Node*) { clicks.push_back(name); });
        b->addTouchEventListener([this, name](Node*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) began.push_back(name);
        });
        parent->addChild(b);
        return b;
    }
    std::string focused()
    {
        Node* n = focus().focusedNode();
        return n ? n->getName() : "";
    }

    std::vector<std::string> clicks, began;
};

// A row of three and one below the middle: the screen's own layout.
struct Screen {
    Layer* layer;
    Button *left, *middle, *right, *below;
};

class FocusScreenTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        s.layer = make<Layer>();
        scene()->addChild(s.layer);
        s.left = button(s.layer, "Left", Vec2(150, 700));
        s.middle = button(s.layer, "Middle", Vec2(360, 700));
        s.right = button(s.layer, "Right", Vec2(570, 700));
        s.below = button(s.layer, "Below", Vec2(360, 400));
        FocusScope& scope = openFocusScope(s.layer);
        for (Button* b : {s.left, s.middle, s.right, s.below}) scope.add(b);
        scope.setFirst(s.middle);
    }
    Screen s;
};

TEST_F(FocusScreenTest, FirstFocusThenArrowsByPlaceAndTabByOrder)
{
    EXPECT_EQ(focused(), "Middle");
    EXPECT_FALSE(focus().isMarkShown());
    // The first key only brings the mark up.
    events().pressKey(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_TRUE(focus().isMarkShown());
    EXPECT_EQ(focused(), "Middle");
    struct Step {
        KeyCode key;
        const char* then;
    };
    const Step steps[] = {{KeyCode::KEY_RIGHT_ARROW, "Right"}, {KeyCode::KEY_RIGHT_ARROW, "Right"},  // nothing further
                          {KeyCode::KEY_DOWN_ARROW, "Below"},  {KeyCode::KEY_UP_ARROW, "Middle"},  // straight above
                          {KeyCode::KEY_LEFT_ARROW, "Left"},   {KeyCode::KEY_UP_ARROW, "Left"},    // nothing above
                          {KeyCode::KEY_TAB, "Middle"},        {KeyCode::KEY_TAB, "Right"},
                          {KeyCode::KEY_TAB, "Below"},         {KeyCode::KEY_TAB, "Left"},  // round again
                          {KeyCode::KEY_BACK_TAB, "Below"}};
    for (const Step& step : steps) {
        events().pressKey(step.key);
        EXPECT_EQ(focused(), step.then) << "after key " << static_cast<int>(step.key);
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, AnArrowWithNothingStraightThatWayTakesTheNearestOnThatSide)
{
    // The pause overlay's three: one on top, two below it to either side, further aside
    // than down.
    auto* layer = make<Layer>();
    scene()->addChild(layer);
    Button* top = button(layer, "Top", Vec2(360, 700));
    Button* left = button(layer, "LowLeft", Vec2(200, 520));
    Button* right = button(layer, "LowRight", Vec2(520, 520));
    FocusScope& scope = openFocusScope(layer);
    for (Button* b : {top, left, right}) scope.add(b);
    events().pressKey(KeyCode::KEY_TAB);  // the mark, on Top
    ASSERT_EQ(focused(), "Top");
    struct Step {
        KeyCode key;
        const char* then;
    };
    const Step steps[] = {{KeyCode::KEY_RIGHT_ARROW, "LowRight"}, {KeyCode::KEY_UP_ARROW, "Top"},
                          {KeyCode::KEY_DOWN_ARROW, "LowLeft"},   {KeyCode::KEY_UP_ARROW, "Top"},
                          {KeyCode::KEY_LEFT_ARROW, "LowLeft"},   {KeyCode::KEY_LEFT_ARROW, "LowLeft"},  // nothing that side
                          {KeyCode::KEY_DOWN_ARROW, "LowLeft"}};
    for (const Step& step : steps) {
        events().pressKey(step.key);
        EXPECT_EQ(focused(), step.then) << "after key " << static_cast<int>(step.key);
    }
}

TEST_F(FocusScreenTest, ReturnEnterAndSpacePressAsATapDoesAndTheRowSkipsWhatCannotBePressed)
{
    events().dispatchKey(KeyCode::KEY_ENTER, true);
    // Held down: the button is pressed (its began), not yet clicked.
    EXPECT_EQ(began, std::vector<std::string>{"Middle"});
    EXPECT_TRUE(s.middle->isHighlighted());
    EXPECT_TRUE(clicks.empty());
    events().dispatchKey(KeyCode::KEY_ENTER, false);
    EXPECT_EQ(clicks, std::vector<std::string>{"Middle"});
    events().pressKey(KeyCode::KEY_SPACE);
    EXPECT_EQ(clicks.size(), 2u);

    // A disabled or hidden button is passed over; the focus on it moves to the next.
    s.right->setEnabled(false);
    events().pressKey(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(focused(), "Middle");
    s.middle->setVisible(false);
    EXPECT_EQ(focused(), "Below");
}

TEST_F(FocusScreenTest, APanelAboveTakesTheFocusAndGivesItBackWhenItCloses)
{
    events().pressKey(KeyCode::KEY_TAB);
    events().pressKey(KeyCode::KEY_TAB);
    EXPECT_EQ(focused(), "Right");
    auto* popUp = make<Layer>();
    popUp->setName("PopUp");
    scene()->addChild(popUp, 10);
    Button* ok = button(popUp, "Ok", Vec2(360, 600));
    openFocusScope(popUp).add(ok);
    EXPECT_EQ(focused(), "Ok");
    // Keys walk only the panel while it is open.
    events().pressKey(KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(focused(), "Ok");
    events().pressKey(KeyCode::KEY_ENTER);
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
    popUp->removeFromParent();
    EXPECT_EQ(focused(), "Right");
    step();
    EXPECT_EQ(focused(), "Right");
}

TEST_F(FocusScreenTest, TheMarkShowsForKeysAndPadsAndHidesOnATap)
{
    const Rect hidden = focus().markRect();
    EXPECT_EQ(hidden.size.width, 0);
    events().pressKey(KeyCode::KEY_Z);  // any key
    EXPECT_TRUE(focus().isMarkShown());
    EXPECT_EQ(focus().device(), InputDevice::Keyboard);
    const Rect mark = focus().markRect();
    // Round the focused button, a little larger.
    EXPECT_NEAR(mark.getMidX(), 360, 0.5f);
    EXPECT_NEAR(mark.getMidY(), 700, 0.5f);
    EXPECT_NEAR(mark.size.width, 100 + 2 * Focus::kMarkPadding, 0.5f);

    tap(Vec2(20, 20));  // on nothing
    EXPECT_FALSE(focus().isMarkShown());
    EXPECT_EQ(focus().device(), InputDevice::Pointer);
    EXPECT_EQ(focus().markRect().size.width, 0);

    focus().padConnected("test pad");
    focus().handlePad(PadButton::Down, true);
    focus().handlePad(PadButton::Down, false);
    EXPECT_TRUE(focus().isMarkShown());
    EXPECT_EQ(focus().device(), InputDevice::Pad);
    EXPECT_EQ(focused(), "Middle");  // the first press only shows where the focus is
    // A press that the focus gives is no pointer: the mark stays.
    events().pressKey(KeyCode::KEY_ENTER);
    EXPECT_TRUE(focus().isMarkShown());
}

TEST_F(FocusScreenTest, TheMarkGoesRoundAnIconButtonsNameAndStandsClearOfIt)
{
    // An icon button with its name written under it, half outside the icon.
    auto* name = Label::createWithTTF("Shop", "fonts/helsinki.ttf", 40);
    name->setPosition(50, -10);
    s.middle->addChild(name);
    events().pressKey(KeyCode::KEY_DOWN_ARROW);  // the mark, on Middle
    ASSERT_EQ(focused(), "Middle");
    const Rect mark = focus().markRect(), button = s.middle->getWorldBoundingBox(), words = name->getWorldBoundingBox();
    ASSERT_GT(words.size.width, 0);
    // The ring's bright line runs 12 points in from the mark's edge, 6 wide: it passes
    // outside the button and its name on every side.
    const float ring = 12 + 3;
    EXPECT_LE(mark.getMinX() + ring, std::min(button.getMinX(), words.getMinX()));
    EXPECT_GE(mark.getMaxX() - ring, std::max(button.getMaxX(), words.getMaxX()));
    EXPECT_LE(mark.getMinY() + ring, std::min(button.getMinY(), words.getMinY()));
    EXPECT_GE(mark.getMaxY() - ring, button.getMaxY());
    // A name hidden is not marked.
    name->setVisible(false);
    EXPECT_NEAR(focus().markRect().getMinY(), button.getMinY() - Focus::kMarkPadding, 0.5f);
}

TEST_F(FocusScreenTest, AScopeWaitingForItsFirstFocusesNothingUntilTheFirstIsBack)
{
    // The first is hidden during a show: no other takes the focus meanwhile, not even
    // with a key, and the first has it once it is back.
    FocusScope* scope = focus().scopeOf(s.layer);
    ASSERT_NE(scope, nullptr);
    scope->setNothingBeforeFirst(true);
    s.middle->setVisible(false);
    EXPECT_EQ(focused(), "");
    events().pressKey(KeyCode::KEY_RIGHT_ARROW);
    events().pressKey(KeyCode::KEY_TAB);
    EXPECT_EQ(focused(), "");
    EXPECT_EQ(focus().markRect().size.width, 0);
    s.middle->setVisible(true);
    EXPECT_EQ(focused(), "Middle");
    EXPECT_GT(focus().markRect().size.width, 0);
}

TEST_F(FocusScreenTest, APadGoingAwayLetsGoWithoutAnsweringAndOneComingAnswersToNothingHeld)
{
    std::vector<std::pair<KeyCode, bool>> keys;
    auto listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode code, Event*) { keys.push_back({code, true}); };
    listener->onKeyReleased = [&](KeyCode code, Event*) { keys.push_back({code, false}); };
    events().addEventListenerWithSceneGraphPriority(listener, s.layer);

    focus().padConnected("test pad");
    // A button held as the pad came in: its release is not the player's.
    focus().handlePad(PadButton::A, false);
    EXPECT_TRUE(began.empty() && clicks.empty());

    // A pressed, the pad pulled out: the press is cancelled, no click.
    focus().handlePad(PadButton::A, true);
    EXPECT_EQ(began, std::vector<std::string>{"Middle"});
    focus().padDisconnected("test pad");
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(s.middle->isHighlighted());
    focus().handlePad(PadButton::A, false);
    EXPECT_TRUE(clicks.empty());

    // A face button standing for a key: held when the pad goes, the key is let go.
    openFocusScope(s.layer).mapPadButton(PadButton::X, KeyCode::KEY_Z);
    focus().padConnected("test pad");
    focus().handlePad(PadButton::X, true);
    focus().padDisconnected("test pad");
    const std::vector<std::pair<KeyCode, bool>> zHeldThenLetGo{{KeyCode::KEY_Z, true}, {KeyCode::KEY_Z, false}};
    EXPECT_EQ(keys, zHeldThenLetGo);

    // B is the back key where no key stands for it.
    keys.clear();
    focus().padConnected("test pad");
    focus().handlePad(PadButton::B, true);
    focus().handlePad(PadButton::B, false);
    const std::vector<std::pair<KeyCode, bool>> back{{KeyCode::KEY_BACK, true}, {KeyCode::KEY_BACK, false}};
    EXPECT_EQ(keys, back);
    EXPECT_EQ(focus().padCount(), 1);
    events().removeEventListener(listener);
}

TEST_F(FocusTest, ListItemsAreWalkedAndScrolledIntoViewAndTheWheelScrollsTheList)
{
    auto* layer = make<Layer>();
    scene()->addChild(layer);
    auto* list = ListView::create();
    list->setContentSize(Size(300, 200));
    list->setPosition(Vec2(200, 400));
    layer->addChild(list);
    FocusScope& scope = openFocusScope(layer);
    std::vector<Button*> rows;
    for (int i = 0; i < 6; ++i) {
        auto* row = Button::create("white.png", "white.png", "white.png");
        row->setName("Row" + std::to_string(i));
        row->setScale9Enabled(true);
        row->setContentSize(Size(300, 90));
        row->addClickEventListener([this, i](Node*) { clicks.push_back("Row" + std::to_string(i)); });
        list->pushBackCustomItem(row);
        scope.add(row);
        rows.push_back(row);
    }
    step();
    EXPECT_EQ(focused(), "Row0");
    events().pressKey(KeyCode::KEY_DOWN_ARROW);  // shows the mark
    for (int i = 0; i < 5; ++i) events().pressKey(KeyCode::KEY_DOWN_ARROW);
    EXPECT_EQ(focused(), "Row5");
    // The list scrolled just so far that the last row shows whole.
    EXPECT_NEAR(list->getScrollOffset(), list->getMaxScrollOffset(), 0.5f);
    const Rect shown = list->getWorldBoundingBox(), row = rows[5]->getWorldBoundingBox();
    EXPECT_GE(row.getMinY(), shown.getMinY() - 0.5f);
    EXPECT_LE(row.getMaxY(), shown.getMaxY() + 0.5f);
    events().pressKey(KeyCode::KEY_ENTER);
    EXPECT_EQ(clicks, std::vector<std::string>{"Row5"});

    // The wheel over the list scrolls it back up; beside it, nothing moves.
    const float bottom = list->getScrollOffset();
    EXPECT_FALSE(focus().scrollAt(Vec2(50, 50), 120));
    EXPECT_NEAR(list->getScrollOffset(), bottom, 0.01f);
    EXPECT_TRUE(focus().scrollAt(Vec2(350, 500), 120));
    EXPECT_NEAR(list->getScrollOffset(), bottom - 120, 0.5f);
    events().pressKey(KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(focused(), "Row4");
}

} // namespace
