#include "engine/core/messages.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace gloam {

namespace {

int Deliver(SceneObject& o, NameId id, const MessageArg& arg) {
    if (id == kNoName || !o.ActiveInHierarchy()) return 0;
    int calls = 0;
    const auto& components = o.Components();
    // Receivers may add components; those added now are not called for this message.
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

void CollectActive(SceneObject& o, std::vector<Handle>& out) {
    if (!o.ActiveInHierarchy()) return;
    out.push_back(o.GetHandle());
    for (Transform* child : o.GetTransform().Children()) CollectActive(child->Owner(), out);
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

int DeliverAll(const std::vector<Handle>& targets, NameId id, const MessageArg& arg) {
    int calls = 0;
    for (Handle h : targets)
        if (auto* o = static_cast<SceneObject*>(ObjectTable::Lookup(h))) calls += Deliver(*o, id, arg);
    return calls;
}

int Send(SceneObject& target, NameId id, std::string_view name, const MessagePayload& arg, Require require) {
    return Finish(Deliver(target, id, arg.Arg()), id, name, target, require);
}

int Broadcast(SceneObject& target, NameId id, std::string_view name, const MessagePayload& arg, Require require) {
    // The tree is listed first: receivers may move or destroy objects of it.
    std::vector<Handle> targets;
    CollectActive(target, targets);
    return Finish(DeliverAll(targets, id, arg.Arg()), id, name, target, require);
}

int Upwards(SceneObject& target, NameId id, std::string_view name, const MessagePayload& arg, Require require) {
    std::vector<Handle> targets;
    for (Transform* t = &target.GetTransform(); t; t = t->Parent()) targets.push_back(t->Owner().GetHandle());
    return Finish(DeliverAll(targets, id, arg.Arg()), id, name, target, require);
}

}  // namespace

MessageName::MessageName(std::string_view name) : id_(InternName(name)) {}

const std::string& MessageName::Text() const { return NameOf(id_); }

// By text, the name is only looked up: one no type registered has no receiver, and is not added.
int SendMessage(SceneObject& target, std::string_view name, const MessagePayload& arg, Require require) {
    return Send(target, FindName(name), name, arg, require);
}
int BroadcastMessage(SceneObject& target, std::string_view name, const MessagePayload& arg, Require require) {
    return Broadcast(target, FindName(name), name, arg, require);
}
int SendMessageUpwards(SceneObject& target, std::string_view name, const MessagePayload& arg, Require require) {
    return Upwards(target, FindName(name), name, arg, require);
}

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
