/*
 * Connects a component to its type description and its world. Names are turned into interned ids
 * here, while delayed calls and routines are kept by the world, which gets the component along
 * with the id. An id of -1 stands for no name: it widens a cancel or stop to everything and marks
 * a routine started without a name. SetEnabled tolerates a missing owner; the calls that reach the
 * world do not.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace gloam {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

World& Component::GetWorld() const { return owner_->GetWorld(); }

const std::string& Component::TypeName() const { return type_->name; }

// Unlike a component, a data asset may be asked while it has no type; the fallback is static so
// that the returned reference stays valid.
const std::string& DataAsset::TypeName() const {
    static const std::string unknown = "DataAsset";
    return type_ ? type_->name : unknown;
}

// The flag is written before SyncLive, so the world sees the new value; while the owner is not in
// a world, only the flag changes.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && owner_->inWorld_) owner_->GetWorld().SyncLive(*this);
}

// The mask starts at 1 + 2 + 4 = 7, so the first run here leaves 6. An override that calls this
// base version clears the bit as well.
void Component::OnFrame() { wants_ &= static_cast<std::uint8_t>(~kWantsFrame); }
void Component::OnPhysicsStep() { wants_ &= static_cast<std::uint8_t>(~kWantsPhysics); }
void Component::OnGui(Gui&) { wants_ &= static_cast<std::uint8_t>(~kWantsGui); }
void Component::OnTriggerStay(Collider&) { wants_ &= static_cast<std::uint8_t>(~kWantsTriggerStay); }

void Component::CallLater(std::string_view method, float seconds) {
    const NameId id = InternName(method);
    if (!type_->FindMethod(id)) {
        Log::Error("\"" + owner_->Name() + "\": " + TypeName() + " has no method \"" + std::string(method) +
                   "\" for a delayed call");
        return;
    }
    GetWorld().ScheduleCall(*this, id, seconds);
}

void Component::CancelCalls(std::string_view method) {
    GetWorld().CancelCalls(*this, method.empty() ? -1 : InternName(method));
}

bool Component::IsCallPending(std::string_view method) const {
    return GetWorld().IsCallPending(*this, method.empty() ? -1 : InternName(method));
}

RoutineId Component::StartRoutine(std::string_view name) {
    const NameId id = InternName(name);
    const TypeInfo::RoutineEntry* entry = type_->FindRoutine(id);
    if (!entry) {
        Log::Warning("\"" + owner_->Name() + "\": " + TypeName() + " has no routine \"" + std::string(name) + "\"");
        return {};
    }
    return GetWorld().StartRoutine(*this, entry->start(*this), id);
}

RoutineId Component::StartRoutine(Routine routine, std::string_view name) {
    // Without a name the routine cannot be reached by StopRoutine(name), only through its id or
    // StopAllRoutines.
    return GetWorld().StartRoutine(*this, std::move(routine), name.empty() ? -1 : InternName(name));
}

// Both are asked every frame or step by characters that mostly run no routine; a component with
// none running, or a name nobody interned (so nothing runs under it), needs no look-up.
void Component::StopRoutine(std::string_view name) {
    if (routineCount_ == 0) return;
    if (const NameId id = FindName(name); id != kNoName) GetWorld().StopRoutines(*this, id);
}

void Component::StopRoutine(RoutineId id) { GetWorld().StopRoutine(*this, id); }

void Component::StopAllRoutines() { GetWorld().StopRoutines(*this, -1); }

bool Component::IsRoutineRunning(std::string_view name) const {
    if (routineCount_ == 0) return false;
    const NameId id = FindName(name);
    return id != kNoName && GetWorld().IsRoutineRunning(*this, id);
}

}  // namespace gloam
