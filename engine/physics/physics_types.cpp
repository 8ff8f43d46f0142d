/*
 * Enters the collider, body, joint and controller components in the type registry, each under a
 * string that matches its C++ class name. The strings are plain literals, so renaming a class
 * leaves its registered name unchanged until the literal here is edited too.
 */
#include "engine/core/type_registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/first_person_controller.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"

namespace gloam {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.AddComponent<Collider>("Collider");
    registry.AddComponent<BoxCollider>("BoxCollider");
    registry.AddComponent<SphereCollider>("SphereCollider");
    registry.AddComponent<CapsuleCollider>("CapsuleCollider");
    registry.AddComponent<MeshCollider>("MeshCollider");
    registry.AddComponent<PhysicsBody>("PhysicsBody");
    registry.AddComponent<HingeJoint>("HingeJoint");
    registry.AddComponent<ConeTwistJoint>("ConeTwistJoint");
    registry.AddComponent<CharacterController>("CharacterController");
    registry.AddComponent<FirstPersonController>("FirstPersonController");
}

}  // namespace gloam
