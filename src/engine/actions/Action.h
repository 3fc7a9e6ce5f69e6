#pragma once
// Timed actions. An action consumes time: step(dt) uses what it needs and hands back the
// time left over once it has finished, so in a sequence the next step starts with that
// leftover and a call-back at 1.05 s fires in the frame that crosses 1.05 s, however the
// frames fall. Composite actions own the actions they are made of.
#include "engine/core/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
class SpriteFrame;

class Action {
public:
    static constexpr int INVALID_TAG = -1;
    virtual ~Action() = default;

    // Restarts the action on a target; composite actions restart their parts as they go.
    virtual void startWithTarget(Node* target);
    // Advances by dt (>= 0). Returns the time left over when this step finished the action.
    virtual float step(float dt) = 0;
    virtual void stop() {}
    bool isDone() const { return m_done; }
    // Set when the action is taken off its target; a sequence stops walking its steps.
    virtual void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Node* m_target = nullptr;
    bool m_done = false;
    bool m_cancelled = false;
    int m_tag = INVALID_TAG;
};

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
    float getElapsed() const { return static_cast<float>(m_elapsed); }

protected:
    explicit ActionInterval(float duration) { m_duration = duration > 0 ? duration : 0; }
    double m_elapsed = 0; // double: long chains of 1/60 s frames must not drift

    bool m_firstStep = true;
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
    static CallFunc* create(std::function<void()> fn);
    void execute() override;

private:
    std::function<void()> m_fn;
};

class Show : public ActionInstant {
public:
    static Show* create() { return new Show; }
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create() { return new Hide; }
    void execute() override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p);
    void execute() override;

private:
    Vec2 m_position;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void execute() override;

private:
    bool m_cleanup = true;
};

// --- timed -----------------------------------------------------------------------------
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d) { return new DelayTime(d); }
    void update(float) override {}

private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta) { return new MoveBy(d, delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float d, const Vec2& delta) : ActionInterval(d), m_delta(delta) {}
    Vec2 m_delta, m_start, m_previous;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& p) { return new MoveTo(d, p); }
    void startWithTarget(Node* target) override;

private:
    MoveTo(float d, const Vec2& p) : MoveBy(d, Vec2()), m_end(p) {}
    Vec2 m_end;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return new ScaleTo(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy) { return new ScaleTo(d, sx, sy); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), m_endX(sx), m_endY(sy) {}
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return new ScaleBy(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy) { return new ScaleBy(d, sx, sy); }
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), m_factorX(sx), m_factorY(sy) {}
    float m_factorX, m_factorY;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees) { return new RotateTo(d, degrees); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float d, float degrees) : ActionInterval(d), m_end(degrees) {}
    float m_start = 0, m_end;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees) { return new RotateBy(d, degrees); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float d, float degrees) : ActionInterval(d), m_delta(degrees) {}
    float m_start = 0, m_delta;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float d, float sx, float sy) { return new SkewTo(d, sx, sy, false); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    SkewTo(float d, float sx, float sy, bool relative) : ActionInterval(d), m_x(sx), m_y(sy), m_relative(relative) {}
    float m_x, m_y, m_startX = 0, m_startY = 0, m_endX = 0, m_endY = 0;
    bool m_relative;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float d, float sx, float sy) { return new SkewBy(d, sx, sy); }

private:
    SkewBy(float d, float sx, float sy) : SkewTo(d, sx, sy, true) {}
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity) { return new FadeTo(d, opacity); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float d, uint8_t opacity) : ActionInterval(d), m_end(opacity) {}
    uint8_t m_start = 255, m_end;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d) { return new FadeIn(d); }

private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d) { return new FadeOut(d); }

private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b) { return new TintTo(d, Color3B(r, g, b)); }
    static TintTo* create(float d, const Color3B& c) { return new TintTo(d, c); }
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
    float getDelayPerUnit() const { return m_delay; }
    unsigned getLoops() const { return m_loops; }
    void setRestoreOriginalFrame(bool restore) { m_restore = restore; }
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
    static Animate* create(std::shared_ptr<Animation> animation);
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
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::vector<FiniteTimeAction*> actions);
    // Null arguments are skipped, so `Sequence::create(a, b, nullptr)` works as well.
    template <typename... A> static Sequence* create(FiniteTimeAction* first, A*... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void update(float) override {}
    void stop() override;
    void cancel() override;

private:
    explicit Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions, float duration);
    std::vector<std::unique_ptr<FiniteTimeAction>> m_actions;
    size_t m_index = 0;
    bool m_currentStarted = false;
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(std::vector<FiniteTimeAction*> actions);
    template <typename... A> static Spawn* create(FiniteTimeAction* first, A*... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void update(float) override {}
    void stop() override;
    void cancel() override;

private:
    explicit Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions, float duration);
    std::vector<std::unique_ptr<FiniteTimeAction>> m_actions;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void update(float) override {}
    void stop() override;
    void cancel() override;

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    std::unique_ptr<FiniteTimeAction> m_inner;
    unsigned m_times, m_done = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    void cancel() override;

private:
    explicit RepeatForever(FiniteTimeAction* action) : m_inner(action) {}
    std::unique_ptr<FiniteTimeAction> m_inner;
};

// --- easing ----------------------------------------------------------------------------
enum class EaseCurve { Linear, In, Out, InOut };
// The normalised curves: In t^r, Out 1-(1-t)^r, InOut the two halves joined at 0.5.
float ease(EaseCurve curve, float rate, float t);

class EaseRateAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void cancel() override;

protected:
    EaseRateAction(ActionInterval* inner, float rate, EaseCurve curve);
    std::unique_ptr<ActionInterval> m_inner;
    float m_rate;
    EaseCurve m_curve;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate) { return new EaseIn(inner, rate); }

private:
    EaseIn(ActionInterval* inner, float rate) : EaseRateAction(inner, rate, EaseCurve::In) {}
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate) { return new EaseOut(inner, rate); }

private:
    EaseOut(ActionInterval* inner, float rate) : EaseRateAction(inner, rate, EaseCurve::Out) {}
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate) { return new EaseInOut(inner, rate); }

private:
    EaseInOut(ActionInterval* inner, float rate) : EaseRateAction(inner, rate, EaseCurve::InOut) {}
};

} // namespace engine
