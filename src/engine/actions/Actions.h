#pragma once
// The words the screens write their choreography in, so that one line reads as the
// animation it is:
//
//   banner->runAction(then(easeOut(3, moveTo(0.35f, mid)), wait(0.5f),
//                          easeIn(3, moveTo(0.35f, left)), call(resume), removeSelf()));
//
// Each word makes a new action and hands it back as a shared pointer; see Action.h for who
// holds what. A word that is given an action may be given one that is already in use
// elsewhere: it takes a copy.
//
// The words live in engine::choreo, which a screen brings in on purpose
// (`using namespace engine::choreo;` in its .cpp): short words such as wait and times
// would otherwise meet the C library's wait() and the like wherever the engine's
// namespace is used.
#include "engine/actions/Action.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::choreo {

// --- putting actions together -----------------------------------------------------------
namespace detail {
template <typename A> inline constexpr bool isForever = std::is_convertible_v<A, std::shared_ptr<RepeatForever>>;
template <typename... A> constexpr int foreverCount()
{
    constexpr bool loops[] = {false, isForever<A>...};
    return static_cast<int>(std::count(std::begin(loops), std::end(loops), true));
}
template <typename... A> constexpr bool lastIsForever()
{
    if constexpr (sizeof...(A) == 0) return false;
    else return isForever<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;
}
} // namespace detail

// One after the other. The last step may be a forever: then the steps before it run once
// and the forever's round repeats after them, as one action.
template <typename... A> auto then(A&&... steps)
{
    constexpr int forevers = detail::foreverCount<A...>();
    if constexpr (forevers == 0) {
        return Sequence::create({std::shared_ptr<FiniteTimeAction>(std::forward<A>(steps))...});
    } else {
        static_assert(forevers == 1 && detail::lastIsForever<A...>(), "only the last step of a sequence may be a forever");
        std::vector<std::shared_ptr<FiniteTimeAction>> lead;
        std::shared_ptr<RepeatForever> loop;
        auto put = [&](auto&& step) {
            if constexpr (detail::isForever<decltype(step)>) loop = std::forward<decltype(step)>(step);
            else lead.emplace_back(std::forward<decltype(step)>(step));
        };
        (put(std::forward<A>(steps)), ...);
        return RepeatForever::after(Sequence::create(std::move(lead)), std::move(loop));
    }
}
// At the same time; done when the longest is.
template <typename... A> std::shared_ptr<Spawn> together(A&&... parts)
{
    return Spawn::create({std::shared_ptr<FiniteTimeAction>(std::forward<A>(parts))...});
}
inline std::shared_ptr<RepeatForever> forever(std::shared_ptr<FiniteTimeAction> action)
{
    return RepeatForever::create(std::move(action));
}
inline std::shared_ptr<Repeat> times(unsigned count, std::shared_ptr<FiniteTimeAction> action)
{
    return Repeat::create(std::move(action), count);
}

// --- easing: in t^rate, out 1-(1-t)^rate, in-out both halves ---------------------------
// The rate is a bare number where a move was given one (easeOut(3, ...)); the common
// curves have names too: easeOut(CUBIC, ...).
inline constexpr float QUADRATIC = 2;
inline constexpr float CUBIC = 3;
inline constexpr float QUINTIC = 5;
inline std::shared_ptr<EaseRateAction> easeIn(float rate, std::shared_ptr<ActionInterval> action)
{
    return EaseRateAction::create(EaseCurve::In, rate, std::move(action));
}
inline std::shared_ptr<EaseRateAction> easeOut(float rate, std::shared_ptr<ActionInterval> action)
{
    return EaseRateAction::create(EaseCurve::Out, rate, std::move(action));
}
inline std::shared_ptr<EaseRateAction> easeInOut(float rate, std::shared_ptr<ActionInterval> action)
{
    return EaseRateAction::create(EaseCurve::InOut, rate, std::move(action));
}

// --- instants ---------------------------------------------------------------------------
inline std::shared_ptr<DelayTime> wait(float seconds) { return DelayTime::create(seconds); }
inline std::shared_ptr<CallFunc> call(std::function<void()> fn) { return CallFunc::create(std::move(fn)); }
// The node leaves its parent (and is freed at the end of the frame).
inline std::shared_ptr<RemoveSelf> removeSelf() { return RemoveSelf::create(true); }
inline std::shared_ptr<Show> show() { return Show::create(); }
inline std::shared_ptr<Hide> hide() { return Hide::create(); }
inline std::shared_ptr<Place> place(const Vec2& p) { return Place::create(p); }

// --- changes over time ------------------------------------------------------------------
inline std::shared_ptr<MoveTo> moveTo(float d, const Vec2& p) { return MoveTo::create(d, p); }
inline std::shared_ptr<MoveBy> moveBy(float d, const Vec2& delta) { return MoveBy::create(d, delta); }
inline std::shared_ptr<ScaleTo> scaleTo(float d, float s) { return ScaleTo::create(d, s); }
inline std::shared_ptr<ScaleTo> scaleTo(float d, float sx, float sy) { return ScaleTo::create(d, sx, sy); }
inline std::shared_ptr<ScaleBy> scaleBy(float d, float s) { return ScaleBy::create(d, s); }
inline std::shared_ptr<ScaleBy> scaleBy(float d, float sx, float sy) { return ScaleBy::create(d, sx, sy); }
inline std::shared_ptr<RotateBy> rotateBy(float d, float degrees) { return RotateBy::create(d, degrees); }
inline std::shared_ptr<FadeIn> fadeIn(float d) { return FadeIn::create(d); }
inline std::shared_ptr<FadeOut> fadeOut(float d) { return FadeOut::create(d); }
inline std::shared_ptr<FadeTo> fadeTo(float d, uint8_t opacity) { return FadeTo::create(d, opacity); }
inline std::shared_ptr<TintTo> tintTo(float d, const Color3B& color) { return TintTo::create(d, color); }
inline std::shared_ptr<Animate> animate(std::shared_ptr<Animation> animation) { return Animate::create(std::move(animation)); }

} // namespace engine::choreo
