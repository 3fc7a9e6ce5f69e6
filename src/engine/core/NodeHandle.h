#pragma once
// Weak references to nodes, for what must never call into a node that has gone: work
// handed over from other threads, and call-backs that a screen leaves behind with the
// managers when it is replaced. Both look at the node's life record, which the node makes
// once and never replaces: no cost per frame, a reference count per copy.
#include "engine/core/Node.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// A node while it exists, null once it has been freed.
template <typename T> class NodeHandle {
public:
    NodeHandle() = default;
    NodeHandle(std::nullptr_t) {}
    // Implicit, so a handle is made from the plain pointer game code already holds.
    NodeHandle(T* node) : m_life(node ? node->getLife() : nullptr) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    NodeHandle(const NodeHandle<U>& other) : m_life(other.m_life)
    {
    }

    // The node, or null once it has been destroyed. A node removed from its parent stays
    // until the end of the frame, and so does what its handles see.
    T* get() const { return m_life && m_life->node ? static_cast<T*>(m_life->node) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { m_life.reset(); }

private:
    template <typename U> friend class NodeHandle;
    std::shared_ptr<const NodeLife> m_life;
};

// A call-back that belongs to a node: it is dropped, never called again, as soon as that
// node leaves the scene or is freed, whichever comes first, even if the node comes back.
// One set without an owner lasts until it is replaced. Cheap to test: a look at the
// owner's life record.
template <typename Signature> class OwnedCallback;

template <typename R, typename... Args> class OwnedCallback<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    OwnedCallback() = default;
    OwnedCallback(std::nullptr_t) {}
    // A call-back that no node owns must be asked for by this name: a lambda does not turn
    // into one by itself, so `SetHandler([this] {...})` cannot compile and quietly lose the
    // node that `this` is.
    static OwnedCallback withoutOwner(Function f) { return OwnedCallback(nullptr, std::move(f)); }
    // A null owner is no owner.
    OwnedCallback(Node* owner, Function f)
    {
        if (!f) return;
        m_function = std::make_shared<const Function>(std::move(f));
        if (owner) {
            m_owner = owner->getLife();
            m_exitsWhenSet = m_owner->exits;
        }
    }

    // There is a call-back, and its owner (if it has one) has not left since it was set.
    bool isLive() const
    {
        if (m_function && m_owner && (!m_owner->node || m_owner->exits != m_exitsWhenSet)) {
            // Let go of what it captured as soon as it is known to be dead.
            m_function.reset();
            m_owner.reset();
        }
        return m_function != nullptr;
    }
    explicit operator bool() const { return isLive(); }
    bool hasOwner() const { return m_owner != nullptr; }

    // Calls it when it is live (else returns R's default). The call holds its own
    // reference, so a call-back that replaces itself keeps its captures until it returns.
    R operator()(Args... args) const
    {
        if (!isLive()) return R();
        std::shared_ptr<const Function> running = m_function;
        return (*running)(std::forward<Args>(args)...);
    }
    void reset()
    {
        m_function.reset();
        m_owner.reset();
    }

private:
    mutable std::shared_ptr<const Function> m_function;
    mutable std::shared_ptr<const NodeLife> m_owner;
    unsigned m_exitsWhenSet = 0;
};

namespace detail {
template <typename F> struct CallbackOf;
template <typename R, typename... Args> struct CallbackOf<std::function<R(Args...)>> {
    using type = OwnedCallback<R(Args...)>;
};
} // namespace detail

// A call-back no node owns, from any function: `SetWaitLayerHandler(withoutOwner(show))`.
template <typename F> auto withoutOwner(F&& f)
{
    std::function function(std::forward<F>(f));
    return detail::CallbackOf<decltype(function)>::type::withoutOwner(std::move(function));
}

} // namespace engine
