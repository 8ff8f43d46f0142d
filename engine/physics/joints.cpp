#include "engine/physics/joints.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/physics_body.h"

namespace gloam {

namespace {

float Radians(float degrees, float lo, float hi) { return glm::radians(std::clamp(degrees, lo, hi)); }

// Below these a body left alone is put to sleep after a while. The library's own (0.8 m/s, 1 rad/s)
// would stop a pendulum of a small swing, or a hanging lamp, in mid-air; jointed bodies sleep only
// when all but still.
constexpr btScalar kJointSleepLinear = 0.1f, kJointSleepAngular = 0.1f;

Vec3 UnitOr(Vec3 v, Vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-6f && std::isfinite(len) ? v / len : fallback;
}

// A unit direction square to unit `x`: from the world axis it leans on least.
Vec3 Perpendicular(Vec3 x) {
    const Vec3 a = std::abs(x.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(a - x * glm::dot(a, x));
}

}  // namespace

Joint::~Joint() { Release(); }

void Joint::Describe(Schema& s) {
    s.Field("connectedBody", connectedBody);
    s.Field("anchor", anchor);
    s.Field("axis", axis);
    s.Field("enableCollision", enableCollision);
}

void Joint::OnEnable() {
    // Frames are taken afresh each time the joint comes back, from where the bodies are then.
    framesReady_ = false;
    if (PhysicsSystem* p = PhysicsSystem::Of(GetWorld())) p->AddJoint(*this);
}

void Joint::OnDisable() {
    if (system_) system_->RemoveJoint(*this);
}

void Joint::OnDestroy() {
    if (system_) system_->RemoveJoint(*this);
}

Quat Joint::Basis(Vec3 first, Vec3 hint) {
    const Vec3 x = UnitOr(first, {1, 0, 0});
    Vec3 y = hint - x * glm::dot(hint, x);
    y = glm::length(y) < 1e-4f ? Perpendicular(x) : glm::normalize(y);
    const Vec3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

bool Joint::Build(PhysicsSystem& system) {
    PhysicsBody* own = Owner().GetComponent<PhysicsBody>();
    btRigidBody* a = own ? system.LibraryBodyOf(*own) : nullptr;
    if (!a) return false;
    PhysicsBody* other = connectedBody.Get();
    // A connected body that was named and is gone holds nothing; an empty field is the world.
    if (!other && connectedBody.GetHandle() != Handle{}) return false;
    if (other == own) return false;
    btRigidBody* b = other ? system.LibraryBodyOf(*other) : &btTypedConstraint::getFixedBody();
    if (!b) return false;

    if (!framesReady_ || framedWith_ != connectedBody.GetHandle()) {
        // The anchor scales with the object; the library's body frame does not.
        pivotA_ = anchor * GetTransform().LossyScale();
        basisA_ = LocalBasis();
        const btTransform world = a->getWorldTransform() * Pose(pivotA_, basisA_);
        const btTransform inB = other ? b->getWorldTransform().inverse() * world : world;
        pivotB_ = FromBt(inB.getOrigin());
        basisB_ = FromBt(inB.getRotation());
        framesReady_ = true;
        framedWith_ = connectedBody.GetHandle();
    }
    constraint_ = Make(*a, *b, Pose(pivotA_, basisA_), Pose(pivotB_, basisB_));
    builtA_ = a;
    builtB_ = other ? b : nullptr;
    system_ = &system;
    system.Library().world.addConstraint(constraint_, !enableCollision);
    for (btRigidBody* held : {a, other ? b : nullptr})
        if (held) {
            held->setSleepingThresholds(kJointSleepLinear, kJointSleepAngular);
            held->activate(true);
        }
    return true;
}

void Joint::Release() {
    if (!constraint_) return;
    if (system_) system_->Library().world.removeConstraint(constraint_);
    // The removal woke nothing: a body resting on its joint would stay in the air.
    if (builtA_) builtA_->activate(true);
    if (builtB_) builtB_->activate(true);
    delete constraint_;
    constraint_ = nullptr;
    builtA_ = builtB_ = nullptr;
}

Vec3 Joint::AnchorOnBody() const {
    if (!constraint_) return GetTransform().TransformPoint(anchor);
    return FromBt(builtA_->getWorldTransform() * ToBt(pivotA_));
}

Vec3 Joint::AnchorOnConnected() const {
    if (!constraint_) return AnchorOnBody();
    return builtB_ ? FromBt(builtB_->getWorldTransform() * ToBt(pivotB_)) : pivotB_;
}

void PhysicsSystem::AddJoint(Joint& j) {
    if (std::find(joints_.begin(), joints_.end(), &j) != joints_.end()) return;
    j.system_ = this;
    joints_.push_back(&j);
    jointsWaiting_ = true;
}

void PhysicsSystem::RemoveJoint(Joint& j) {
    j.Release();
    std::erase(joints_, &j);
}

btRigidBody* PhysicsSystem::LibraryBodyOf(const PhysicsBody& b) const {
    if (b.rigid_) return b.rigid_;
    return b.main_ && b.isKinematic ? btRigidBody::upcast(b.main_->object_) : nullptr;
}

void PhysicsSystem::SyncJoints() {
    if (!jointsWaiting_) return;
    jointsWaiting_ = false;
    for (Joint* j : joints_) {
        if (j->Holding() || j->Build(*this)) continue;
        jointsWaiting_ = true;
        if (!j->warned_ && !j->Owner().GetComponent<PhysicsBody>()) {
            j->warned_ = true;
            Log::Warning(std::string(j->TypeName()) + " on \"" + j->Owner().Name() +
                         "\" holds nothing: its object has no PhysicsBody");
        }
    }
}

void PhysicsSystem::DropJointsUsing(const btRigidBody* rb) {
    for (Joint* j : joints_)
        if (j->Holding() && (j->builtA_ == rb || j->builtB_ == rb)) {
            j->Release();
            jointsWaiting_ = true;
        }
}

void HingeJoint::Describe(Schema& s) {
    Joint::Describe(s);
    s.Field("useLimits", useLimits);
    s.Field("lowerLimit", lowerLimit);
    s.Field("upperLimit", upperLimit);
}

// The library turns a hinge about its frame's Z axis.
Quat HingeJoint::LocalBasis() const {
    const Vec3 z = UnitOr(axis, {1, 0, 0});
    const Vec3 x = Perpendicular(z);
    return Basis(x, glm::cross(z, x));  // x cross (z cross x) is z
}

btTypedConstraint* HingeJoint::Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                    const btTransform& frameB) {
    auto* hinge = new btHingeConstraint(a, b, frameA, frameB);
    if (useLimits) {
        const float lo = Radians(lowerLimit, -180.0f, 180.0f), hi = Radians(upperLimit, -180.0f, 180.0f);
        hinge->setLimit(std::min(lo, hi), std::max(lo, hi));
    }
    return hinge;
}

void ConeTwistJoint::Describe(Schema& s) {
    Joint::Describe(s);
    s.Field("swingAxis", swingAxis);
    s.Field("swingLimit1", swingLimit1);
    s.Field("swingLimit2", swingLimit2);
    s.Field("twistLimit", twistLimit);
}

// The library twists about its frame's X axis and swings about its Y (span 2) and Z (span 1).
Quat ConeTwistJoint::LocalBasis() const { return Basis(axis, swingAxis); }

btTypedConstraint* ConeTwistJoint::Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) {
    auto* cone = new btConeTwistConstraint(a, b, frameA, frameB);
    cone->setLimit(Radians(swingLimit2, 0.0f, 180.0f), Radians(swingLimit1, 0.0f, 180.0f),
                   Radians(twistLimit, 0.0f, 180.0f));
    return cone;
}

}  // namespace gloam
