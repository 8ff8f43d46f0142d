#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace gloam {

class PhysicsBody;
class PhysicsSystem;

// Holds the body of its object to another body, or to the world, at one point: the base of the hinge
// and the cone-twist joint. It needs a PhysicsBody on its own object; a ragdoll is bodies joined by
// these. The anchor and the axes are in the body's local space, scaled with its object; where they
// sit on the connected body is taken from the two bodies' poses when the joint first holds, and kept
// from then on, so a body rebuilt later (a collider changed) is held as it was.
//
// The joint holds from the first physics step at which both bodies are in the physics world (either
// may be kinematic), and lets go while either is not (no body on its object, an object deactivated)
// or the joint is disabled. A connected body that was set and has been destroyed lets go for good;
// it does not fix the body to the world instead. Jointed bodies are put to sleep only when all but
// still, so a slow swing is not frozen in mid-air.
class Joint : public Component {
public:
    Ref<PhysicsBody> connectedBody;  ///< empty: held to the world where the anchor is when it first holds
    Vec3 anchor{0.0f};               ///< metres, the body's local space
    Vec3 axis{1.0f, 0.0f, 0.0f};     ///< the hinge's axis or the cone's twist axis, local; need not be unit
    bool enableCollision = false;    ///< whether the two joined bodies still collide with each other

    ~Joint() override;
    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Whether the joint holds its bodies now (after the last physics step).
    bool Holding() const { return constraint_ != nullptr; }
    // Where the anchor is in the world now, on the joint's own body and on the connected one (or the
    // world point it is held to). The two part when the joint stretches.
    Vec3 AnchorOnBody() const;
    Vec3 AnchorOnConnected() const;

protected:
    // The library constraint between the two bodies' frames (pivot and axes, each in its body's
    // frame; for the world, the library's fixed body with a world pose).
    virtual btTypedConstraint* Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                    const btTransform& frameB) = 0;
    // The joint's frame in the body's local space, from `axis` and the kind's own second axis.
    virtual Quat LocalBasis() const = 0;
    // A rotation whose X axis is `first` and whose Y axis is `hint` made square to it (or any
    // direction square to it when the two are parallel).
    static Quat Basis(Vec3 first, Vec3 hint);

private:
    friend class PhysicsSystem;
    bool Build(PhysicsSystem& system);  ///< true when the constraint is now in the library's world
    void Release();

    PhysicsSystem* system_ = nullptr;
    btTypedConstraint* constraint_ = nullptr;
    btRigidBody* builtA_ = nullptr;
    btRigidBody* builtB_ = nullptr;
    bool framesReady_ = false;
    bool warned_ = false;
    Handle framedWith_;          ///< connectedBody when the frames were taken
    Vec3 pivotA_{0.0f};          ///< the frames as taken, in each body's frame (or the world's)
    Quat basisA_ = kIdentity;
    Vec3 pivotB_{0.0f};
    Quat basisB_ = kIdentity;
};

// A hinge: the bodies turn about one axis through the anchor (an elbow, a knee, a door). With
// useLimits, the body turns within [lowerLimit, upperLimit] degrees of where it was, against the
// connected body, when the joint first held; positive is the right-hand turn about `axis`.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    float lowerLimit = 0.0f;  ///< degrees, <= upperLimit, >= -180
    float upperLimit = 0.0f;  ///< degrees, <= 180

    void Describe(Schema& s) override;

protected:
    btTypedConstraint* Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                            const btTransform& frameB) override;
    Quat LocalBasis() const override;
};

// A ball joint whose connected body swings within a cone around the twist axis and twists about it
// within a limit (a shoulder, a hip, a neck). swingAxis fixes which way swingLimit1 and swingLimit2
// open: the first swings about swingAxis, the second about the axis at right angles to both.
class ConeTwistJoint : public Joint {
public:
    Vec3 swingAxis{0.0f, 1.0f, 0.0f};  ///< local; its part along `axis` is dropped
    float swingLimit1 = 45.0f;         ///< degrees, [0, 180]
    float swingLimit2 = 45.0f;         ///< degrees, [0, 180]
    float twistLimit = 20.0f;          ///< degrees either way, [0, 180]

    void Describe(Schema& s) override;

protected:
    btTypedConstraint* Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                            const btTransform& frameB) override;
    Quat LocalBasis() const override;
};

}  // namespace gloam
