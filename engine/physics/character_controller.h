#pragma once

#include "engine/core/component.h"
#include "engine/physics/colliders.h"

namespace gloam {

class CharacterController;

// Which sides of the capsule touched something during a Move.
enum CollisionFlags : int { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

// A contact of a character controller's Move, reported after the move to every component of the
// controller's object that implements ControllerHitReceiver.
struct ControllerHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 moveDirection{0.0f};  ///< normalised direction of the whole move asked for
    float moveLength = 0.0f;   ///< metres asked for
};

class ControllerHitReceiver {
public:
    virtual ~ControllerHitReceiver() = default;
    virtual void OnControllerHit(const ControllerHit& hit) = 0;
};

// A capsule that walks: Move slides it along walls, climbs steps up to stepOffset and slopes up to
// slopeLimit, and tells whether it stands on ground. It meets triggers like a body does.
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;      ///< end to end, metres
    float slopeLimit = 45.0f; ///< degrees; steeper ground is a wall
    float stepOffset = 0.3f;  ///< metres
    float skinWidth = 0.08f;  ///< the gap kept to what it touches, metres

    void Describe(Schema& s) override;

    // Moves by `motion` (metres, world space) at once, against the colliders of the last physics
    // step; returns the CollisionFlags bits of what was touched.
    int Move(Vec3 motion);
    bool IsGrounded() const { return grounded_; }
    int Flags() const { return flags_; }
    // The speed of the last move, metres per second of scaled frame time.
    Vec3 Velocity() const { return velocity_; }

protected:
    ShapeKey Key(Vec3 scale) const override;
    btCollisionShape* MakeShape(const ShapeKey& key, bool forDynamicBody) override;
    bool IsController() const override { return true; }

private:
    Vec3 Slide(Vec3 from, Vec3 motion, int iterations, bool horizontalOnly, std::vector<ControllerHit>& hits,
               int& flags);
    float SweepOnce(Vec3 from, Vec3 motion, ControllerHit& hit);

    bool grounded_ = false;
    int flags_ = 0;
    Vec3 velocity_{0.0f};
};

}  // namespace gloam
