#include "engine/core/messages.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace gloam {

namespace {

// Calls every receiver of `id` among the components of `o`. It is the whole of a single send, so it
// is inlined there; broadcasts and upward sends run it once per object.
[[gnu::always_inline]] inline int Deliver(SceneObject& o, NameId id, const MessageArg& arg) {
    if (!o.ActiveInHierarchy()) return 0;
    int calls = 0;
    const auto& components = o.Components();
    // Receivers may add components; those added now are not called for this message. A receiver that
    // deactivates the object ends the send to it.
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n && i < components.size() && o.ActiveInHierarchy(); ++i) {
        Component& c = *components[i];
        for (const auto& m : c.Type().MessagesNamed(id)) {
            if (m.arg != arg.kind) continue;
            ++calls;
            try {
                m.call(c, arg);
            } catch (...) {
                World::ReportCallbackError(c, NameOf(id).c_str());
            }
        }
    }
    return calls;
}

// The objects that the broadcasts and upward sends in progress have listed. A receiver may send
// again while one runs; its send lists its own objects above and takes them off before it returns.
// The storage stays, so once it has grown to the deepest nesting a send allocates nothing.
std::vector<Handle>& ListedTargets() {
    thread_local std::vector<Handle> targets;
    return targets;
}

// The part of ListedTargets that one send lists, taken off again when the send ends. The tree is
// listed before any receiver runs, by handle: receivers may move, deactivate or destroy objects of it,
// or add new ones, which this send does not reach.
class TargetList {
public:
    TargetList() : targets_(ListedTargets()), first_(targets_.size()) {}
    ~TargetList() { targets_.resize(first_); }
    TargetList(const TargetList&) = delete;
    TargetList& operator=(const TargetList&) = delete;

    void Add(const SceneObject& o) { targets_.push_back(o.GetHandle()); }

    // Sends to each listed object that still exists. Sends made meanwhile leave the list as they
    // found it, so its indices hold even when the storage moves.
    int DeliverEach(NameId id, const MessageArg& arg) const {
        const std::size_t end = targets_.size();
        int calls = 0;
        for (std::size_t k = first_; k < end; ++k)
            if (auto* o = static_cast<SceneObject*>(ObjectTable::Lookup(targets_[k]))) calls += Deliver(*o, id, arg);
        return calls;
    }

private:
    std::vector<Handle>& targets_;
    std::size_t first_;
};

void ListActiveTree(SceneObject& o, TargetList& out) {
    if (!o.ActiveInHierarchy()) return;
    out.Add(o);
    for (Transform* child : o.GetTransform().Children()) ListActiveTree(child->Owner(), out);
}

// `name` is the text sent, or empty when sent by an interned name (then read from the table only
// for the error).
[[gnu::cold, gnu::noinline]] void ReportNoReceiver(NameId id, std::string_view name, const SceneObject& target) {
    const std::string text(name.empty() ? std::string_view(NameOf(id)) : name);
    Log::Error("SendMessage \"" + text + "\" has no receiver on \"" + target.Name() + "\"");
}

inline int Finish(int calls, NameId id, std::string_view name, const SceneObject& target, Require require) {
    if (calls == 0 && require == Require::Receiver) [[unlikely]]
        ReportNoReceiver(id, name, target);
    return calls;
}

inline int Send(SceneObject& target, NameId id, std::string_view name, const MessagePayload& arg, Require require) {
    return Finish(Deliver(target, id, arg.Arg()), id, name, target, require);
}

int Broadcast(SceneObject& target, NameId id, std::string_view name, const MessagePayload& arg, Require require) {
    TargetList targets;
    ListActiveTree(target, targets);
    return Finish(targets.DeliverEach(id, arg.Arg()), id, name, target, require);
}

int Upwards(SceneObject& target, NameId id, std::string_view name, const MessagePayload& arg, Require require) {
    TargetList targets;
    for (Transform* t = &target.GetTransform(); t; t = t->Parent()) targets.Add(t->Owner());
    return Finish(targets.DeliverEach(id, arg.Arg()), id, name, target, require);
}

}  // namespace

MessageName::MessageName(std::string_view name) : id_(InternName(name)) {}

const std::string& MessageName::Text() const { return NameOf(id_); }

// By text, the name is only looked up: one no type registered has no receiver, and is not added.
int SendMessage(SceneObject& target, std::string_view name, const MessagePayload& arg, Require require) {
    const NameId id = FindName(name);
    return id == kNoName ? Finish(0, id, name, target, require) : Send(target, id, name, arg, require);
}
int BroadcastMessage(SceneObject& target, std::string_view name, const MessagePayload& arg, Require require) {
    const NameId id = FindName(name);
    return id == kNoName ? Finish(0, id, name, target, require) : Broadcast(target, id, name, arg, require);
}
int SendMessageUpwards(SceneObject& target, std::string_view name, const MessagePayload& arg, Require require) {
    const NameId id = FindName(name);
    return id == kNoName ? Finish(0, id, name, target, require) : Upwards(target, id, name, arg, require);
}

// An interned name is never kNoName: these go straight to the receivers.
int SendMessage(SceneObject& target, const MessageName& name, const MessagePayload& arg, Require require) {
    return Send(target, name.Id(), {}, arg, require);
}
int BroadcastMessage(SceneObject& target, const MessageName& name, const MessagePayload& arg, Require require) {
    return Broadcast(target, name.Id(), {}, arg, require);
}
int SendMessageUpwards(SceneObject& target, const MessageName& name, const MessagePayload& arg, Require require) {
    return Upwards(target, name.Id(), {}, arg, require);
}

}  // namespace gloam
