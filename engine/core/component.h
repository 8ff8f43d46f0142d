#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace gloam {

class Collider;
struct Collision;
class Gui;
class SceneObject;
class Transform;
class TypeInfo;
class World;

// The base of every behaviour attached to a scene object. A component gets its frame callbacks only
// while it is live: enabled, with its object active in the hierarchy. Trigger, collision, pointer
// reports and messages reach it whenever its object is active, enabled or not; each component tests
// its own enabled flag where that matters.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, object active in the hierarchy, not being destroyed.
    bool IsLive() const { return live_; }
    bool Started() const { return started_; }

    const TypeInfo& Type() const { return *type_; }
    const std::string& TypeName() const;

    // Lists the described fields and the operations reachable by name.
    virtual void Describe(Schema&) {}

    // The first time the object is active after the component was added, even when disabled.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, before the component's first OnFrame.
    virtual void OnStart() {}
    virtual void OnFrame();
    virtual void OnPhysicsStep();
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerLeave(Collider&) {}
    virtual void OnCollision(const Collision&) {}
    virtual void OnPointerEnter() {}
    virtual void OnPointerLeave() {}
    virtual void OnPointerPress() {}
    virtual void OnPointerRelease() {}
    virtual void OnGui(Gui&);
    virtual void OnApplicationPause(bool) {}
    // The component or its object is being destroyed (only if OnCreate ran).
    virtual void OnDestroy() {}

    // Calls the method registered under `method` after `seconds` of scaled time. The call happens
    // while the component is disabled or its object inactive too, but not after it is destroyed.
    void CallLater(std::string_view method, float seconds);
    // Cancels pending delayed calls of `method`, or of every method when empty.
    void CancelCalls(std::string_view method = {});
    bool IsCallPending(std::string_view method = {}) const;

    // Starts the routine registered under `name`; it runs to its first wait at once. Returns an empty
    // id (and logs a warning) when the object is inactive or no such routine exists.
    RoutineId StartRoutine(std::string_view name);
    // Starts a routine object (one that takes arguments), optionally under a name for StopRoutine.
    RoutineId StartRoutine(Routine routine, std::string_view name = {});
    // Stops every running instance started under `name`.
    void StopRoutine(std::string_view name);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Bits of the frame callbacks this component still wants; the base versions of OnFrame,
    // OnPhysicsStep and OnGui clear theirs the first time they run, so a component that does not
    // override them costs nothing per frame afterwards.
    enum Wants : std::uint8_t { kWantsFrame = 1, kWantsPhysics = 2, kWantsGui = 4 };
    std::uint8_t WantsMask() const { return wants_; }

private:
    friend class World;
    friend class SceneObject;

    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool created_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool pendingStart_ = false;
    bool found_ = false;  ///< listed in the world's type indexes
    std::uint64_t order_ = 0;  ///< place among the components added to its object, given on attach
    std::uint8_t wants_ = kWantsFrame | kWantsPhysics | kWantsGui;
    std::int32_t listSlot_[3] = {-1, -1, -1};  ///< slots in the world's frame, physics and GUI lists, -1 when not listed
    std::int32_t routineCount_ = 0;
    double destroyAt_ = -1.0;  ///< scaled time of a requested destruction, -1 when none
};

}  // namespace gloam
