#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionObject;
class btCompoundShape;
class btRigidBody;

namespace gloam {

class Collider;

// How AddForce acts: Force and Acceleration over the next physics step, Impulse and VelocityChange
// at once at the next step. Force and Impulse are divided by the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
std::span<const EnumMember> EnumMembers(ForceMode);

// Freeze bits of PhysicsBody::constraints.
enum BodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

// Makes its object and its children move under physics: gravity, forces, contacts. A kinematic body
// follows its object's transform instead and pushes dynamic bodies out of its way. A dynamic body's
// shape is made of every solid collider of its object and of its children that have no body of their
// own (its object's first trigger when there is none), placed where they sit; its centre of mass is
// its object's origin. Triggers among its colliders follow it and report on their own; none of its
// colliders ever touches another. Changing, enabling, disabling or removing one reshapes the body.
class PhysicsBody : public Component {
public:
    float mass = 1.0f;          ///< kilograms, > 0
    float drag = 0.0f;          ///< linear damping per second, >= 0
    float angularDrag = 0.05f;  ///< >= 0
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = kFreezeNone;  ///< BodyConstraints bits; 116 freezes rotation and vertical position
    // A dynamic body that moves more than half its smallest part in a step is swept along its path
    // that step, so a fast shot cannot pass a thin wall between two steps. On unless turned off.
    bool continuousCollision = true;
    // Read after every step; written by the game, they take effect at the next step.
    Vec3 velocity{0.0f};         ///< metres per second
    Vec3 angularVelocity{0.0f};  ///< radians per second

    void Describe(Schema& s) override;
    void OnCreate() override;
    void OnDestroy() override;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Moves the body to a place at the next step (a teleport for a dynamic body).
    void MovePosition(Vec3 position);
    // The first collider of its shape (the one a kinematic body's library body carries), or nullptr.
    Collider* MainCollider() const { return main_; }
    // The velocity going into the last step, before its contacts changed it.
    Vec3 StepStartVelocity() const { return stepStartVelocity_; }
    bool IsSleeping() const;

private:
    friend class PhysicsSystem;
    friend class Collider;
    friend Collider* PartOf(const btCollisionObject* o, int childIndex);

    Collider* main_ = nullptr;
    // A dynamic body's library body, whose shape is its one part's or a compound of all of them.
    btRigidBody* rigid_ = nullptr;
    btCompoundShape* compound_ = nullptr;
    std::vector<Collider*> parts_;     ///< the colliders of rigid_'s shape, by child index
    Vec3 lastPosition_{0.0f};          ///< the pose last given to or read from rigid_
    Quat lastRotation_ = kIdentity;
    Vec3 pendingForce_{0.0f};          ///< newtons for the next step
    Vec3 pendingVelocityChange_{0.0f};
    Vec3 writtenVelocity_{0.0f};       ///< what the last step wrote into velocity
    Vec3 writtenAngular_{0.0f};
    Vec3 stepStartVelocity_{0.0f};
    struct Applied {
        float mass = -1.0f, drag = -1.0f, angularDrag = -1.0f;
        bool useGravity = true;
        int constraints = -1;
        int continuous = -1;
        Vec3 gravity{0.0f};
    } applied_;
    float reach_ = 0.0f;  ///< the bounding radius of its smallest part, for the swept test
    bool kinematicBuilt_ = false;
};

}  // namespace gloam
