#pragma once

#include <array>
#include <cstddef>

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
// slopeLimit, and tells whether it stands on ground. A grounded move that does not rise is lifted
// until its foot clears a step of stepOffset, moved across and let down by the lift and its own fall,
// so a move with a downward part (gravity, sticking to the ground) climbs as a level one does; it
// follows the ground down steps and slopes by up to stepOffset. Higher steps and steeper slopes are
// walls, and the capsule slides off their edges back to the ground. It meets triggers like a body
// does, and a body that runs into it reports the collision on both sides.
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
    // The contacts of one Move, one at most per sweep of its passes: rise or side, fall, and the
    // follow-down fall after them. Kept in place, so that a Move allocates nothing.
    struct MoveHits {
        static constexpr int kCapacity = 22;
        std::array<ControllerHit, kCapacity> items;
        int count = 0;
        void Add(const ControllerHit& hit) {
            if (count < kCapacity) items[static_cast<std::size_t>(count++)] = hit;
        }
    };
    // What the passes of one Move share.
    struct Pass {
        float stepTop = 0.0f;  ///< the highest ground the move may step onto, world height
        Vec3 heading{0.0f};    ///< the horizontal motion
        MoveHits hits;
        int flags = 0;
        bool supported = false;  ///< touched ground it can stand on
        bool blocked = false;    ///< the side pass met something it cannot walk up
        float groundY = 0.0f;    ///< the height of the last such contact
    };
    // The passes of a Move, each from the capsule centre `from`: up (the motion's rise, sliding along
    // ceilings), side (the horizontal motion, sliding along walls and up walkable slopes) and down
    // (the motion's fall and the step lift, until it stands on something).
    Vec3 Rise(Vec3 from, float rise, Pass& pass);
    Vec3 Side(Vec3 from, Vec3 motion, Pass& pass);
    Vec3 Fall(Vec3 from, float drop, Pass& pass);
    float SweepOnce(Vec3 from, Vec3 motion, ControllerHit& hit);
    bool SweepTo(Vec3& pos, Vec3 motion, ControllerHit& hit, float& travel);
    // Records a contact of the capsule, centred at `at`; returns whether it can stand there.
    bool Touch(const ControllerHit& hit, Vec3 at, Pass& pass);
    // Whether the capsule, centred at `at` and moving along `heading`, can stand on what it touched:
    // walkable ground no higher than `stepTop`, a walkable face it walks up (not the edge of something
    // higher) or the edge of a step it walks onto.
    bool Supports(const ControllerHit& hit, Vec3 at, float stepTop, Vec3 heading) const;
    bool FaceBelow(Vec3 at, float top, float bottom, Vec3& normal, float& y) const;
    float GroundCos() const;
    float Radius() const;
    float HalfHeight() const;

    bool grounded_ = false;
    float groundY_ = 0.0f;  ///< the height of the ground it last stood on
    int flags_ = 0;
    Vec3 velocity_{0.0f};
};

}  // namespace gloam
