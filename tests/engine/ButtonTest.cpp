/*
 * Holds, drags off, returns to and releases a button at several starting scales, checking after
 * each touch phase that the press zoom multiplies the button's own scale and leaves no trace on
 * release.
 */
#include "harness/EngineTest.h"

#include "engine/nodes/Button.h"

using namespace engine;

namespace {

struct PressScale {
    float sx, sy;
};

void PrintTo(const PressScale& c, std::ostream* os) { *os << "(" << c.sx << ", " << c.sy << ")"; }

class ButtonPress : public harness::EngineTest, public ::testing::WithParamInterface<PressScale> {};

TEST_P(ButtonPress, ThePressZoomKeepsTheButtonsShapeAndGivesItsScaleBack)
{
    const float sx = GetParam().sx, sy = GetParam().sy;
    auto* button = Button::create("white.png");
    button->setPressedActionEnabled(true);
    button->setScale(sx, sy);
    button->setPosition(360, 640);
    scene()->addChild(button);
    auto* events = Director::getInstance().getEventDispatcher();
    // Each axis is checked against its own start, so a zoom that set one scale for both would
    // fail: {2, 1} held is (1.9, 0.95), and {-1.5, 1.5} held is (-1.425, 1.425), still mirrored.
    auto expectScale = [&](float factor, const char* when) {
        EXPECT_FLOAT_EQ(button->getScaleX(), sx * factor) << when;
        EXPECT_FLOAT_EQ(button->getScaleY(), sy * factor) << when;
    };

    events->dispatchTouch(EventDispatcher::TouchPhase::Began, Vec2(360, 640));
    expectScale(0.95f, "held");
    // No Ended comes before this, so the same touch can press the button again on its way back.
    events->dispatchTouch(EventDispatcher::TouchPhase::Moved, Vec2(700, 1200));
    expectScale(1.0f, "dragged off");
    events->dispatchTouch(EventDispatcher::TouchPhase::Moved, Vec2(360, 640));
    expectScale(0.95f, "back on it");
    events->dispatchTouch(EventDispatcher::TouchPhase::Ended, Vec2(360, 640));
    expectScale(1.0f, "let go");
}

INSTANTIATE_TEST_SUITE_P(Scales, ButtonPress,
                         ::testing::Values(PressScale{2, 1}, PressScale{1, 1}, PressScale{0.5f, 3},
                                           PressScale{-1.5f, 1.5f}));

} // namespace
