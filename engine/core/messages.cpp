#include "engine/core/messages.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace gloam {

namespace {

int Deliver(SceneObject& o, NameId id, const MessageArg& arg) {
    if (!o.ActiveInHierarchy()) return 0;
    int calls = 0;
    const auto& components = o.Components();
    // Receivers may add components; those added now are not called for this message.
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n && i < components.size() && o.ActiveInHierarchy(); ++i) {
        Component& c = *components[i];
        for (const auto& m : c.Type().Messages()) {
            if (m.name != id || m.arg != arg.kind) continue;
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

int Finish(int calls, std::string_view name, const SceneObject& target, Require require) {
    if (calls == 0 && require == Require::Receiver)
        Log::Error("SendMessage \"" + std::string(name) + "\" has no receiver on \"" + target.Name() + "\"");
    return calls;
}

int DeliverAll(const std::vector<Handle>& targets, NameId id, const MessageArg& arg) {
    int calls = 0;
    for (Handle h : targets)
        if (auto* o = static_cast<SceneObject*>(ObjectTable::Lookup(h))) calls += Deliver(*o, id, arg);
    return calls;
}

}  // namespace

int SendMessage(SceneObject& target, std::string_view name, const MessagePayload& arg, Require require) {
    return Finish(Deliver(target, InternName(name), arg.Arg()), name, target, require);
}

int BroadcastMessage(SceneObject& target, std::string_view name, const MessagePayload& arg, Require require) {
    // The tree is listed first: receivers may move or destroy objects of it.
    std::vector<Handle> targets;
    CollectActive(target, targets);
    return Finish(DeliverAll(targets, InternName(name), arg.Arg()), name, target, require);
}

int SendMessageUpwards(SceneObject& target, std::string_view name, const MessagePayload& arg, Require require) {
    std::vector<Handle> targets;
    for (Transform* t = &target.GetTransform(); t; t = t->Parent()) targets.push_back(t->Owner().GetHandle());
    return Finish(DeliverAll(targets, InternName(name), arg.Arg()), name, target, require);
}

}  // namespace gloam
