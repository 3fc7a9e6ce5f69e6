#include "harness/EngineTest.h"

#include "engine/actions/Action.h"
#include "engine/nodes/Sprite.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace {

using ActionTest = harness::EngineTest;

// Frame patterns the game meets: steady 60 Hz, a stutter, and big uneven frames.
struct FramePattern {
    const char* name;
    std::vector<float> frames; // repeated until the time is over
};

class CallbackTiming : public harness::EngineTest, public ::testing::WithParamInterface<FramePattern> {};

TEST_P(CallbackTiming, CallbackInAChainFiresInTheFrameThatCrossesItsTime)
{
    Node* node = Node::create();
    scene()->addChild(node);
    double now = 0, firedAt = -1, crossing = -1;
    // 0.3 + 0.5 + 0.25 = 1.05 s, with an instant step between the waits.
    node->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([] {}), DelayTime::create(0.5f),
                                     MoveBy::create(0.25f, Vec2(10, 0)),
                                     CallFunc::create([&] { firedAt = now; })));
    const auto& frames = GetParam().frames;
    for (size_t i = 0; now < 2.0; ++i) {
        float dt = frames[i % frames.size()];
        double before = now;
        now += dt;
        if (crossing < 0 && before < 1.05 - 1e-6 && now >= 1.05 - 1e-6) crossing = now;
        step(1, dt);
    }
    EXPECT_DOUBLE_EQ(firedAt, crossing) << GetParam().name;
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Frames, CallbackTiming,
                         ::testing::Values(FramePattern{"steady", {1.0f / 60}}, FramePattern{"stutter", {0.016f, 0.016f, 0.1f}},
                                           FramePattern{"uneven", {0.07f, 0.33f, 0.011f, 0.2f}},
                                           FramePattern{"one big frame", {2.0f}}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (auto& c : n) if (c == ' ') c = '_';
                             return n;
                         });

TEST_F(ActionTest, LeftoverTimeOfOneStepIsCarriedIntoTheNext)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(Sequence::create(MoveBy::create(1.0f, Vec2(100, 0)), MoveBy::create(1.0f, Vec2(0, 100))));
    step(5, 0.3f); // 1.5 s: the second move is half done
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3);
}

TEST_F(ActionTest, RepeatForeverKeepsTimeAcrossRounds)
{
    Node* node = Node::create();
    scene()->addChild(node);
    int rounds = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.3f), CallFunc::create([&] { ++rounds; }))));
    step(10, 0.25f); // 2.5 s: rounds end at 0.3, 0.6, ... 2.4
    EXPECT_EQ(rounds, 8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantStepRunsOnceAFrame)
{
    Node* node = Node::create();
    scene()->addChild(node);
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    step(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(Repeat::create(MoveBy::create(0.2f, Vec2(1, 0)), 3));
    step(10, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 3.0f, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRunsTogetherAndEndsWithItsLongestPart)
{
    auto* sprite = Sprite::create("white.png");
    scene()->addChild(sprite);
    bool after = false;
    sprite->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.5f, 2.0f), FadeOut::create(1.0f)),
                                       CallFunc::create([&] { after = true; })));
    step(6, 0.1f);
    EXPECT_FLOAT_EQ(sprite->getScale(), 2.0f);
    EXPECT_GT(sprite->getOpacity(), 0);
    EXPECT_FALSE(after);
    step(4, 0.1f);
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_TRUE(after);
}

TEST_F(ActionTest, MovesRunAtTheSameTimeAddUp)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, -40)));
    step(20, 0.05f);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), -40.0f, 1e-3);
}

TEST(Easing, EveryCurveMapsZeroToZeroAndOneToOne)
{
    for (EaseCurve curve : {EaseCurve::Linear, EaseCurve::In, EaseCurve::Out, EaseCurve::InOut})
        for (float rate : {1.0f, 2.0f, 3.0f, 5.0f}) {
            EXPECT_NEAR(ease(curve, rate, 0.0f), 0.0f, 1e-6);
            EXPECT_NEAR(ease(curve, rate, 1.0f), 1.0f, 1e-6);
        }
}

TEST(Easing, CurvesFollowTheirFormulas)
{
    EXPECT_NEAR(ease(EaseCurve::In, 2, 0.5f), 0.25f, 1e-6);        // t^r
    EXPECT_NEAR(ease(EaseCurve::Out, 2, 0.5f), 0.75f, 1e-6);       // 1-(1-t)^r
    EXPECT_NEAR(ease(EaseCurve::Out, 5, 0.2f), 1 - std::pow(0.8f, 5.0f), 1e-6);
    EXPECT_NEAR(ease(EaseCurve::InOut, 3, 0.25f), 0.0625f, 1e-6);  // 0.5 (2t)^r
    EXPECT_NEAR(ease(EaseCurve::InOut, 3, 0.5f), 0.5f, 1e-6);
}

TEST_F(ActionTest, EasedMoveReachesItsEndExactly)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(EaseOut::create(MoveTo::create(0.5f, Vec2(300, 200)), 5));
    step(3, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 300 * (1 - std::pow(0.4f, 5.0f)), 1e-2);
    step(3, 0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(300, 200));
}

TEST_F(ActionTest, ActionsAreStoppedByTagAndACallbackMayStopItsOwnAction)
{
    Node* node = Node::create();
    scene()->addChild(node);
    Action* tagged = MoveBy::create(1.0f, Vec2(100, 0));
    tagged->setTag(7);
    node->runAction(tagged);
    int later = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([node] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++later; })));
    EXPECT_EQ(node->getActionByTag(7), tagged);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    step(12);
    EXPECT_EQ(later, 0); // the chain stopped where the call-back stopped it
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 0.0f);
}

TEST_F(ActionTest, FrameAnimationShowsEachFrameForItsTime)
{
    auto* sprite = Sprite::create("white.png");
    scene()->addChild(sprite);
    std::vector<std::shared_ptr<SpriteFrame>> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(SpriteFrame::create("white.png", Rect(static_cast<float>(i), 0, 8, 8)));
    sprite->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f))));
    std::vector<float> seen;
    step(1, 0.02f);
    seen.push_back(sprite->getTextureRect().origin.x);
    for (int i = 0; i < 8; ++i) {
        step(1, 0.05f);
        seen.push_back(sprite->getTextureRect().origin.x);
    }
    // Seen at 0.02, 0.07, 0.12 ... 0.42 s: each frame for 0.1 s, all three every 0.3 s.
    EXPECT_EQ(seen, (std::vector<float>{0, 0, 1, 1, 2, 2, 0, 0, 1}));
}

} // namespace
