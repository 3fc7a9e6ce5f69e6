#pragma once
// Timed actions. An action consumes time: step(dt) uses what it needs and hands back the
// time left over once it has finished, so in a sequence the next step starts with that
// leftover and a call-back at 1.05 s fires in the frame that crosses 1.05 s, however the
// frames fall.
//
// Ownership: every action is made by its create() (or a word of engine/actions/Actions.h)
// and held by std::shared_ptr. Whoever runs an action holds it: the node's action manager,
// or the sequence, spawn, repeat or ease it was put into. An action that is already held
// somewhere is cloned when it is taken again, so running one action on two nodes, twice on
// one node, or putting it into two sequences runs independent copies, never one shared
// state; and an action made and never run is simply freed with its last reference.
#include "engine/core/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
class SpriteFrame;

class Action;
using ActionPtr = std::shared_ptr<Action>;

class Action {
public:
    static constexpr int INVALID_TAG = -1;
    virtual ~Action() = default;

    // A fresh copy of the action as it was made, with copies of its parts.
    virtual ActionPtr clone() const = 0;
    // What a runner calls to take an action: the action itself the first time, a clone
    // when something already holds it.
    template <typename T> static std::shared_ptr<T> take(std::shared_ptr<T> action)
    {
        if (!action) return action;
        if (action->m_taken) action = std::static_pointer_cast<T>(action->clone());
        action->m_taken = true;
        return action;
    }

    // Restarts the action on a target; composite actions restart their parts as they go.
    virtual void startWithTarget(Node* target);
    // Advances by dt (>= 0). Returns the time left over when this step finished the action.
    virtual float step(float dt) = 0;
    virtual void stop() {}
    bool isDone() const { return m_done; }
    // Set when the action is taken off its target; a sequence stops walking its steps.
    virtual void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Node* m_target = nullptr;
    bool m_done = false;
    bool m_cancelled = false;
    int m_tag = INVALID_TAG;

private:
    bool m_taken = false;
};

// Each action class clones itself by copying how it was made; runtime state is reset by
// the next startWithTarget.
#define ENGINE_ACTION_CLONE(Type) \
    ActionPtr clone() const override { return std::shared_ptr<Type>(new Type(*this)); }

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

protected:
    float m_duration = 0;
};

// Runs update(t) with t going from 0 to 1 over the duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    // t in [0, 1] (easing may overshoot).
    virtual void update(float t) = 0;

protected:
    explicit ActionInterval(float duration) { m_duration = duration > 0 ? duration : 0; }
    double m_elapsed = 0; // double: long chains of 1/60 s frames must not drift
};

// Happens at once, then hands back the whole step.
class ActionInstant : public FiniteTimeAction {
public:
    float step(float dt) override;
    virtual void execute() = 0;
};

// --- instant ---------------------------------------------------------------------------
class CallFunc : public ActionInstant {
public:
    ENGINE_ACTION_CLONE(CallFunc)
    static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    void execute() override;

private:
    std::function<void()> m_fn;
};

class Show : public ActionInstant {
public:
    ENGINE_ACTION_CLONE(Show)
    static std::shared_ptr<Show> create() { return std::shared_ptr<Show>(new Show); }
    void execute() override;
};

class Hide : public ActionInstant {
public:
    ENGINE_ACTION_CLONE(Hide)
    static std::shared_ptr<Hide> create() { return std::shared_ptr<Hide>(new Hide); }
    void execute() override;
};

class Place : public ActionInstant {
public:
    ENGINE_ACTION_CLONE(Place)
    static std::shared_ptr<Place> create(const Vec2& p);
    void execute() override;

private:
    Vec2 m_position;
};

class RemoveSelf : public ActionInstant {
public:
    ENGINE_ACTION_CLONE(RemoveSelf)
    static std::shared_ptr<RemoveSelf> create(bool cleanup = true);
    void execute() override;

private:
    bool m_cleanup = true;
};

// --- timed -----------------------------------------------------------------------------
class DelayTime : public ActionInterval {
public:
    ENGINE_ACTION_CLONE(DelayTime)
    static std::shared_ptr<DelayTime> create(float d) { return std::shared_ptr<DelayTime>(new DelayTime(d)); }
    // A wait changes nothing while it runs: it only takes up its time in a sequence.
    void update(float) override {}

private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

class MoveBy : public ActionInterval {
public:
    ENGINE_ACTION_CLONE(MoveBy)
    static std::shared_ptr<MoveBy> create(float d, const Vec2& delta) { return std::shared_ptr<MoveBy>(new MoveBy(d, delta)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float d, const Vec2& delta) : ActionInterval(d), m_delta(delta) {}
    Vec2 m_delta, m_start, m_previous;
};

class MoveTo : public MoveBy {
public:
    ENGINE_ACTION_CLONE(MoveTo)
    static std::shared_ptr<MoveTo> create(float d, const Vec2& p) { return std::shared_ptr<MoveTo>(new MoveTo(d, p)); }
    void startWithTarget(Node* target) override;

private:
    MoveTo(float d, const Vec2& p) : MoveBy(d, Vec2()), m_end(p) {}
    Vec2 m_end;
};

class ScaleTo : public ActionInterval {
public:
    ENGINE_ACTION_CLONE(ScaleTo)
    static std::shared_ptr<ScaleTo> create(float d, float s) { return std::shared_ptr<ScaleTo>(new ScaleTo(d, s, s)); }
    static std::shared_ptr<ScaleTo> create(float d, float sx, float sy) { return std::shared_ptr<ScaleTo>(new ScaleTo(d, sx, sy)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), m_endX(sx), m_endY(sy) {}
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

class ScaleBy : public ScaleTo {
public:
    ENGINE_ACTION_CLONE(ScaleBy)
    static std::shared_ptr<ScaleBy> create(float d, float s) { return std::shared_ptr<ScaleBy>(new ScaleBy(d, s, s)); }
    static std::shared_ptr<ScaleBy> create(float d, float sx, float sy) { return std::shared_ptr<ScaleBy>(new ScaleBy(d, sx, sy)); }
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), m_factorX(sx), m_factorY(sy) {}
    float m_factorX, m_factorY;
};

class RotateBy : public ActionInterval {
public:
    ENGINE_ACTION_CLONE(RotateBy)
    static std::shared_ptr<RotateBy> create(float d, float degrees) { return std::shared_ptr<RotateBy>(new RotateBy(d, degrees)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float d, float degrees) : ActionInterval(d), m_delta(degrees) {}
    float m_start = 0, m_delta;
};

class FadeTo : public ActionInterval {
public:
    ENGINE_ACTION_CLONE(FadeTo)
    static std::shared_ptr<FadeTo> create(float d, uint8_t opacity) { return std::shared_ptr<FadeTo>(new FadeTo(d, opacity)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float d, uint8_t opacity) : ActionInterval(d), m_end(opacity) {}
    uint8_t m_start = 255, m_end;
};

class FadeIn : public FadeTo {
public:
    ENGINE_ACTION_CLONE(FadeIn)
    static std::shared_ptr<FadeIn> create(float d) { return std::shared_ptr<FadeIn>(new FadeIn(d)); }

private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
public:
    ENGINE_ACTION_CLONE(FadeOut)
    static std::shared_ptr<FadeOut> create(float d) { return std::shared_ptr<FadeOut>(new FadeOut(d)); }

private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public ActionInterval {
public:
    ENGINE_ACTION_CLONE(TintTo)
    static std::shared_ptr<TintTo> create(float d, uint8_t r, uint8_t g, uint8_t b) { return create(d, Color3B(r, g, b)); }
    static std::shared_ptr<TintTo> create(float d, const Color3B& c) { return std::shared_ptr<TintTo>(new TintTo(d, c)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float d, const Color3B& c) : ActionInterval(d), m_end(c) {}
    Color3B m_start, m_end;
};

// A list of frames shown one after the other, each for `delayPerUnit` seconds.
class Animation {
public:
    static std::shared_ptr<Animation> createWithSpriteFrames(std::vector<std::shared_ptr<SpriteFrame>> frames,
                                                             float delayPerUnit, unsigned loops = 1);
    const std::vector<std::shared_ptr<SpriteFrame>>& getFrames() const { return m_frames; }
    unsigned getLoops() const { return m_loops; }
    bool getRestoreOriginalFrame() const { return m_restore; }
    float getDuration() const { return m_delay * static_cast<float>(m_frames.size()) * static_cast<float>(m_loops); }

private:
    std::vector<std::shared_ptr<SpriteFrame>> m_frames;
    float m_delay = 0.1f;
    unsigned m_loops = 1;
    bool m_restore = false;
};

class Animate : public ActionInterval {
public:
    ENGINE_ACTION_CLONE(Animate)
    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    explicit Animate(std::shared_ptr<Animation> animation);
    std::shared_ptr<Animation> m_animation;
    std::shared_ptr<SpriteFrame> m_original;
    int m_shown = -1;
};

// --- composites ------------------------------------------------------------------------
// An action made of others. It is fed time directly (step) or, under an ease, told how far
// through it should be (update(t)): then it feeds its parts the time between where it is
// and where the eased clock says it should be, so every part reaches its end state and
// every call-back fires once, at its eased time.
class CompositeAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) final;
    void update(float t) final;

protected:
    explicit CompositeAction(float duration) : ActionInterval(duration) {}
    // Feeds dt to the parts; returns what is left over once all of them are done.
    virtual float advance(float dt) = 0;
    double m_fed = 0; // time fed so far
};

class Sequence : public CompositeAction {
public:
    // Null steps are skipped.
    static std::shared_ptr<Sequence> create(std::vector<std::shared_ptr<FiniteTimeAction>> actions);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void cancel() override;

private:
    Sequence(std::vector<std::shared_ptr<FiniteTimeAction>> actions, float duration);
    float advance(float dt) override;
    std::vector<std::shared_ptr<FiniteTimeAction>> m_actions;
    size_t m_index = 0;
    bool m_currentStarted = false;
};

class Spawn : public CompositeAction {
public:
    // Null parts are skipped.
    static std::shared_ptr<Spawn> create(std::vector<std::shared_ptr<FiniteTimeAction>> actions);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void cancel() override;

private:
    Spawn(std::vector<std::shared_ptr<FiniteTimeAction>> actions, float duration);
    float advance(float dt) override;
    std::vector<std::shared_ptr<FiniteTimeAction>> m_actions;
};

class Repeat : public CompositeAction {
public:
    static std::shared_ptr<Repeat> create(std::shared_ptr<FiniteTimeAction> action, unsigned times);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void cancel() override;

private:
    Repeat(std::shared_ptr<FiniteTimeAction> action, unsigned times);
    float advance(float dt) override;
    std::shared_ptr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_rounds = 0; // rounds finished
};

class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(std::shared_ptr<FiniteTimeAction> action);
    // `lead` once, then the round of `loop` for ever (a sequence that ends in a forever).
    static std::shared_ptr<RepeatForever> after(std::shared_ptr<FiniteTimeAction> lead,
                                                std::shared_ptr<RepeatForever> loop);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    void cancel() override;

private:
    explicit RepeatForever(std::shared_ptr<FiniteTimeAction> action) : m_inner(Action::take(std::move(action))) {}
    std::shared_ptr<FiniteTimeAction> m_lead; // runs once before the first round (may be null)
    std::shared_ptr<FiniteTimeAction> m_inner;
    bool m_inLead = false;
};

// --- easing ----------------------------------------------------------------------------
enum class EaseCurve { Linear, In, Out, InOut };
// The normalised curves: In t^r, Out 1-(1-t)^r, InOut the two halves joined at 0.5.
float ease(EaseCurve curve, float rate, float t);

// Runs an action on an eased clock.
class EaseRateAction : public ActionInterval {
public:
    static std::shared_ptr<EaseRateAction> create(EaseCurve curve, float rate, std::shared_ptr<ActionInterval> inner);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void cancel() override;

private:
    EaseRateAction(std::shared_ptr<ActionInterval> inner, float rate, EaseCurve curve);
    std::shared_ptr<ActionInterval> m_inner;
    float m_rate;
    EaseCurve m_curve;
};

} // namespace engine
