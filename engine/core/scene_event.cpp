/*
 * Runs the two kinds of call an event makes: operations wired by name and listeners added in code.
 * Either way an exception is caught and logged here, so the event's remaining calls still run.
 * Wired calls are matched by name and argument kind on the target's type at each run.
 */
#include "engine/core/scene_event.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace gloam {

namespace detail {

void InvokePersistent(const PersistentCall& call, const MessageArg* arg, ArgKind kind, const char* event) {
    Component* target = call.target.Get();
    // An unfinished wiring or a destroyed target is passed over without a warning.
    if (!target || call.method.empty()) return;
    const TypeInfo& type = target->Type();
    type.EnsureTables(*target);
    const NameId id = InternName(call.method);
    try {
        if (!arg) {
            // Each match returns from inside the try, so the warning at the end is reached only
            // when nothing matched.
            if (const auto* m = type.FindMethod(id)) return m->call(*target);
            for (const auto& m : type.Messages())
                if (m.name == id && m.arg == ArgKind::None) return m.call(*target, MessageArg{});
        } else {
            // Kinds must be equal, with no conversion: an int event passes over a float message of
            // the same name and falls back to a method without argument.
            for (const auto& m : type.Messages())
                if (m.name == id && m.arg == kind) return m.call(*target, *arg);
            // An operation without argument may be wired to any event; it just ignores the value.
            if (const auto* m = type.FindMethod(id)) return m->call(*target);
        }
    } catch (...) {
        World::ReportCallbackError(*target, event);
        return;
    }
    Log::Warning(std::string(event) + ": " + target->TypeName() + " on \"" + target->Owner().Name() + "\" has no operation \"" +
                 call.method + "\" taking " + ArgKindName(arg ? kind : ArgKind::None));
}

void WarnUncallable(const PersistentCall& call) {
    const Component* target = call.target.Get();
    // The target may be empty or destroyed, and then only the method is named.
    Log::Warning("event: \"" + call.method + "\"" + (target ? " on \"" + target->Owner().Name() + "\"" : std::string()) +
                 " cannot be called by name: this event's argument is not a float, an int, a bool, a string or a vector");
}

void RunListener(const std::function<void()>& call, const Object* owner, const char* event) {
    try {
        call();
    } catch (...) {
        // A null owner fails this cast too, so ownerless listeners get the plain error below.
        if (const auto* c = dynamic_cast<const Component*>(owner)) {
            World::ReportCallbackError(*c, event);
            return;
        }
        try {
            // Rethrows the exception still being handled, to sort it by type and read its text.
            throw;
        } catch (const std::exception& e) {
            Log::Error(std::string("exception in ") + event + ": " + e.what());
        } catch (...) {
            Log::Error(std::string("unknown exception in ") + event);
        }
    }
}

}  // namespace detail

}  // namespace gloam
