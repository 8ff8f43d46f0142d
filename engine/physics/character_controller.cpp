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
constexpr int kRiseIterations = 2;
constexpr int kSideIterations = 4;
// Sliding off a steep slope goes in short stretches, each falling straight down after it.
constexpr int kFallIterations = 8;
// How far inside a high contact, toward the capsule's axis, Supports looks for the face under it.
constexpr float kProbeInset = 0.02f;

// Whether a library object stops the controller: solid colliders of other objects on layers the
// controller meets.
bool Blocks(const btCollisionObject* o, const CharacterController& self, const PhysicsSystem& system) {
    const Collider* c = ColliderOf(o);
    if (!c || c == &self || &c->Owner() == &self.Owner() || !o->hasContactResponse()) return false;
    return system.LayersCollide(self.Owner().Layer(), o->getUserIndex()) && !system.CollisionIgnored(self, *c);
}

// The closest blocking hit of a capsule sweep, never one the capsule is already moving away from.
struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
    SweepFilter(const btVector3& from, const btVector3& to, const CharacterController& self,
                const PhysicsSystem& system, const btVector3& motion)
        : ClosestConvexResultCallback(from, to), self_(self), system_(system), motion_(motion) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, system_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion_) > 0) return 1;
        // The library names the child of a compound shape it hit as the "triangle".
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const CharacterController& self_;
    const PhysicsSystem& system_;
    btVector3 motion_;
    int child = -1;  ///< of the closest hit, for a body built of several colliders
};

// The closest blocking face on a short ray.
struct ProbeFilter : btCollisionWorld::ClosestRayResultCallback {
    ProbeFilter(const btVector3& from, const btVector3& to, const CharacterController& self,
                const PhysicsSystem& system)
        : ClosestRayResultCallback(from, to), self_(self), system_(system) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, system_);
    }
    const CharacterController& self_;
    const PhysicsSystem& system_;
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
    hit.collider = PartOf(cb.m_hitCollisionObject, cb.child);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    return cb.m_closestHitFraction;
}

float CharacterController::GroundCos() const {
    return std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
}

float CharacterController::Radius() const { return static_cast<const btCapsuleShape*>(inner_)->getRadius(); }

float CharacterController::HalfHeight() const {
    const auto* capsule = static_cast<const btCapsuleShape*>(inner_);
    return capsule->getHalfHeight() + capsule->getRadius();
}

// The normal of the first blocking face on the vertical segment from `top` down to `bottom` at
// (x, z), if there is one and the segment starts outside it.
bool CharacterController::FaceBelow(Vec3 at, float top, float bottom, Vec3& normal, float& y) const {
    const btVector3 from = ToBt({at.x, top, at.z}), to = ToBt({at.x, bottom, at.z});
    ProbeFilter cb(from, to, *this, *system_);
    system_->Library().world.rayTest(from, to, cb);
    if (!cb.hasHit() || cb.m_closestHitFraction <= 0.0f || cb.m_hitNormalWorld.length2() < 1e-8f) return false;
    normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    y = cb.m_hitPointWorld.y();
    return true;
}

bool CharacterController::Supports(const ControllerHit& hit, Vec3 at, float stepTop, Vec3 heading) const {
    const float groundCos = GroundCos();
    const bool walkable = hit.normal.y >= groundCos;
    const bool low = hit.point.y <= stepTop;
    if (walkable && low) return true;
    if (!walkable && !low) return false;
    Vec3 outward{hit.point.x - at.x, 0.0f, hit.point.z - at.z};
    const float fromAxis = glm::length(outward);
    outward = fromAxis > 1e-4f ? outward / fromAxis : Vec3(0.0f);
    Vec3 face{0.0f};
    float faceY = 0.0f;
    if (walkable) {
        // Higher than a step, the contact is on a slope walked up or on the edge of something too
        // high: the capsule's round end meets an edge as it would a slope. The face just inside the
        // contact, toward the capsule's axis, tells them apart: a slope goes on there, past an edge
        // there is nothing.
        const Vec3 probe = hit.point - outward * std::min(kProbeInset, fromAxis);
        const float below = kProbeInset * (1.0f + std::tan(glm::radians(std::clamp(slopeLimit, 0.0f, 80.0f))));
        return FaceBelow(probe, probe.y + kProbeInset, probe.y - below, face, faceY) && face.y >= groundCos;
    }
    // Low but steep: the round end meets the edge of a step it walks onto, when the step's top lies
    // beyond the contact, no higher than a step, and the move heads that way.
    if (glm::dot(heading, outward) <= 0.0f) return false;
    const Vec3 probe = hit.point + outward * kProbeInset;
    return FaceBelow(probe, stepTop + kProbeInset, hit.point.y - kProbeInset, face, faceY) && face.y >= groundCos &&
           faceY <= stepTop;
}

bool CharacterController::Touch(const ControllerHit& hit, Vec3 at, Pass& pass) {
    const bool supports = Supports(hit, at, pass.stepTop, pass.heading);
    if (supports) {
        pass.flags |= kCollidedBelow;
        pass.supported = true;
        pass.groundY = hit.point.y;
    } else if (hit.normal.y <= -0.7f) {
        pass.flags |= kCollidedAbove;
    } else {
        pass.flags |= kCollidedSides;
    }
    pass.hits.Add(hit);
    return supports;
}

// Moves `pos` along `motion` (not zero) as far as it goes, stopping skinWidth short of what it
// meets, and sets `travel` to the metres moved; returns whether it met something (then in `hit`).
bool CharacterController::SweepTo(Vec3& pos, Vec3 motion, ControllerHit& hit, float& travel) {
    const float length = glm::length(motion);
    const float fraction = SweepOnce(pos, motion, hit);
    travel = fraction >= 1.0f ? length : std::max(fraction * length - skinWidth, 0.0f);
    pos += motion * (travel / length);
    return fraction < 1.0f;
}

Vec3 CharacterController::Rise(Vec3 from, float rise, Pass& pass) {
    Vec3 pos = from;
    Vec3 remaining{0.0f, rise, 0.0f};
    for (int i = 0; i < kRiseIterations && glm::length(remaining) > kTiny; ++i) {
        ControllerHit hit;
        const float length = glm::length(remaining);
        float travel = 0.0f;
        if (!SweepTo(pos, remaining, hit, travel)) break;
        const Vec3 dir = remaining / length;
        Touch(hit, pos, pass);
        Vec3 leftover = remaining - dir * travel;
        leftover -= hit.normal * glm::dot(leftover, hit.normal);  // along a sloping ceiling
        remaining = leftover;
    }
    return pos;
}

Vec3 CharacterController::Side(Vec3 from, Vec3 motion, Pass& pass) {
    Vec3 pos = from;
    Vec3 remaining = motion;
    for (int i = 0; i < kSideIterations && glm::length(remaining) > kTiny; ++i) {
        ControllerHit hit;
        const float length = glm::length(remaining);
        float travel = 0.0f;
        if (!SweepTo(pos, remaining, hit, travel)) break;
        const Vec3 dir = remaining / length;
        Vec3 normal = hit.normal;
        // Ground it can stand on it walks up; walls, steep slopes and what is higher than a step
        // stop it without lifting it up them.
        if (!Touch(hit, pos, pass)) {
            pass.blocked = true;
            normal.y = 0.0f;
            if (glm::length(normal) < kTiny) break;
            normal = glm::normalize(normal);
        }
        Vec3 leftover = remaining - dir * travel;
        leftover -= normal * glm::dot(leftover, normal);
        if (glm::dot(leftover, motion) <= 0.0f) break;  // never back against the move, as in a corner
        remaining = leftover;
    }
    return pos;
}

Vec3 CharacterController::Fall(Vec3 from, float drop, Pass& pass) {
    Vec3 pos = from;
    float left = drop;  // metres still to go down
    Vec3 move{0.0f, -drop, 0.0f};
    for (int i = 0; i < kFallIterations && left > kTiny; ++i) {
        const float length = glm::length(move);
        if (length <= kTiny) break;
        const Vec3 dir = move / length;
        ControllerHit hit;
        float travel = 0.0f;
        const bool met = SweepTo(pos, move, hit, travel);
        left = std::max(left + dir.y * travel, 0.0f);
        if (!met) {
            move = Vec3(0.0f, -left, 0.0f);
            continue;
        }
        if (Touch(hit, pos, pass)) break;  // stands on it
        // Too steep, or the edge of something too high: slide down along it until clear of the
        // contact, then fall on. (On a plane the next stretch meets it again and slides on; an edge it
        // leaves behind.)
        Vec3 slide = Vec3(0.0f, -1.0f, 0.0f) + hit.normal * hit.normal.y;
        const float slideLength = glm::length(slide);
        if (slideLength < kTiny || slide.y > -kTiny * slideLength) break;
        slide /= slideLength;
        float along = left / -slide.y;
        const float sideways = glm::length(Vec3(slide.x, 0.0f, slide.z));
        if (sideways > kTiny) {
            const float apart = glm::length(Vec3(pos.x - hit.point.x, 0.0f, pos.z - hit.point.z));
            const float clear = std::max(Radius() + skinWidth - apart, skinWidth);
            along = std::min(along, clear / sideways);
        }
        move = slide * along;
    }
    return pos;
}

int CharacterController::Move(Vec3 motion) {
    static_assert(MoveHits::kCapacity == kRiseIterations + kSideIterations + 2 * kFallIterations,
                  "a Move keeps one contact per sweep of its passes");
    if (!InPhysicsWorld() || !system_) return kCollidedNone;
    if (!(std::isfinite(motion.x) && std::isfinite(motion.y) && std::isfinite(motion.z))) return kCollidedNone;
    Transform& t = GetTransform();
    const Vec3 offset = built_.center * built_.scale;
    const Vec3 start = t.Position() + offset;
    const float foot = start.y - HalfHeight();
    const float step = std::max(stepOffset, 0.0f);
    // Step heights count from the ground it stands on (it floats up to skinWidth above it), or from
    // its foot in the air. The ground is as far below as the grounded test reaches at most, in case
    // the object was moved since.
    const float reach = skinWidth * 2.0f + 0.01f;
    const float ground = grounded_ ? std::clamp(groundY_, foot - reach, foot) : foot;
    const Vec3 horizontal{motion.x, 0.0f, motion.z};
    Pass pass;
    pass.stepTop = ground + step;
    pass.heading = horizontal;

    const bool stepping = grounded_ && step > 0.0f && motion.y <= 0.0f && glm::length(horizontal) > kTiny;
    Vec3 pos = start;
    float lift = 0.0f;
    if (motion.y > 0.0f) {
        pos = Rise(pos, motion.y, pass);
    } else if (stepping) {
        // Up to where the foot clears a step of stepOffset, as far as the room above allows.
        const float want = pass.stepTop - foot;
        ControllerHit ceiling;
        const float fraction = want > kTiny ? SweepOnce(pos, Vec3(0.0f, want, 0.0f), ceiling) : 1.0f;
        lift = fraction >= 1.0f ? std::max(want, 0.0f) : std::max(fraction * want - skinWidth, 0.0f);
        pos.y += lift;
    }
    pos = Side(pos, horizontal, pass);
    if (lift > 0.0f && pass.blocked) {
        // Lifted, the capsule may meet what it would pass under (the edge of a low ceiling): the
        // move at its own height wins when it gets further.
        Pass level;
        level.stepTop = pass.stepTop;
        level.heading = pass.heading;
        const Vec3 flat = Side(start, horizontal, level);
        if (glm::dot(flat - pos, horizontal) > kTiny * glm::length(horizontal)) {
            pass = std::move(level);
            pos = flat;
            lift = 0.0f;
        }
    }
    pos = Fall(pos, lift + std::max(-motion.y, 0.0f), pass);

    if (!pass.supported && motion.y <= 0.0f) {
        // Walking off a step down or down a slope, a grounded move follows the ground down by up to
        // stepOffset; off a higher drop it keeps its height. A move that stays in the air is still
        // grounded when the ground is within reach below.
        Pass below;
        below.stepTop = pass.stepTop;
        below.heading = pass.heading;
        const bool follow = stepping && step > reach;
        const Vec3 down = Fall(pos, follow ? step : reach, below);
        if (below.supported) {
            pass.supported = true;
            pass.groundY = below.groundY;
            if (follow) {
                pos = down;
                pass.flags |= below.flags;
                for (int i = 0; i < below.hits.count; ++i) pass.hits.Add(below.hits.items[static_cast<std::size_t>(i)]);
            }
        }
    }
    grounded_ = pass.supported;
    if (grounded_) groundY_ = pass.groundY;
    flags_ = pass.flags;
    const float dt = Time::DeltaTime();
    velocity_ = dt > 0.0f ? (pos - start) / dt : Vec3(0.0f);

    t.SetPosition(pos - offset);
    lastPosition_ = t.Position();
    object_->setWorldTransform(ShapePose(lastPosition_, lastRotation_, built_));
    system_->Library().world.updateSingleAabb(object_);

    // Reported after the move, once per collider touched.
    const float length = glm::length(motion);
    const Vec3 direction = length > kTiny ? motion / length : Vec3(0.0f);
    const auto first = pass.hits.items.begin();
    for (auto it = first; it != first + pass.hits.count; ++it) {
        ControllerHit& h = *it;
        const auto sameCollider = [&](const ControllerHit& earlier) { return earlier.collider == h.collider; };
        if (!h.collider || std::any_of(first, it, sameCollider)) continue;
        h.controller = this;
        h.moveDirection = direction;
        h.moveLength = length;
        GetWorld().Report(Owner(), "OnControllerHit", [&](Component& c) {
            if (auto* receiver = dynamic_cast<ControllerHitReceiver*>(&c)) receiver->OnControllerHit(h);
        });
    }
    return pass.flags;
}

}  // namespace gloam
