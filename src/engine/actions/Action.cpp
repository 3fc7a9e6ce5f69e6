/*
 * Runs changes on a node over time, singly or combined. An action is first bound by
 * startWithTarget, which resets its progress, then driven by step, which returns the time it did
 * not use. Composites hand that remainder to the next part or round, so joins between parts do not
 * lose fractions of a frame. The easing wrapper bypasses step on its inner action and calls update
 * with a bent progress value, which composites turn back into time. Progress is stored in the
 * actions themselves, so cloning a composite clones its parts too.
 */
#include "engine/actions/Action.h"

#include "engine/core/Node.h"
#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Clearing m_done lets the same object run again, which Repeat and RepeatForever rely on for each
// new round. m_cancelled is left as it is, so a restart does not revive a cancelled action.
void Action::startWithTarget(Node* target)
{
    m_target = target;
    m_done = false;
}

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_elapsed = 0;
}

// Returns the part of dt that lies beyond the end. With a duration of 0.5 and 0.4 already elapsed,
// a dt of 0.2 calls update(1) and returns about 0.1.
float ActionInterval::step(float dt)
{
    if (m_done) return dt;
    m_elapsed += dt;
    // A zero duration jumps straight to the end state, which also avoids dividing by zero below,
    // and uses none of dt.
    if (m_duration <= 0) {
        update(1.0f);
        m_done = true;
        return dt;
    }
    // Capped at 1, so a late frame lands on the end value instead of overshooting it.
    float t = static_cast<float>(std::min(1.0, m_elapsed / m_duration));
    update(t);
    if (m_elapsed >= m_duration) {
        m_done = true;
        return static_cast<float>(m_elapsed - m_duration);
    }
    return 0;
}

float ActionInstant::step(float dt)
{
    if (!m_done) {
        // Marked done before execute, so a call-back that leads back into step does not run a
        // second time.
        m_done = true;
        execute();
    }
    return dt;
}

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn)
{
    std::shared_ptr<CallFunc> a(new CallFunc);
    a->m_fn = std::move(fn);
    return a;
}

void CallFunc::execute()
{
    if (m_fn) m_fn();
}

void Show::execute() { m_target->setVisible(true); }
void Hide::execute() { m_target->setVisible(false); }

std::shared_ptr<Place> Place::create(const Vec2& p)
{
    std::shared_ptr<Place> a(new Place);
    a->m_position = p;
    return a;
}

void Place::execute() { m_target->setPosition(m_position); }

std::shared_ptr<RemoveSelf> RemoveSelf::create(bool cleanup)
{
    std::shared_ptr<RemoveSelf> a(new RemoveSelf);
    a->m_cleanup = cleanup;
    return a;
}

void RemoveSelf::execute() { m_target->removeFromParentAndCleanup(m_cleanup); }

// Moves are relative to where the node was last put by this action, so two moves run at
// the same time add up instead of fighting over the position.
void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

// Whatever moved the node since the last update is added to m_start before the new position is
// worked out. With a start of 0 and a delta of 100, this action puts x at 50 at t = 0.5; if
// something else then adds 5, m_start becomes 5 and t = 0.6 gives 65.
void MoveBy::update(float t)
{
    Vec2 current = m_target->getPosition();
    m_start += current - m_previous;
    Vec2 next = m_start + m_delta * t;
    m_target->setPosition(next);
    m_previous = next;
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // The distance is fixed here, from where the node stands now. A shift made by something else
    // during the move therefore carries through, and the node ends that far from m_end.
    m_delta = m_end - target->getPosition();
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t)
{
    m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
}

// The end scale is worked out from the scale at this start, so running the action again compounds:
// a factor of 2 takes 1.5 to 3, then 3 to 6. ScaleTo must start first because it fills m_startX
// and m_startY.
void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) { m_target->setRotation(m_start + m_delta * t); }

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t)
{
    // Worked out in float and then rounded, because the difference is negative when fading out:
    // 255 to 0 at t = 0.5 gives 127.5, stored as 128. The clamp keeps the value within a byte.
    float v = m_start + (static_cast<float>(m_end) - m_start) * t;
    m_target->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float t)
{
    auto mix = [t](uint8_t a, uint8_t b) {
        // The cast to float lets b - a be negative, and the result is rounded and clamped as in
        // FadeTo.
        return static_cast<uint8_t>(std::clamp(std::lround(a + (static_cast<float>(b) - a) * t), 0L, 255L));
    };
    m_target->setColor(Color3B(mix(m_start.r, m_end.r), mix(m_start.g, m_end.g), mix(m_start.b, m_end.b)));
}

std::shared_ptr<Animation> Animation::createWithSpriteFrames(std::vector<std::shared_ptr<SpriteFrame>> frames,
                                                             float delayPerUnit, unsigned loops)
{
    auto a = std::make_shared<Animation>();
    a->m_frames = std::move(frames);
    a->m_delay = delayPerUnit;
    // At least one loop, so the frame total in Animate::update is zero only when there are no
    // frames.
    a->m_loops = std::max(1u, loops);
    return a;
}

std::shared_ptr<Animate> Animate::create(std::shared_ptr<Animation> animation)
{
    return std::shared_ptr<Animate>(new Animate(std::move(animation)));
}

// The base class is initialised before m_animation, so the duration is read before the pointer is
// moved from.
Animate::Animate(std::shared_ptr<Animation> animation)
    : ActionInterval(animation ? animation->getDuration() : 0), m_animation(std::move(animation))
{
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update sets a frame even if it is frame 0.
    m_shown = -1;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) m_original = sprite->getSpriteFrame();
}

void Animate::update(float t)
{
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    if (!sprite || !m_animation || m_animation->getFrames().empty()) return;
    const auto& frames = m_animation->getFrames();
    const int n = static_cast<int>(frames.size());
    const int total = n * static_cast<int>(m_animation->getLoops());
    // The last instant (t = 1) still shows the last frame.
    int index = std::min(total - 1, static_cast<int>(std::floor(t * static_cast<float>(total) + 1e-4f))) % n;
    if (index != m_shown) {
        sprite->setSpriteFrame(frames[static_cast<size_t>(index)]);
        m_shown = index;
    }
}

void Animate::stop()
{
    if (m_animation && m_animation->getRestoreOriginalFrame() && m_original)
        if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setSpriteFrame(m_original);
}

void CompositeAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_fed = 0;
}

// Parts receive the raw dt instead of a progress value, so each keeps its own clock. m_fed records
// the time handed on, which update needs to work out its next difference.
float CompositeAction::step(float dt)
{
    if (m_done) return dt;
    m_fed += dt;
    return advance(dt);
}

// Used when an easing wrapper drives the composite: progress becomes time, and only what has not
// yet been fed is passed on. With a duration of 2 and 0.5 already fed, t = 0.5 means a goal of
// 1.0, so the parts advance by 0.5.
void CompositeAction::update(float t)
{
    if (m_done) return;
    if (t >= 1.0f) {
        // The end: whatever rounding left over, every part finishes now.
        m_fed = m_duration;
        // The extra second outweighs any rounding gap between the summed duration and the parts'
        // own clocks.
        advance(m_duration + 1.0f);
        return;
    }
    const double goal = static_cast<double>(t) * m_duration;
    if (goal <= m_fed) return; // eased clocks only move forward
    const float dt = static_cast<float>(goal - m_fed);
    m_fed = goal;
    advance(dt);
}

namespace {
// Null entries are dropped here, so the composites can use their parts without checking them.
template <typename T> std::vector<std::shared_ptr<T>> takeAll(std::vector<std::shared_ptr<T>> actions)
{
    std::vector<std::shared_ptr<T>> taken;
    taken.reserve(actions.size());
    for (auto& a : actions)
        if (a) taken.push_back(Action::take(std::move(a)));
    return taken;
}

// The copy constructor copies only the shared pointers. Without this step the copy and the
// original would advance the same part objects.
template <typename T> void cloneAll(std::vector<std::shared_ptr<T>>& actions)
{
    for (auto& a : actions) a = std::static_pointer_cast<T>(a->clone());
}
} // namespace

std::shared_ptr<Sequence> Sequence::create(std::vector<std::shared_ptr<FiniteTimeAction>> actions)
{
    auto taken = takeAll(std::move(actions));
    float total = 0;
    for (auto& a : taken) total += a->getDuration();
    return std::shared_ptr<Sequence>(new Sequence(std::move(taken), total));
}

Sequence::Sequence(std::vector<std::shared_ptr<FiniteTimeAction>> actions, float duration)
    : CompositeAction(duration), m_actions(std::move(actions))
{
}

ActionPtr Sequence::clone() const
{
    std::shared_ptr<Sequence> copy(new Sequence(*this));
    cloneAll(copy->m_actions);
    return copy;
}

void Sequence::startWithTarget(Node* target)
{
    CompositeAction::startWithTarget(target);
    m_index = 0;
    m_currentStarted = false;
}

// Time left over by one part goes into the next within the same call: with parts of 0.3 and 0.5, a
// dt of 0.4 finishes the first and gives the second 0.1. The loop goes on even when nothing is
// left, so an instant action runs in the same frame in which the part before it ends.
float Sequence::advance(float dt)
{
    float left = dt;
    while (m_index < m_actions.size()) {
        // A part may cancel this sequence from its call-back, so the flag is tested before each
        // further part.
        if (m_cancelled) return 0;
        auto& current = m_actions[m_index];
        if (!m_currentStarted) {
            // Started only when its turn comes, so a part such as MoveTo reads the position that
            // the earlier parts left behind.
            current->startWithTarget(m_target);
            m_currentStarted = true;
        }
        left = current->step(left);
        if (!current->isDone()) return 0;
        ++m_index;
        m_currentStarted = false;
    }
    m_done = true;
    return left;
}

// Only the part under way is stopped; finished parts are behind m_index and later ones have not
// been started.
void Sequence::stop()
{
    if (m_currentStarted && m_index < m_actions.size()) m_actions[m_index]->stop();
}

// Every part is told, so a nested composite that is in the middle of advancing gets the cancel as
// well.
void Sequence::cancel()
{
    Action::cancel();
    for (auto& a : m_actions) a->cancel();
}

std::shared_ptr<Spawn> Spawn::create(std::vector<std::shared_ptr<FiniteTimeAction>> actions)
{
    auto taken = takeAll(std::move(actions));
    float longest = 0;
    for (auto& a : taken) longest = std::max(longest, a->getDuration());
    return std::shared_ptr<Spawn>(new Spawn(std::move(taken), longest));
}

Spawn::Spawn(std::vector<std::shared_ptr<FiniteTimeAction>> actions, float duration)
    : CompositeAction(duration), m_actions(std::move(actions))
{
}

ActionPtr Spawn::clone() const
{
    std::shared_ptr<Spawn> copy(new Spawn(*this));
    cloneAll(copy->m_actions);
    return copy;
}

void Spawn::startWithTarget(Node* target)
{
    CompositeAction::startWithTarget(target);
    // All parts start before any is stepped, so each reads the node's state from before the group
    // began.
    for (auto& a : m_actions) a->startWithTarget(target);
}

// Each unfinished part gets the same full dt. With parts of 0.3 and 0.5, a first dt of 0.6 leaves
// 0.3 and 0.1, and the smaller is returned. An empty group finishes at once and returns dt whole.
float Spawn::advance(float dt)
{
    bool allDone = true;
    float left = dt;
    for (auto& a : m_actions) {
        if (m_cancelled) return 0;
        if (a->isDone()) continue;
        float l = a->step(dt);
        if (a->isDone())
            left = std::min(left, l); // the part that finishes last decides what is left over
        else
            allDone = false;
    }
    if (!allDone) return 0;
    m_done = true;
    return left;
}

void Spawn::stop()
{
    for (auto& a : m_actions)
        if (!a->isDone()) a->stop();
}

void Spawn::cancel()
{
    Action::cancel();
    for (auto& a : m_actions) a->cancel();
}

std::shared_ptr<Repeat> Repeat::create(std::shared_ptr<FiniteTimeAction> action, unsigned times)
{
    return std::shared_ptr<Repeat>(new Repeat(Action::take(std::move(action)), times));
}

// The base class is initialised first, so action is still valid when its duration is read, before
// it moves into m_inner.
Repeat::Repeat(std::shared_ptr<FiniteTimeAction> action, unsigned times)
    : CompositeAction(action ? action->getDuration() * static_cast<float>(times) : 0), m_inner(std::move(action)),
      m_times(times)
{
}

ActionPtr Repeat::clone() const
{
    std::shared_ptr<Repeat> copy(new Repeat(*this));
    if (copy->m_inner) copy->m_inner = std::static_pointer_cast<FiniteTimeAction>(m_inner->clone());
    return copy;
}

void Repeat::startWithTarget(Node* target)
{
    CompositeAction::startWithTarget(target);
    m_rounds = 0;
    if (m_inner) m_inner->startWithTarget(target);
}

// Rounds follow each other within one call: an inner action of 0.2 given 0.5 finishes two rounds
// and puts about 0.1 into the third. Without an inner action, or with zero times, it finishes at
// once and uses no time.
float Repeat::advance(float dt)
{
    if (!m_inner || m_times == 0) {
        m_done = true;
        return dt;
    }
    float left = dt;
    while (m_rounds < m_times) {
        if (m_cancelled) return 0;
        left = m_inner->step(left);
        if (!m_inner->isDone()) return 0;
        ++m_rounds;
        // Not restarted after the last round, so the inner action stays done and stop passes it
        // by.
        if (m_rounds < m_times) m_inner->startWithTarget(m_target);
    }
    m_done = true;
    return left;
}

void Repeat::stop()
{
    if (m_inner && !m_inner->isDone()) m_inner->stop();
}

void Repeat::cancel()
{
    Action::cancel();
    if (m_inner) m_inner->cancel();
}

std::shared_ptr<RepeatForever> RepeatForever::create(std::shared_ptr<FiniteTimeAction> action)
{
    return std::shared_ptr<RepeatForever>(new RepeatForever(std::move(action)));
}

// Builds an action that plays lead once and then repeats the inner action of loop. If loop is B
// once and then C for ever, a lead of A gives A and B once, followed by C for ever.
std::shared_ptr<RepeatForever> RepeatForever::after(std::shared_ptr<FiniteTimeAction> lead,
                                                    std::shared_ptr<RepeatForever> loop)
{
    std::shared_ptr<RepeatForever> whole(new RepeatForever(nullptr));
    whole->m_lead = Action::take(std::move(lead));
    if (loop) {
        // The loop's own lead, if it has one, runs once too, after this one.
        loop = Action::take(std::move(loop));
        whole->m_inner = loop->m_inner;
        if (loop->m_lead) whole->m_lead = Sequence::create({whole->m_lead, loop->m_lead});
    }
    return whole;
}

ActionPtr RepeatForever::clone() const
{
    std::shared_ptr<RepeatForever> copy(new RepeatForever(*this));
    if (copy->m_lead) copy->m_lead = std::static_pointer_cast<FiniteTimeAction>(m_lead->clone());
    if (copy->m_inner) copy->m_inner = std::static_pointer_cast<FiniteTimeAction>(m_inner->clone());
    return copy;
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_inLead = m_lead != nullptr;
    if (m_inLead) m_lead->startWithTarget(target);
    else if (m_inner) m_inner->startWithTarget(target);
}

// The lead runs first and its remaining time flows into the first round. With an inner action this
// never reports done; it ends only by being stopped or cancelled from outside. Without one it
// finishes after the lead and returns what is left.
float RepeatForever::step(float dt)
{
    float left = dt;
    if (m_inLead) {
        left = m_lead->step(left);
        // The lead may have cancelled this action from a call-back, in which case the loop must
        // not start.
        if (m_cancelled || !m_lead->isDone()) return 0;
        m_inLead = false;
        if (m_inner) m_inner->startWithTarget(m_target);
    }
    if (!m_inner) {
        m_done = true;
        return left;
    }
    // A round that takes no time would spin for ever: such a round runs once a frame.
    for (int rounds = 0; rounds < 10000; ++rounds) {
        if (m_cancelled) return 0;
        left = m_inner->step(left);
        if (!m_inner->isDone()) return 0;
        m_inner->startWithTarget(m_target);
        if (m_inner->getDuration() <= 0) return 0;
        // Otherwise the next round starts at once with what is left (even nothing), so
        // its first instant (a frame, a call-back) belongs to the boundary itself.
    }
    // Reached after 10000 rounds in one call, which bounds the work when the inner action is tiny
    // compared with dt; the time still left is dropped.
    return 0;
}

void RepeatForever::stop()
{
    if (m_inLead) m_lead->stop();
    else if (m_inner) m_inner->stop();
}

void RepeatForever::cancel()
{
    Action::cancel();
    if (m_lead) m_lead->cancel();
    if (m_inner) m_inner->cancel();
}

// Maps progress 0 to 1 onto a curve that, for a positive rate, keeps both ends in place. InOut
// joins two halves at 0.5: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float ease(EaseCurve curve, float rate, float t)
{
    switch (curve) {
    case EaseCurve::Linear: return t;
    case EaseCurve::In: return std::pow(t, rate);
    case EaseCurve::Out: return 1.0f - std::pow(1.0f - t, rate);
    case EaseCurve::InOut:
        t *= 2;
        if (t < 1) return 0.5f * std::pow(t, rate);
        return 1.0f - 0.5f * std::pow(2.0f - t, rate);
    }
    return t;
}

std::shared_ptr<EaseRateAction> EaseRateAction::create(EaseCurve curve, float rate, std::shared_ptr<ActionInterval> inner)
{
    return std::shared_ptr<EaseRateAction>(new EaseRateAction(Action::take(std::move(inner)), rate, curve));
}

EaseRateAction::EaseRateAction(std::shared_ptr<ActionInterval> inner, float rate, EaseCurve curve)
    : ActionInterval(inner ? inner->getDuration() : 0), m_inner(std::move(inner)), m_rate(rate), m_curve(curve)
{
}

ActionPtr EaseRateAction::clone() const
{
    std::shared_ptr<EaseRateAction> copy(new EaseRateAction(*this));
    if (copy->m_inner) copy->m_inner = std::static_pointer_cast<ActionInterval>(m_inner->clone());
    return copy;
}

// The inner action must be started too, since its update works from the start values it reads
// here.
void EaseRateAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void EaseRateAction::update(float t)
{
    // The inner action's step is not called, so the wrapper's own clock decides when the whole is
    // done. A plain interval inside never marks itself done, which is why stop passes on without
    // asking isDone.
    if (m_inner) m_inner->update(ease(m_curve, m_rate, t));
}

void EaseRateAction::stop()
{
    if (m_inner) m_inner->stop();
}

void EaseRateAction::cancel()
{
    Action::cancel();
    if (m_inner) m_inner->cancel();
}

} // namespace engine
