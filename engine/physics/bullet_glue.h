#pragma once

// Conversions and the library's world, shared by the physics sources (not part of the interface).

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/core/math.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"

namespace gloam {

// Contact points closer than this count as touching (Bullet keeps points a little apart too).
inline constexpr btScalar kTouching = 1e-3f;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }
// Where a shape built from `key` sits for an object at `p`, `q`: its centre moved out by the object's
// rotation. A collider's own library object is placed there, so that an off-centre shape needs no
// compound around it (the library's compound pairs allocate as they begin and as they touch).
inline btTransform ShapePose(Vec3 p, Quat q, const ShapeKey& key) {
    return Pose(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(key.center * key.scale));
}

// A library object's collider; for a body built of several colliders, the first of them.
inline Collider* ColliderOf(const btCollisionObject* o) {
    return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

// User index 2 bits: the object moves (a body or a controller), carries a dynamic body, and its shape
// is made of several colliders whose layers queries test one by one.
inline constexpr int kMovesBit = 1, kDynamicBit = 2, kPartsBit = 4;

// Decides which pairs the broadphase hands to the narrow phase: layers that meet, colliders of
// different objects, no ignored pair, and only pairs where something moves (a trigger needs a body
// or a controller on one side, a solid contact a dynamic body).
struct PairFilter : btOverlapFilterCallback {
    const PhysicsSystem* system = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The library keeps its contacts and pair algorithms in pools of a fixed size and takes each one
// beyond them from the heap, every step for the short-lived ones of queries. A crowded level fills
// the library's default 4096: a hundred monsters within one another's range keep some 16,000 pairs
// (each one's trigger sphere with every other sphere and body), so the pools are sized for that
// (about 1 KB a pair, 17 MB a world).
inline btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 16384;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16384;
    return info;
}

struct PhysicsSystem::Bullet {
    btDefaultCollisionConfiguration config{CollisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
};

}  // namespace gloam
