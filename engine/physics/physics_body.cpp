/*
 * Gathers what game code asks of a physics body and leaves the work to PhysicsSystem. Forces add
 * up in two pending fields, which the sync before a step hands to the library and clears, while
 * creation and removal make the system rebuild the colliders concerned.
 */
#include "engine/physics/physics_body.h"

#include <array>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/colliders.h"

namespace gloam {

std::span<const EnumMember> EnumMembers(ForceMode) {
    static constexpr std::array<EnumMember, 4> members{{
        {"Force", ForceMode::Force},
        {"Acceleration", ForceMode::Acceleration},
        {"Impulse", ForceMode::Impulse},
        {"VelocityChange", ForceMode::VelocityChange},
    }};
    // The span points into the static table, so it stays valid after the return.
    return members;
}

void PhysicsBody::Describe(Schema& s) {
    s.Field("mass", mass);
    s.Field("drag", drag);
    s.Field("angularDrag", angularDrag);
    s.Field("useGravity", useGravity);
    s.Field("isKinematic", isKinematic);
    s.Field("constraints", constraints);
    s.Field("continuousCollision", continuousCollision);
    s.Field("velocity", velocity);
    s.Field("angularVelocity", angularVelocity);
}

// A body added to or taken from an object changes what its colliders are in the library.
void PhysicsBody::OnCreate() {
    if (PhysicsSystem* p = PhysicsSystem::Of(GetWorld())) p->BodyChanged(*this);
}

void PhysicsBody::OnDestroy() {
    if (PhysicsSystem* p = PhysicsSystem::Of(GetWorld())) p->BodyChanged(*this);
}

void PhysicsBody::AddForce(Vec3 force, ForceMode mode) {
    // The same floor is used for the library body's mass, so a mass of zero cannot divide by zero.
    // An impulse of 10 on a mass of 2 adds 5 to the velocity.
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingForce_ += force * m; break;
        case ForceMode::Impulse: pendingVelocityChange_ += force / m; break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
}

// Only the transform changes here; the sync before the next step notices the new pose and carries
// it over.
void PhysicsBody::MovePosition(Vec3 position) { GetTransform().SetPosition(position); }

bool PhysicsBody::IsSleeping() const {
    // A body with neither a library body nor a main collider counts as awake.
    if (rigid_) return !rigid_->isActive();
    return main_ && main_->object_ && !main_->object_->isActive();
}

}  // namespace gloam
