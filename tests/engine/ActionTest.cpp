/*
 * Runs engine actions on nodes in a scene, moves time on by hand with step(count, seconds), then
 * reads positions, opacity, texture rects and the number of running actions. Much of it is about
 * time: what one step leaves unused must pass to the next, whether steps are chained, repeated or
 * eased. Expected values are worked out from the summed frame times, so changing a frame count or
 * length changes them too. The last tests follow ownership: a second use of an action runs
 * separately, and a finished action is let go.
 */
#include "harness/EngineTest.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Sprite.h"

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

using namespace engine;
using namespace engine::choreo;

namespace {

using ActionTest = harness::EngineTest;

// Frame patterns the game meets: steady 60 Hz, a stutter, and big uneven frames.
struct FramePattern {
    const char* name;
    std::vector<float> frames; // repeated until the time is over
};

class CallbackTiming : public harness::EngineTest, public ::testing::WithParamInterface<FramePattern> {};

// Keeps its own clock beside the engine's and notes the end of the first frame at or past 1.05 s.
// With the uneven pattern the frames end at 0.07, 0.40, 0.411, 0.611, 0.681, 1.011, 1.022 and
// 1.222 s, so the call-back is due in the frame ending at 1.222.
TEST_P(CallbackTiming, CallbackInAChainFiresInTheFrameThatCrossesItsTime)
{
    Node* node = Node::create();
    scene()->addChild(node);
    double now = 0, firedAt = -1, crossing = -1;
    // 0.3 + 0.5 + 0.25 = 1.05 s, with an instant step between the waits.
    node->runAction(then(wait(0.3f), call([] {}), wait(0.5f),
                                     moveBy(0.25f, Vec2(10, 0)),
                                     call([&] { firedAt = now; })));
    const auto& frames = GetParam().frames;
    for (size_t i = 0; now < 2.0; ++i) {
        float dt = frames[i % frames.size()];
        double before = now;
        // Moved on before the step, because the call-back runs inside step and must read the time
        // at which this frame ends.
        now += dt;
        // The slack keeps rounding in the summed float frame times from pushing the crossing one
        // frame later; at 60 Hz, frame 63 ends right on 1.05 s.
        if (crossing < 0 && before < 1.05 - 1e-6 && now >= 1.05 - 1e-6) crossing = now;
        step(1, dt);
    }
    // Both values are copies of the same running sum, so they can be compared without a tolerance.
    // A call-back that never fired leaves -1 and fails here.
    EXPECT_DOUBLE_EQ(firedAt, crossing) << GetParam().name;
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Frames, CallbackTiming,
                         ::testing::Values(FramePattern{"steady", {1.0f / 60}}, FramePattern{"stutter", {0.016f, 0.016f, 0.1f}},
                                           FramePattern{"uneven", {0.07f, 0.33f, 0.011f, 0.2f}},
                                           FramePattern{"one big frame", {2.0f}}),
                         [](const auto& info) {
                             // GoogleTest does not accept spaces in parameter names, so "one big
                             // frame" becomes "one_big_frame".
                             std::string n = info.param.name;
                             for (auto& c : n) if (c == ' ') c = '_';
                             return n;
                         });

TEST_F(ActionTest, LeftoverTimeOfOneStepIsCarriedIntoTheNext)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(then(moveBy(1.0f, Vec2(100, 0)), moveBy(1.0f, Vec2(0, 100))));
    // The first move ends inside the fourth frame (0.9 to 1.2 s) and hands on 0.2 s. If that were
    // dropped, the second move would have had only the fifth frame and y would be 30.
    step(5, 0.3f); // 1.5 s: the second move is half done
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3);
}

TEST_F(ActionTest, RepeatForeverKeepsTimeAcrossRounds)
{
    Node* node = Node::create();
    scene()->addChild(node);
    int rounds = 0;
    node->runAction(forever(then(wait(0.3f), call([&] { ++rounds; }))));
    // If the time left at the end of a round were lost, each round would take two whole frames,
    // 0.5 s, and only 5 would fit.
    step(10, 0.25f); // 2.5 s: rounds end at 0.3, 0.6, ... 2.4
    EXPECT_EQ(rounds, 8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantStepRunsOnceAFrame)
{
    Node* node = Node::create();
    scene()->addChild(node);
    int calls = 0;
    // An instant step uses up no time, so a repeat that went on until the frame's time was spent
    // would never return.
    node->runAction(forever(call([&] { ++calls; })));
    step(3);
    EXPECT_EQ(calls, 3);
}

// A sequence that ends in a forever: the lead-in once, then the round for ever, carrying
// the time left over from the lead-in into the first round, as one running action; taken
// off by tag like any other, and a copy run on a second node starts from its lead-in.
TEST_F(ActionTest, ASequenceEndingInAForeverRunsItsLeadInOnceThenRepeatsTheRound)
{
    Node* node = Node::create();
    scene()->addChild(node);
    int leads = 0, rounds = 0;
    auto chain = then(wait(0.5f), call([&] { ++leads; }), moveBy(0.25f, Vec2(100, 0)),
                      forever(then(wait(0.3f), call([&] { ++rounds; }))));
    chain->setTag(9);
    node->runAction(chain);
    step(10, 0.25f); // 2.5 s: lead-in to 0.75 s, rounds end at 1.05, 1.35, ... 2.25
    EXPECT_EQ(leads, 1);
    EXPECT_EQ(rounds, 5);
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    Node* other = Node::create();
    scene()->addChild(other);
    other->runAction(chain); // in use on the first node: the second runs a copy
    // 0.6 s in all: 0.5 s of waiting, the call, then 0.1 s of the 0.25 s move, which is 40 of 100.
    step(3, 0.2f);
    EXPECT_EQ(leads, 2);
    EXPECT_NEAR(other->getPositionX(), 40.0f, 1e-3) << "the copy starts from its lead-in";

    node->stopActionByTag(9);
    // Both nodes' rounds add to this one counter, so it is read only after the first node has
    // stopped. The copy then goes from 0.6 s to 1.6 s, just short of its next round at 1.65 s.
    const int before = rounds;
    step(4, 0.25f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(rounds - before, 2) << "only the copy's rounds, 1.05 s and 1.35 s into it";
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(times(3, moveBy(0.2f, Vec2(1, 0))));
    // The three rounds take 0.6 s of this second; the frames after that must move the node no
    // further.
    step(10, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 3.0f, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRunsTogetherAndEndsWithItsLongestPart)
{
    auto* sprite = Sprite::create("white.png");
    scene()->addChild(sprite);
    bool after = false;
    sprite->runAction(then(together(scaleTo(0.5f, 2.0f), fadeOut(1.0f)),
                                       call([&] { after = true; })));
    // At 0.6 s the scaling is over but the fade is not, so the sequence must still be waiting.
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
    node->runAction(moveBy(1.0f, Vec2(100, 0)));
    node->runAction(moveBy(0.5f, Vec2(0, -40)));
    // Both moves change the position in the same frames. Each has to add its own part: if one
    // wrote its start plus its progress, it would wipe out the other's axis.
    step(20, 0.05f);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), -40.0f, 1e-3);
}

// An eased action relies on these two ends: without them it would jump at its start or stop short
// of its target.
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
    // The midpoint, where the two halves of the curve meet: 0.5 (2 x 0.5)^3 = 0.5.
    EXPECT_NEAR(ease(EaseCurve::InOut, 3, 0.5f), 0.5f, 1e-6);
}

TEST_F(ActionTest, EasedMoveReachesItsEndExactly)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(easeOut(5, moveTo(0.5f, Vec2(300, 200))));
    step(3, 0.1f);
    // 0.3 s of 0.5 s is t = 0.6, so the curve gives 1 - 0.4^5 = 0.98976 and x is about 296.9.
    EXPECT_NEAR(node->getPositionX(), 300 * (1 - std::pow(0.4f, 5.0f)), 1e-2);
    step(3, 0.1f);
    // Compared exactly: the last update must land on the target itself, even though the frame runs
    // past the end.
    EXPECT_EQ(node->getPosition(), Vec2(300, 200));
}

TEST_F(ActionTest, ActionsAreStoppedByTagAndACallbackMayStopItsOwnAction)
{
    Node* node = Node::create();
    scene()->addChild(node);
    auto tagged = moveBy(1.0f, Vec2(100, 0));
    tagged->setTag(7);
    node->runAction(tagged);
    int later = 0;
    // The chain is stopped from inside its own update. It must survive that, and must not go on to
    // the next call, which is due at the same instant.
    node->runAction(then(wait(0.1f), call([node] { node->stopAllActions(); }),
                                     call([&] { ++later; })));
    // The same pointer comes back: an action not yet in use is run itself, not as a copy.
    EXPECT_EQ(node->getActionByTag(7), tagged.get());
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
    // The rects differ only in x, so the x read back from the sprite tells which frame is showing.
    for (int i = 0; i < 3; ++i) frames.push_back(SpriteFrame::create("white.png", Rect(static_cast<float>(i), 0, 8, 8)));
    sprite->runAction(forever(animate(Animation::createWithSpriteFrames(frames, 0.1f))));
    std::vector<float> seen;
    // This short first step keeps the later samples away from the changes at 0.1, 0.2, 0.3 s and
    // so on, where rounding could pick either frame.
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

// --- eased composites ------------------------------------------------------------------
// A composite under an ease runs on the eased clock: each part reaches its end and each
// call-back fires once, in the frame where the eased clock crosses its time.
namespace {
struct EasedComposite {
    const char* name;
    // Builds the composite (duration 1 s); `fired` records the real time of each call-back.
    std::function<std::shared_ptr<ActionInterval>(std::function<void(int)> fire)> build;
    // Must be in the order of firing, since the test compares the i-th recorded time with the i-th
    // entry.
    std::vector<float> callTimes; // when each call-back is due on the composite's own clock
    Vec2 end;
};

// The real time at which an eased clock of a 1 s action reaches `due`.
float easedCrossing(EaseCurve curve, float rate, float due)
{
    // Halves the range while keeping the eased value below due at lo and at or above it at hi,
    // which needs a curve that never falls. For In at rate 2 and due 0.25 it closes in on 0.5.
    // Once lo and hi are neighbouring floats, further rounds change nothing.
    float lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        float mid = (lo + hi) / 2;
        (ease(curve, rate, mid) < due ? lo : hi) = mid;
    }
    return hi;
}

// Each composite must last exactly 1 s, because easedCrossing treats the eased fraction and the
// time in seconds as the same number.
const EasedComposite kComposites[] = {
    {"sequence",
     [](auto fire) {
         // The call-backs run long after build has returned, so they capture fire by value; a
         // reference to the parameter would dangle.
         return then(moveBy(0.25f, Vec2(10, 0)), call([=] { fire(0); }), wait(0.5f), call([=] { fire(1); }),
                     moveBy(0.25f, Vec2(0, 10)));
     },
     {0.25f, 0.75f},
     Vec2(10, 10)},
    {"spawn",
     [](auto fire) { return together(moveBy(1.0f, Vec2(30, 0)), then(wait(0.4f), call([=] { fire(0); }))); },
     {0.4f},
     Vec2(30, 0)},
    {"repeat",
     [](auto fire) { return times(2, then(moveBy(0.5f, Vec2(5, 0)), call([=] { fire(0); }))); },
     {0.5f, 1.0f},
     Vec2(10, 0)},
    {"nested",
     [](auto fire) {
         // The spawn lasts as long as its longer part, 0.5 s, and the two 0.25 s moves fill the
         // rest, so the last call is due at 1.0 s. The moves add up to x = 2 x 4 = 8.
         return then(together(moveBy(0.5f, Vec2(0, 8)), then(wait(0.2f), call([=] { fire(0); }))),
                     times(2, moveBy(0.25f, Vec2(4, 0))), call([=] { fire(1); }));
     },
     {0.2f, 1.0f},
     Vec2(8, 8)},
};

struct EaseCase {
    EaseCurve curve;
    float rate;
};

// GoogleTest finds these by argument type and uses them in messages; otherwise it would print the
// raw bytes of the structs.
void PrintTo(const EasedComposite& c, std::ostream* os) { *os << c.name; }
void PrintTo(const EaseCase& e, std::ostream* os) { *os << "curve " << static_cast<int>(e.curve) << " rate " << e.rate; }

// The rate is not part of the name, so two cases with the same curve and different rates would
// clash: test names in a suite must be unique.
std::string easedCompositeName(const ::testing::TestParamInfo<std::tuple<EasedComposite, EaseCase>>& info)
{
    // Indexed by the enum's number, so the order has to follow EaseCurve, and a new curve needs an
    // entry here.
    static const char* const curves[] = {"linear", "in", "out", "inout"};
    return std::string(std::get<0>(info.param).name) + "_" + curves[static_cast<int>(std::get<1>(info.param).curve)];
}

class EasedCompositeTest : public harness::EngineTest,
                           public ::testing::WithParamInterface<std::tuple<EasedComposite, EaseCase>> {};

TEST_P(EasedCompositeTest, EveryPartEndsAndEveryCallBackFiresOnceAtItsEasedTime)
{
    const auto& [composite, easing] = GetParam();
    Node* node = Node::create();
    scene()->addChild(node);
    std::vector<float> fired;
    double now = 0;
    auto inner = composite.build([&](int) { fired.push_back(static_cast<float>(now)); });
    node->runAction(EaseRateAction::create(easing.curve, easing.rate, inner));
    const float frame = 1.0f / 60;
    // 1.5 s in all, half a second more than the action lasts, so a call-back that fired a second
    // time would be counted.
    for (int i = 0; i < 90; ++i) {
        now += frame;
        step(1, frame);
    }
    // An assertion that ends the test, because the loop below uses the same index for both lists.
    ASSERT_EQ(fired.size(), composite.callTimes.size()) << composite.name;
    for (size_t i = 0; i < fired.size(); ++i) {
        // For the sequence under In at rate 2, calls due at 0.25 and 0.75 on the eased clock come
        // at about 0.5 and 0.866 s of real time.
        const float due = easedCrossing(easing.curve, easing.rate, composite.callTimes[i]);
        // Fired in the frame that crossed the eased time (or the last frame, for the end).
        EXPECT_GE(fired[i], due - 1e-4f) << composite.name << " call " << i;
        EXPECT_LT(fired[i], due + frame + 1e-4f) << composite.name << " call " << i;
    }
    EXPECT_NEAR(node->getPositionX(), composite.end.x, 1e-3) << composite.name;
    EXPECT_NEAR(node->getPositionY(), composite.end.y, 1e-3) << composite.name;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Eases, EasedCompositeTest,
    ::testing::Combine(::testing::ValuesIn(kComposites),
                       ::testing::Values(EaseCase{EaseCurve::In, 2}, EaseCase{EaseCurve::Out, 3},
                                         EaseCase{EaseCurve::InOut, 2})),
    easedCompositeName);
} // namespace

// --- who holds an action ---------------------------------------------------------------
TEST_F(ActionTest, OneActionRunOnTwoNodesMovesEachOfThemWhole)
{
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    int calls = 0;
    auto slide = then(moveBy(0.5f, Vec2(40, 0)), call([&] { ++calls; }));
    Action* first = a->runAction(slide);
    Action* second = b->runAction(slide);
    EXPECT_NE(first, second); // the second node runs a copy
    // 40 frames are about 0.67 s, enough for both 0.5 s moves. With shared progress the two nodes
    // could not both travel the full 40.
    step(40);
    EXPECT_NEAR(a->getPositionX(), 40.0f, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 40.0f, 1e-3);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionTest, OneActionInTwoSequencesAndTwiceInOneRunsEachTime)
{
    Node* node = Node::create();
    scene()->addChild(node);
    // Three uses in one chain and one in another, which starts after the first chain is done: each
    // needs a fresh start, giving 3 + 1 = 4.
    auto nudge = moveBy(0.1f, Vec2(1, 0));
    node->runAction(then(nudge, nudge, nudge));
    node->runAction(then(wait(0.5f), nudge));
    step(60);
    EXPECT_NEAR(node->getPositionX(), 4.0f, 1e-3);
}

TEST_F(ActionTest, AnActionNeverRunIsFreedWithItsLastReference)
{
    // A weak pointer sees whether the action is alive without keeping it alive.
    std::weak_ptr<Action> seen;
    {
        auto unused = then(moveBy(1.0f, Vec2(1, 0)), call([] {}));
        seen = unused;
    }
    EXPECT_TRUE(seen.expired());
    Node* node = Node::create();
    scene()->addChild(node);
    {
        // The local reference ends with this block, so from then on only the node can be keeping
        // the action.
        auto done = moveBy(0.1f, Vec2(1, 0));
        seen = done;
        node->runAction(done);
    }
    EXPECT_FALSE(seen.expired()); // the node holds what it runs
    step(10);
    EXPECT_TRUE(seen.expired()); // and lets it go once it has finished
}
