#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace gloam {

// A call wired by the level designer: an operation of a component by the name its Describe gives it
// (a Method or a Message without argument for events without one, a Message taking the event's
// argument otherwise; an operation without argument may be wired to any event and ignores its value).
struct PersistentCall {
    Ref<Component> target;
    std::string method;

    void Describe(Schema& s) {
        s.Field("target", target);
        s.Field("method", method);
        s.ReachesOperation({"method", method}, target);
    }
};

namespace detail {

// Runs one persistent call; logs a warning naming the target and the method when it has no such
// operation. `arg` is null for events without argument.
void InvokePersistent(const PersistentCall& call, const MessageArg* arg, ArgKind kind, const char* event);
// The event's argument type cannot be passed to an operation by name.
void WarnUncallable(const PersistentCall& call);
// Runs one listener, keeping an exception inside it: it is logged against `owner` when that is a
// live component, or as a plain error.
void RunListener(const std::function<void()>& call, const Object* owner, const char* event);

template <class A>
constexpr bool IsMessageArg() {
    using D = std::remove_cvref_t<A>;
    return std::is_same_v<D, float> || std::is_same_v<D, int> || std::is_same_v<D, std::string> ||
           std::is_same_v<D, Vec3> || std::is_same_v<D, Vec2> || std::is_same_v<D, bool>;
}

// Whether an event with these arguments can call operations by name, and with which argument kind.
template <class... Args>
struct EventArg {
    static constexpr bool callable = sizeof...(Args) == 0;
    static constexpr ArgKind kind = ArgKind::None;
};
template <class A>
struct EventArg<A> {
    static constexpr bool callable = IsMessageArg<A>();
    static constexpr ArgKind kind = [] {
        if constexpr (IsMessageArg<A>()) return ArgKindOf<A>();
        else return ArgKind::None;
    }();
};

}  // namespace detail

using ListenerId = std::uint64_t;

// An event field of a widget (a button's click, a slider's new value) or of any component, read from
// the scene as {"calls": [{"target": {"object": id, "type": "T"}, "method": "Name"}]}. Listeners added
// in code run after the designer's calls, in the order they were added. Listeners may
// add or remove listeners while the event runs; that takes effect at its next run. A listener whose
// owner has been destroyed is skipped.
template <class... Args>
class SceneEvent {
public:
    // The scene file's calls. Only events without argument or with one float, int, bool, string,
    // Vec2 or Vec3 argument can call operations by name.
    std::vector<PersistentCall> calls;

    void Describe(Schema& s) {
        s.EventArgument(detail::EventArg<Args...>::kind);
        s.Field("calls", calls);
    }

    // A method of a component (or any engine object). The pair is its identity: adding it twice
    // runs it twice, and each RemoveListener takes away one occurrence.
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    void AddListener(T& target, void (C::*method)(Args...)) {
        Listener l;
        l.owner = static_cast<const Object&>(target).GetHandle();
        l.hasOwner = true;
        l.key = std::make_shared<MethodKey<C>>(method);
        C* t = &target;
        l.call = [t, method](Args... args) { (t->*method)(args...); };
        l.id = ++nextId_;
        listeners_.push_back(std::move(l));
    }
    // Removes the most recently added occurrence of that method on that target; false when none is left.
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    bool RemoveListener(T& target, void (C::*method)(Args...)) {
        const Handle owner = static_cast<const Object&>(target).GetHandle();
        const MethodKey<C> key(method);
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
            if (it->hasOwner && it->owner == owner && it->key && it->key->Same(key)) {
                listeners_.erase(std::next(it).base());
                return true;
            }
        return false;
    }

    // Any callable; `owner` (may be null) ends it when destroyed. Returns the id RemoveListener takes.
    ListenerId AddListener(std::function<void(Args...)> call, const Object* owner = nullptr) {
        Listener l;
        if (owner) {
            l.owner = owner->GetHandle();
            l.hasOwner = true;
        }
        l.call = std::move(call);
        const ListenerId id = l.id = ++nextId_;
        listeners_.push_back(std::move(l));
        return id;
    }
    bool RemoveListener(ListenerId id) {
        return std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; }) > 0;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool Empty() const { return calls.empty() && listeners_.empty(); }
    // Listeners added in code whose owner still exists.
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const Listener& l : listeners_) n += Alive(l) ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) const {
        if constexpr (detail::EventArg<Args...>::callable) {
            MessageArg arg;
            const MessageArg* argPtr = nullptr;
            if constexpr (sizeof...(Args) == 1) {
                arg = MakeArg(args...);
                argPtr = &arg;
            }
            for (const PersistentCall& c : std::vector<PersistentCall>(calls))
                detail::InvokePersistent(c, argPtr, detail::EventArg<Args...>::kind, "event");
        } else if (!calls.empty()) {
            detail::WarnUncallable(calls.front());
        }
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) {
            if (!Alive(l)) continue;
            detail::RunListener([&] { l.call(args...); }, ObjectTable::Lookup(l.owner), "event listener");
        }
    }

private:
    struct KeyBase {
        virtual ~KeyBase() = default;
        virtual bool Same(const KeyBase& other) const = 0;
    };
    template <class T>
    struct MethodKey final : KeyBase {
        explicit MethodKey(void (T::*m)(Args...)) : method(m) {}
        bool Same(const KeyBase& other) const override {
            const auto* o = dynamic_cast<const MethodKey*>(&other);
            return o && o->method == method;
        }
        void (T::*method)(Args...);
    };
    struct Listener {
        ListenerId id = 0;
        Handle owner;
        bool hasOwner = false;
        std::shared_ptr<const KeyBase> key;
        std::function<void(Args...)> call;
    };

    static bool Alive(const Listener& l) { return !l.hasOwner || ObjectTable::Lookup(l.owner) != nullptr; }

    template <class A>
    static MessageArg MakeArg(const A& a) {
        MessageArg m;
        m.kind = detail::EventArg<A>::kind;
        if constexpr (std::is_same_v<A, float>) m.f = a;
        else if constexpr (std::is_same_v<A, int>) m.i = a;
        else if constexpr (std::is_same_v<A, bool>) m.b = a;
        else if constexpr (std::is_same_v<A, std::string>) m.s = &a;
        else if constexpr (std::is_same_v<A, Vec3>) m.v = a;
        else if constexpr (std::is_same_v<A, Vec2>) m.v2 = a;
        return m;
    }

    std::vector<Listener> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace gloam
