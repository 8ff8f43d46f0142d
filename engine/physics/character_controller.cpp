#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_glue.h"

namespace gloam {

namespace {

constexpr float kTiny = 1e-5f;

// The closest blocking hit of a capsule sweep: solid colliders of other objects on layers the
// controller meets, never one the capsule is already moving away from.
struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
    SweepFilter(const btVector3& from, const btVector3& to, const CharacterController& self,
                const PhysicsSystem& system, const btVector3& motion)
        : ClosestConvexResultCallback(from, to), self_(self), system_(system), motion_(motion) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Collider* c = ColliderOf(o);
        if (!c || c == &self_ || &c->Owner() == &self_.Owner() || !o->hasContactResponse()) return false;
        return system_.LayersCollide(self_.Owner().Layer(), o->getUserIndex()) && !system_.CollisionIgnored(self_, *c);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion_) > 0) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const CharacterController& self_;
    const PhysicsSystem& system_;
    btVector3 motion_;
};

}  // namespace

void CharacterController::Describe(Schema& s) {
    s.Field("center", center);
    s.Field("radius", radius);
    s.Field("height", height);
    s.Field("slopeLimit", slopeLimit);
    s.Field("stepOffset", stepOffset);
    s.Field("skinWidth", skinWidth);
}

ShapeKey CharacterController::Key(Vec3 scale) const {
    ShapeKey k = Collider::Key(scale);
    k.kind = 5;
    k.radius = radius;
    k.height = height;
    k.isTrigger = false;
    return k;
}

btCollisionShape* CharacterController::MakeShape(const ShapeKey& k, bool) {
    const Vec3 s = glm::abs(k.scale);
    const float r = std::max(std::abs(k.radius) * std::max(s.x, s.z), 1e-3f);
    return new btCapsuleShape(r, std::max(std::abs(k.height) * s.y - 2.0f * r, 0.0f));
}

// The fraction of `motion` the capsule can travel from `from` before it touches something.
float CharacterController::SweepOnce(Vec3 from, Vec3 motion, ControllerHit& hit) {
    const btVector3 a = ToBt(from), b = ToBt(from + motion);
    SweepFilter cb(a, b, *this, *system_, ToBt(motion));
    const btTransform start(btQuaternion::getIdentity(), a), end(btQuaternion::getIdentity(), b);
    system_->Library().world.convexSweepTest(static_cast<btConvexShape*>(inner_), start, end, cb, 0.0f);
    if (!cb.hasHit()) return 1.0f;
    hit.collider = ColliderOf(cb.m_hitCollisionObject);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    return cb.m_closestHitFraction;
}

Vec3 CharacterController::Slide(Vec3 from, Vec3 motion, int iterations, bool horizontalOnly,
                                std::vector<ControllerHit>& hits, int& flags) {
    const float groundCos = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    Vec3 pos = from;
    Vec3 remaining = motion;
    for (int i = 0; i < iterations && glm::length(remaining) > kTiny; ++i) {
        ControllerHit hit;
        const float fraction = SweepOnce(pos, remaining, hit);
        const float length = glm::length(remaining);
        if (fraction >= 1.0f) {
            pos += remaining;
            break;
        }
        const Vec3 dir = remaining / length;
        const float travel = std::max(fraction * length - skinWidth, 0.0f);
        pos += dir * travel;
        if (hit.normal.y >= groundCos) flags |= kCollidedBelow;
        else if (hit.normal.y <= -0.7f) flags |= kCollidedAbove;
        else flags |= kCollidedSides;
        hits.push_back(hit);
        Vec3 normal = hit.normal;
        // Walls and steep slopes stop horizontal walking without lifting the capsule up them.
        if (horizontalOnly && normal.y < groundCos) {
            normal.y = 0.0f;
            if (glm::length(normal) < kTiny) break;
            normal = glm::normalize(normal);
        }
        Vec3 leftover = remaining - dir * travel;
        leftover -= normal * glm::dot(leftover, normal);
        if (horizontalOnly) leftover.y = 0.0f;
        remaining = leftover;
    }
    return pos;
}

int CharacterController::Move(Vec3 motion) {
    if (!InPhysicsWorld() || !system_) return kCollidedNone;
    if (!(std::isfinite(motion.x) && std::isfinite(motion.y) && std::isfinite(motion.z))) return kCollidedNone;
    Transform& t = GetTransform();
    const Vec3 offset = built_.center * built_.scale;
    const Vec3 start = t.Position() + offset;
    std::vector<ControllerHit> hits;
    int flags = 0;
    int ignored = 0;

    const Vec3 horizontal{motion.x, 0.0f, motion.z};
    float lifted = 0.0f;
    if (glm::length(horizontal) > kTiny && stepOffset > 0.0f && grounded_) {
        std::vector<ControllerHit> none;
        lifted = Slide(start, Vec3(0.0f, stepOffset, 0.0f), 1, false, none, ignored).y - start.y;
    }
    Vec3 pos = start + Vec3(0.0f, lifted, 0.0f);
    pos = Slide(pos, horizontal, 4, true, hits, flags);
    pos = Slide(pos, Vec3(0.0f, motion.y - lifted, 0.0f), 2, false, hits, flags);

    grounded_ = (flags & kCollidedBelow) != 0;
    if (!grounded_ && motion.y <= 0.0f) {
        ControllerHit probe;
        const float reach = skinWidth * 2.0f + 0.01f;
        if (SweepOnce(pos, Vec3(0.0f, -reach, 0.0f), probe) < 1.0f &&
            probe.normal.y >= std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f))))
            grounded_ = true;
    }
    flags_ = flags;
    const float dt = Time::DeltaTime();
    velocity_ = dt > 0.0f ? (pos - start) / dt : Vec3(0.0f);

    t.SetPosition(pos - offset);
    lastPosition_ = t.Position();
    object_->setWorldTransform(Pose(lastPosition_, lastRotation_));
    system_->Library().world.updateSingleAabb(object_);

    // Reported after the move, once per collider touched.
    const float length = glm::length(motion);
    const Vec3 direction = length > kTiny ? motion / length : Vec3(0.0f);
    std::vector<const Collider*> seen;
    for (ControllerHit& h : hits) {
        if (!h.collider || std::find(seen.begin(), seen.end(), h.collider) != seen.end()) continue;
        seen.push_back(h.collider);
        h.controller = this;
        h.moveDirection = direction;
        h.moveLength = length;
        GetWorld().Report(Owner(), "OnControllerHit", [&](Component& c) {
            if (auto* receiver = dynamic_cast<ControllerHitReceiver*>(&c)) receiver->OnControllerHit(h);
        });
    }
    return flags;
}

}  // namespace gloam
