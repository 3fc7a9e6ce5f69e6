#include "harness/EngineTest.h"

#include "engine/nodes/Button.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A button of 128 x 128 points in the middle of the screen, inside a holder node, over a
// floor that claims whatever reaches it. A tap in the lower left corner of the screen is
// where a node whose transform is taken as the identity would catch it.
struct Untouchable {
    const char* name;
    bool plainListener; // a full-screen listener in place of the button
    std::function<void(Node* holder, Node* target)> apply;
    std::function<void(Node* holder, Node* target)> undo;
};

void PrintTo(const Untouchable& c, std::ostream* os) { *os << c.name; }

class WidgetTouch : public harness::EngineTest, public ::testing::WithParamInterface<Untouchable> {};

TEST_P(WidgetTouch, ANodeThatCannotBeInvertedOrWhoseParentIsHiddenTakesNoTouch)
{
    std::vector<std::string> heard;
    auto* events = Director::getInstance().getEventDispatcher();
    auto floor = EventListenerTouchOneByOne::create();
    floor->setSwallowTouches(true);
    floor->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("floor");
        return true;
    };
    Node* under = Node::create();
    scene()->addChild(under, -1);
    events->addEventListenerWithSceneGraphPriority(floor, under);

    Node* holder = Node::create();
    scene()->addChild(holder);
    Node* target = nullptr;
    if (GetParam().plainListener) {
        target = Node::create();
        target->setContentSize(Size(720, 1280));
        auto blocker = EventListenerTouchOneByOne::create();
        blocker->setSwallowTouches(true);
        blocker->onTouchBegan = [&](Touch*, Event*) {
            heard.push_back("target");
            return true;
        };
        events->addEventListenerWithSceneGraphPriority(blocker, target);
    } else {
        auto* button = Button::create("white.png");
        button->setScale(4);
        button->setPosition(360, 640);
        button->addTouchEventListener([&](Node*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) heard.push_back("target");
        });
        target = button;
    }
    holder->addChild(target);

    GetParam().apply(holder, target);
    tap(Vec2(10, 10));
    tap(Vec2(380, 660));
    EXPECT_EQ(heard, (std::vector<std::string>{"floor", "floor"}));

    heard.clear();
    GetParam().undo(holder, target);
    tap(Vec2(380, 660));
    EXPECT_EQ(heard, std::vector<std::string>{"target"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetTouch,
    ::testing::Values(
        Untouchable{"ScaleZero", false, [](Node*, Node* t) { t->setScale(0); }, [](Node*, Node* t) { t->setScale(4); }},
        Untouchable{"WidthScaleZero", false, [](Node*, Node* t) { t->setScaleX(0); },
                    [](Node*, Node* t) { t->setScaleX(4); }},
        Untouchable{"ParentAtScaleZero", false, [](Node* h, Node*) { h->setScale(0); },
                    [](Node* h, Node*) { h->setScale(1); }},
        Untouchable{"ParentHidden", false, [](Node* h, Node*) { h->setVisible(false); },
                    [](Node* h, Node*) { h->setVisible(true); }},
        // A pop-up scaling in: too small to reach until it has grown.
        Untouchable{"ScalingInFromAThousandth", false, [](Node*, Node* t) { t->setScale(0.001f); },
                    [](Node*, Node* t) { t->setScale(4); }},
        Untouchable{"PlainListenerAtScaleZero", true, [](Node*, Node* t) { t->setScale(0); },
                    [](Node*, Node* t) { t->setScale(1); }},
        Untouchable{"PlainListenerUnderAHiddenParent", true, [](Node* h, Node*) { h->setVisible(false); },
                    [](Node* h, Node*) { h->setVisible(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
