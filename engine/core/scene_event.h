#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/describe.h"
#include "engine/core/messages.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace gloam {

// A call wired by the level designer: the message `method` sent to `target`.
struct PersistentCall {
    Ref<SceneObject> target;
    std::string method;

    void Describe(Schema& s) {
        s.Field("target", target);
        s.Field("method", method);
    }
};

// An event field of a component with no argument or one (a button's click, a slider's new value, a
// joystick's output). It holds the designer's calls, read from the scene as
// {"calls": [{"target": id, "method": "Name"}]}, and listeners added at run time. Invoke sends each
// call as a message (with the argument, when there is one) and then calls each listener; it reaches
// every listener present when it began, also when one of them adds or removes listeners.
template <class... A>
class SceneEvent {
    static_assert(sizeof...(A) <= 1, "a scene event carries no argument or one");

public:
    using Listener = std::function<void(A...)>;
    using ListenerId = typename CallbackList<A...>::Id;

    std::vector<PersistentCall> calls;

    void Describe(Schema& s) { s.Field("calls", calls); }

    // A member function of a live object (a component, a data asset). It is skipped once the object
    // is destroyed, and removed again by the same pair.
    template <class C>
        requires std::is_base_of_v<Object, C>
    void AddListener(C& owner, void (C::*method)(A...)) {
        const ListenerId id = listeners_.Add([handle = owner.GetHandle(), method](A... args) {
            if (C* o = static_cast<C*>(ObjectTable::Lookup(handle))) (o->*method)(args...);
        });
        members_.push_back({id, owner.GetHandle(), KeyOf(method)});
    }
    // Removes one occurrence of that pair, the earliest added; false when it was not there.
    template <class C>
        requires std::is_base_of_v<Object, C>
    bool RemoveListener(C& owner, void (C::*method)(A...)) {
        const std::string key = KeyOf(method);
        for (auto it = members_.begin(); it != members_.end(); ++it) {
            if (it->owner == owner.GetHandle() && it->method == key) {
                listeners_.Remove(it->id);
                members_.erase(it);
                return true;
            }
        }
        return false;
    }

    // Any callable; removed by the id it returns.
    ListenerId AddListener(Listener listener) { return listeners_.Add(std::move(listener)); }
    bool RemoveListener(ListenerId id) { return listeners_.Remove(id); }
    // The run-time listeners; the designer's calls stay.
    void RemoveAllListeners() {
        listeners_.Clear();
        members_.clear();
    }
    std::size_t ListenerCount() const { return listeners_.Size(); }
    bool Empty() const { return calls.empty() && listeners_.Empty(); }

    void Invoke(A... args) const {
        // A copy: a call may change the component that owns this event.
        for (const PersistentCall& c : std::vector<PersistentCall>(calls)) {
            SceneObject* target = c.target.Get();
            if (!target || c.method.empty()) continue;
            if constexpr (sizeof...(A) == 0) SendMessage(*target, c.method, Require::Receiver);
            else SendMessage(*target, c.method, MessagePayload(args...), Require::Receiver);
        }
        listeners_.Raise(args...);
    }

private:
    struct Member {
        ListenerId id;
        Handle owner;
        std::string method;  ///< the member pointer's bytes, to find the pair again
    };

    template <class M>
    static std::string KeyOf(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    CallbackList<A...> listeners_;
    std::vector<Member> members_;
};

}  // namespace gloam
