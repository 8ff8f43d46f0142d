// Keeping the library's world in step with the scene: each collider and body built as what it now is
// (a static shape, a shape that follows its body or controller, a kinematic body, or a part of a
// dynamic body's shape), rebuilt when it changes, and poses and body settings carried across before
// and after each step.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"

namespace gloam {

// Wakes every sleeping body near `o` before it leaves the library's world or its place: a crate asleep
// on a shelf would otherwise stay in the air once the shelf is gone, since nothing else wakes an island.
void PhysicsSystem::WakeTouching(const btCollisionObject& o) {
    struct Waker : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (other != self && !other->isStaticOrKinematicObject() && !other->isActive()) other->activate(true);
            return true;
        }
    } waker;
    waker.self = &o;
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    // The proxy's box already holds the contact margin; a little more reaches what rests on it.
    const btVector3 reach(kTouching, kTouching, kTouching);
    bullet_->broadphase.aabbTest(proxy->m_aabbMin - reach, proxy->m_aabbMax + reach, waker);
}

namespace {

// The pose of `t` in the frame of its ancestor `body` (scaled by the body's scale, not rotated by it),
// from local poses only, so that it stays bit for bit the same while the body moves.
void RelativePose(const Transform& t, const Transform& body, Vec3& position, Quat& rotation) {
    position = Vec3(0.0f);
    rotation = kIdentity;
    for (const Transform* x = &t; x && x != &body; x = x->Parent()) {
        position = x->LocalPosition() + x->LocalRotation() * (x->LocalScale() * position);
        rotation = x->LocalRotation() * rotation;
    }
    if (&t != &body) position *= body.LossyScale();
}

// Where a part's shape sits in its body's frame: its pose there, then its centre.
btTransform ChildPose(Vec3 position, Quat rotation, const ShapeKey& key) { return ShapePose(position, rotation, key); }

}  // namespace

// Takes the collider's own library object and shapes out of the world.
void PhysicsSystem::ReleaseObject(Collider& c) {
    if (c.object_) {
        WakeTouching(*c.object_);
        if (auto* rb = btRigidBody::upcast(c.object_)) {
            DropJointsUsing(rb);
            bullet_->world.removeRigidBody(rb);
        } else {
            bullet_->world.removeCollisionObject(c.object_);
        }
        delete c.object_;
        c.object_ = nullptr;
    }
    delete c.inner_;
    c.inner_ = nullptr;
}

// The colliders a dynamic body's shape is made of: the solid ones of its object and of its children
// that have no body of their own, in tree order; failing those, its object's first trigger.
std::vector<Collider*> PhysicsSystem::PartsOf(const PhysicsBody& b) const {
    std::vector<Collider*> parts;
    auto belongs = [&](const Collider* c) {
        return c->registered_ && !c->IsController() && c->Owner().GetComponentInParent<PhysicsBody>() == &b;
    };
    for (Collider* c : b.Owner().GetComponentsInChildren<Collider>())
        if (!c->isTrigger && belongs(c)) parts.push_back(c);
    if (parts.empty())
        for (Collider* c : b.Owner().GetComponents<Collider>())
            if (belongs(c)) {
                parts.push_back(c);
                break;
            }
    return parts;
}

// Rebuilds (or, for a collider no longer registered, removes) the collider's shape and library object.
// A part of a dynamic body rebuilds the whole body instead.
void PhysicsSystem::Rebuild(Collider& c) {
    if (c.part_ >= 0) {
        RebuildBody(*c.body_);
        return;
    }
    ReleaseObject(c);
    c.body_ = nullptr;
    c.dirty_ = false;
    if (!c.registered_) return;
    // A body moves the colliders of its object and of its children; the nearest one up the tree wins.
    PhysicsBody* body = c.IsController() ? nullptr : c.Owner().GetComponentInParent<PhysicsBody>();
    if (body && !body->isKinematic) {
        const std::vector<Collider*> parts = PartsOf(*body);
        if (std::find(parts.begin(), parts.end(), &c) != parts.end()) {
            RebuildBody(*body);
            return;
        }
    }
    BuildObject(c, body);
}

// A collider's own library object: static, following its body or controller, or carrying a
// kinematic body.
void PhysicsSystem::BuildObject(Collider& c, PhysicsBody* body) {
    bool isMain = false;
    if (body && body->isKinematic) {
        const std::vector<Collider*> parts = PartsOf(*body);
        Collider* main = parts.empty() ? nullptr : parts.front();
        if (body->main_ != main) {
            body->main_ = main;
            MarkObjectDirty(body->Owner());
            c.dirty_ = false;
        }
        isMain = main == &c;
    }
    c.body_ = body;
    c.moving_ = body != nullptr || c.IsController();
    c.dynamic_ = false;

    c.built_ = c.Key(c.GetTransform().LossyScale());
    c.inner_ = c.MakeShape(c.built_, false);

    const Transform& t = c.GetTransform();
    c.lastPosition_ = t.Position();
    c.lastRotation_ = t.Rotation();
    const btTransform pose = ShapePose(c.lastPosition_, c.lastRotation_, c.built_);
    btCollisionObject* object = nullptr;
    if (isMain) {
        auto* rb = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, c.inner_));
        rb->setWorldTransform(pose);
        // The library takes a kinematic body's velocity from where it was at the last step; built
        // anywhere but the origin, it would otherwise move there from the origin in its first step
        // and hit what it touches, or drags by a joint, at that speed.
        rb->setInterpolationWorldTransform(pose);
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
        body->applied_ = {};
        body->kinematicBuilt_ = true;
        object = rb;
    } else {
        object = new btCollisionObject();
        object->setCollisionShape(c.inner_);
        object->setWorldTransform(pose);
        object->setCollisionFlags(c.moving_ ? btCollisionObject::CF_KINEMATIC_OBJECT
                                            : btCollisionObject::CF_STATIC_OBJECT);
        object->setActivationState(c.moving_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
    if (c.built_.isTrigger) {
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // A sleeping trigger would stop seeing what rests inside it.
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    object->setUserPointer(&c);
    object->setUserIndex(c.built_.layer);
    object->setUserIndex2(c.moving_ ? kMovesBit : 0);
    c.object_ = object;
    if (auto* rb = btRigidBody::upcast(object)) bullet_->world.addRigidBody(rb, 1, -1);
    else bullet_->world.addCollisionObject(object, 1, -1);
}

// Takes a dynamic body's library body out of the world and lets go of its parts, which are left
// without any library object; returns them.
std::vector<Collider*> PhysicsSystem::ReleaseBody(PhysicsBody& b) {
    if (b.rigid_) {
        WakeTouching(*b.rigid_);
        DropJointsUsing(b.rigid_);
        bullet_->world.removeRigidBody(b.rigid_);
        delete b.rigid_;
        b.rigid_ = nullptr;
        std::erase(bodies_, &b);
    }
    delete b.compound_;
    b.compound_ = nullptr;
    std::vector<Collider*> old = std::exchange(b.parts_, {});
    for (Collider* p : old) {
        delete p->inner_;
        p->inner_ = nullptr;
        p->part_ = -1;
        p->body_ = nullptr;
        p->dynamic_ = false;
    }
    if (b.main_ && std::find(old.begin(), old.end(), b.main_) != old.end()) b.main_ = nullptr;
    return old;
}

// Builds a dynamic body again from the colliders that now make it up; those that no longer do get
// their own library objects back.
void PhysicsSystem::RebuildBody(PhysicsBody& b) {
    const std::vector<Collider*> old = ReleaseBody(b);
    std::vector<Collider*> parts = b.isKinematic ? std::vector<Collider*>{} : PartsOf(b);
    for (Collider* p : parts) ReleaseObject(*p);
    if (!parts.empty()) BuildBody(b, std::move(parts));
    for (Collider* p : old)
        if (p->registered_ && p->part_ < 0) Rebuild(*p);
}

void PhysicsSystem::BuildBody(PhysicsBody& b, std::vector<Collider*> parts) {
    auto* compound = new btCompoundShape(false, static_cast<int>(parts.size()));
    btScalar reach = std::numeric_limits<btScalar>::max();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Collider& p = *parts[i];
        p.built_ = p.Key(p.GetTransform().LossyScale());
        p.inner_ = p.MakeShape(p.built_, true);
        RelativePose(p.GetTransform(), b.GetTransform(), p.lastPosition_, p.lastRotation_);
        compound->addChildShape(ChildPose(p.lastPosition_, p.lastRotation_, p.built_), p.inner_);
        p.part_ = static_cast<int>(i);
        p.body_ = &b;
        p.moving_ = p.dynamic_ = true;
        p.dirty_ = false;
        btVector3 middle;
        btScalar radius = 0;
        p.inner_->getBoundingSphere(middle, radius);
        reach = std::min(reach, radius);
    }
    // One part where the body is needs no compound around it.
    btCollisionShape* shape = compound;
    if (parts.size() == 1 && compound->getChildTransform(0) == btTransform::getIdentity()) {
        delete compound;
        shape = parts[0]->inner_;
    } else {
        b.compound_ = compound;
    }

    const Transform& t = b.GetTransform();
    b.lastPosition_ = t.Position();
    b.lastRotation_ = t.Rotation();
    const float mass = std::max(b.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    auto* rb = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    rb->setWorldTransform(Pose(b.lastPosition_, b.lastRotation_));
    b.reach_ = reach;
    Collider& first = *parts.front();
    if (first.built_.isTrigger) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        rb->setActivationState(DISABLE_DEACTIVATION);
    }
    rb->setUserPointer(&first);
    rb->setUserIndex(first.built_.layer);
    rb->setUserIndex2(kMovesBit | kDynamicBit | (b.compound_ ? kPartsBit : 0));
    bullet_->world.addRigidBody(rb, 1, -1);
    rb->setLinearVelocity(ToBt(b.velocity));
    rb->setAngularVelocity(ToBt(b.angularVelocity));
    b.applied_ = {};
    b.kinematicBuilt_ = false;
    b.main_ = &first;
    b.parts_ = std::move(parts);
    b.rigid_ = rb;
    bodies_.push_back(&b);
}

void PhysicsSystem::BodyChanged(PhysicsBody& b) {
    if (b.rigid_) RebuildBody(b);
    for (Collider* c : b.Owner().GetComponentsInChildren<Collider>(true))
        if (c->registered_ && !(c->part_ >= 0 && c->body_ == &b)) Rebuild(*c);
}

Collider* PartOf(const btCollisionObject* o, int childIndex) {
    Collider* c = ColliderOf(o);
    if (!c || c->part_ < 0) return c;
    const std::vector<Collider*>& parts = c->body_->parts_;
    return childIndex >= 0 && childIndex < static_cast<int>(parts.size()) ? parts[childIndex] : c;
}

void PhysicsSystem::SyncBeforeStep() {
    std::erase(colliders_, nullptr);
    // Indexing, as a rebuild may mark (never add or remove) colliders.
    const std::size_t count = colliders_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Every collider's transform is read each step; fetching a few ahead hides the memory latency.
        if (i + 8 < count) __builtin_prefetch(colliders_[i + 8]);
        if (i + 4 < count) __builtin_prefetch(colliders_[i + 4]->transform_);
        Collider& c = *colliders_[i];
        const Transform& t = *c.transform_;
        // Most colliders sit on root objects, whose world pose is their local one.
        const bool root = t.Parent() == nullptr;
        const Vec3 scale = root ? t.LocalScale() : t.LossyScale();
        const ShapeKey& built = c.built_;
        const bool same = scale == built.scale && c.center == built.center && c.Owner().Layer() == built.layer &&
                          (c.isTrigger == built.isTrigger || c.IsController()) && c.SameShape(built);
        if (c.dirty_ || !same ||
            (c.body_ && c.body_->main_ == &c && c.body_->isKinematic != c.body_->kinematicBuilt_))
            Rebuild(c);
        if (c.part_ >= 0) {
            SyncPart(c);
            continue;
        }
        const Vec3 p = root ? t.LocalPosition() : t.Position();
        const Quat q = root ? t.LocalRotation() : t.Rotation();
        if (p != c.lastPosition_ || q != c.lastRotation_) {
            // A static collider moved from under a sleeping body leaves it in the air too.
            if (!c.moving_) WakeTouching(*c.object_);
            c.lastPosition_ = p;
            c.lastRotation_ = q;
            c.object_->setWorldTransform(ShapePose(p, q, c.built_));
            bullet_->world.updateSingleAabb(c.object_);
        }
    }
    for (PhysicsBody* b : bodies_) SyncBody(*b);
}

// A part on a child of its body that moved on the body (an animated lid, a swinging handle) moves its
// piece of the body's shape.
void PhysicsSystem::SyncPart(Collider& c) {
    PhysicsBody& b = *c.body_;
    if (&c.Owner() == &b.Owner()) return;
    Vec3 position;
    Quat rotation;
    RelativePose(*c.transform_, b.GetTransform(), position, rotation);
    if (position == c.lastPosition_ && rotation == c.lastRotation_) return;
    if (!b.compound_) {
        RebuildBody(b);
        return;
    }
    c.lastPosition_ = position;
    c.lastRotation_ = rotation;
    b.compound_->updateChildTransform(c.part_, ChildPose(position, rotation, c.built_), true);
    b.rigid_->activate(true);
}

void PhysicsSystem::SyncBody(PhysicsBody& b) {
    btRigidBody* rb = b.rigid_;
    const Transform& t = b.GetTransform();
    const bool root = t.Parent() == nullptr;
    const Vec3 p = root ? t.LocalPosition() : t.Position();
    const Quat q = root ? t.LocalRotation() : t.Rotation();
    if (p != b.lastPosition_ || q != b.lastRotation_) {
        b.lastPosition_ = p;
        b.lastRotation_ = q;
        rb->setWorldTransform(Pose(p, q));
        rb->activate(true);
    }
    auto& applied = b.applied_;
    if (applied.continuous != static_cast<int>(b.continuousCollision)) {
        // Projectiles move several times their size per step; a swept test keeps them out of walls.
        rb->setCcdMotionThreshold(b.continuousCollision ? b.reach_ * 0.5f : 0.0f);
        rb->setCcdSweptSphereRadius(b.continuousCollision ? b.reach_ * 0.4f : 0.0f);
        applied.continuous = b.continuousCollision;
    }
    const float mass = std::max(b.mass, 1e-4f);
    if (applied.mass != mass || applied.constraints != b.constraints) {
        btVector3 inertia(0, 0, 0);
        rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb->setMassProps(mass, inertia);
        const int k = b.constraints;
        rb->setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                                      k & kFreezePositionZ ? 0 : 1));
        rb->setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                       k & kFreezeRotationZ ? 0 : 1));
        rb->updateInertiaTensor();
        applied.mass = mass;
        applied.constraints = k;
    }
    if (applied.drag != b.drag || applied.angularDrag != b.angularDrag) {
        // Per-second drag as the library's damping: v *= (1 - d)^dt, with (1 - d) = e^-drag.
        rb->setDamping(1.0f - std::exp(-std::max(b.drag, 0.0f)), 1.0f - std::exp(-std::max(b.angularDrag, 0.0f)));
        applied.drag = b.drag;
        applied.angularDrag = b.angularDrag;
    }
    const Vec3 gravity = b.useGravity ? settings_.gravity : Vec3(0.0f);
    if (applied.gravity != gravity || applied.useGravity != b.useGravity) {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(ToBt(gravity));
        applied.gravity = gravity;
        applied.useGravity = b.useGravity;
        rb->activate(true);
    }
    const btVector3 linearFactor = rb->getLinearFactor();
    if (b.velocity != b.writtenVelocity_) {
        rb->setLinearVelocity(ToBt(b.velocity) * linearFactor);
        rb->activate(true);
    }
    if (b.angularVelocity != b.writtenAngular_) {
        rb->setAngularVelocity(ToBt(b.angularVelocity) * rb->getAngularFactor());
        rb->activate(true);
    }
    if (b.pendingVelocityChange_ != Vec3(0.0f)) {
        rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(b.pendingVelocityChange_) * linearFactor);
        b.pendingVelocityChange_ = Vec3(0.0f);
        rb->activate(true);
    }
    if (b.pendingForce_ != Vec3(0.0f)) {
        rb->applyCentralForce(ToBt(b.pendingForce_));
        b.pendingForce_ = Vec3(0.0f);
        rb->activate(true);
    }
    b.stepStartVelocity_ = FromBt(rb->getLinearVelocity());
}

void PhysicsSystem::SyncAfterStep() {
    for (PhysicsBody* bp : bodies_) {
        PhysicsBody& b = *bp;
        const btTransform& pose = b.rigid_->getWorldTransform();
        Transform& t = b.GetTransform();
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
        b.lastPosition_ = t.Position();
        b.lastRotation_ = t.Rotation();
        b.velocity = b.writtenVelocity_ = FromBt(b.rigid_->getLinearVelocity());
        b.angularVelocity = b.writtenAngular_ = FromBt(b.rigid_->getAngularVelocity());
    }
}

}  // namespace gloam
