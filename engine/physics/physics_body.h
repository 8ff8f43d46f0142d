#pragma once

#include <array>
#include <span>

#include "engine/core/component.h"
#include "engine/core/math.h"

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

// Makes its object's collider move under physics: gravity, forces, contacts. A kinematic body
// follows its object's transform instead and pushes dynamic bodies out of its way. The body's shape is
// its object's first solid collider (the first trigger when all are triggers); further colliders on
// the object and the colliders of its children follow it and never touch each other.
class PhysicsBody : public Component {
public:
    float mass = 1.0f;          ///< kilograms, > 0
    float drag = 0.0f;          ///< linear damping per second, >= 0
    float angularDrag = 0.05f;  ///< >= 0
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = kFreezeNone;  ///< BodyConstraints bits; 116 freezes rotation and vertical position
    // Read after every step; written by the game, they take effect at the next step.
    Vec3 velocity{0.0f};         ///< metres per second
    Vec3 angularVelocity{0.0f};  ///< radians per second

    void Describe(Schema& s) override;
    void OnCreate() override;
    void OnDestroy() override;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Moves the body to a place at the next step (a teleport for a dynamic body).
    void MovePosition(Vec3 position);
    Collider* MainCollider() const { return main_; }
    // The velocity going into the last step, before its contacts changed it.
    Vec3 StepStartVelocity() const { return stepStartVelocity_; }
    bool IsSleeping() const;

private:
    friend class PhysicsSystem;
    friend class Collider;

    Collider* main_ = nullptr;
    Vec3 pendingForce_{0.0f};          ///< newtons for the next step
    Vec3 pendingVelocityChange_{0.0f};
    Vec3 writtenVelocity_{0.0f};       ///< what the last step wrote into velocity
    Vec3 writtenAngular_{0.0f};
    Vec3 stepStartVelocity_{0.0f};
    struct Applied {
        float mass = -1.0f, drag = -1.0f, angularDrag = -1.0f;
        bool useGravity = true;
        int constraints = -1;
        Vec3 gravity{0.0f};
    } applied_;
    bool kinematicBuilt_ = false;
};

}  // namespace gloam
