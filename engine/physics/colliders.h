#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionObject;
class btCollisionShape;
class btRigidBody;
class btTriangleIndexVertexArray;

namespace gloam {

class Collider;
class PhysicsBody;
class PhysicsSystem;

// The collider a contact or a ray hit on library object `o` names: for a body built of several
// colliders, the one at that child index of its shape; otherwise the object's own collider.
Collider* PartOf(const btCollisionObject* o, int childIndex);

// The shape parameters a collider was last built from; a change of any rebuilds it.
struct ShapeKey {
    int kind = 0;
    Vec3 center{0.0f};
    Vec3 size{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    int direction = 1;
    Vec3 scale{1.0f};
    bool isTrigger = false;
    int layer = 0;
    std::size_t meshVersion = 0;
    bool operator==(const ShapeKey&) const = default;
};

// A shape on its object's layer that rays, overlaps and bodies meet, moved with its object. As a
// trigger it meets nothing physically and reports what enters, stays in and leaves it instead.
// Disabling it, or deactivating its object, takes it out of the physics world at once. A solid
// collider of a dynamic body (on the body's object or a child without a body of its own) is a part of
// that body's shape and has no library object of its own.
class Collider : public Component {
public:
    Vec3 center{0.0f};     ///< in the object's local space, metres
    bool isTrigger = false;

    ~Collider() override;
    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The body this collider moves with (on its object or the nearest ancestor), or nullptr.
    PhysicsBody* AttachedBody() const { return body_; }
    // The world-space box around the collider, as last synced.
    void Bounds(Vec3& min, Vec3& max) const;
    // A creation number: queries list colliders in this order.
    std::uint64_t Serial() const { return serial_; }
    bool InPhysicsWorld() const { return object_ != nullptr || part_ >= 0; }

    // Level geometry for the navigation mesh: the collider's triangles in world space (none for
    // shapes that have no flat faces, spheres and capsules).
    virtual void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

protected:
    friend class PhysicsSystem;
    friend class PhysicsBody;
    friend Collider* PartOf(const btCollisionObject* o, int childIndex);

    virtual ShapeKey Key(Vec3 scale) const;  ///< `scale`: the object's lossy scale
    // Whether the fields of this kind of shape still match what it was built from.
    virtual bool SameShape(const ShapeKey& built) const { return Key(built.scale) == built; }
    // The shape in the collider's own frame (centre not applied), at the given scale.
    virtual btCollisionShape* MakeShape(const ShapeKey& key, bool forDynamicBody) = 0;
    virtual bool IsController() const { return false; }

    PhysicsSystem* system_ = nullptr;
    const Transform* transform_ = nullptr;  ///< its object's, kept for the per-step pose check
    btCollisionObject* object_ = nullptr;  ///< its own; a btRigidBody when it carries a kinematic body; none for a part
    // Its shape, without the centre (its own object is placed at the centre); for a part, a child of
    // its body's shape.
    btCollisionShape* inner_ = nullptr;
    PhysicsBody* body_ = nullptr;
    int part_ = -1;  ///< the child index in its body's shape while it is a part of it, else -1
    ShapeKey built_;
    std::uint64_t serial_ = 0;
    bool dirty_ = true;
    bool registered_ = false;
    bool moving_ = false;      ///< carries a body or is a controller
    bool dynamic_ = false;     ///< a part of a non-kinematic body
    // The pose last given to the library: in the world, or for a part relative to its body.
    Vec3 lastPosition_{0.0f};
    Quat lastRotation_ = kIdentity;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};  ///< edge lengths in local space, metres

    void Describe(Schema& s) override;
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    ShapeKey Key(Vec3 scale) const override;
    bool SameShape(const ShapeKey& built) const override { return size == built.size; }
    btCollisionShape* MakeShape(const ShapeKey& key, bool forDynamicBody) override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  ///< metres, scaled by the largest axis of the object's scale

    void Describe(Schema& s) override;

protected:
    ShapeKey Key(Vec3 scale) const override;
    bool SameShape(const ShapeKey& built) const override { return radius == built.radius; }
    btCollisionShape* MakeShape(const ShapeKey& key, bool forDynamicBody) override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  ///< end to end, including both caps
    int direction = 1;    ///< the axis it stands along: 0 X, 1 Y, 2 Z

    void Describe(Schema& s) override;

protected:
    ShapeKey Key(Vec3 scale) const override;
    btCollisionShape* MakeShape(const ShapeKey& key, bool forDynamicBody) override;
};

// A triangle mesh for level geometry: vertices in local space and three indices per triangle. On a
// moving body it acts as the convex hull of its vertices.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    ~MeshCollider() override;
    void Describe(Schema& s) override;
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    ShapeKey Key(Vec3 scale) const override;
    btCollisionShape* MakeShape(const ShapeKey& key, bool forDynamicBody) override;

private:
    std::vector<float> scaled_;
    std::vector<int> indices_;
    btTriangleIndexVertexArray* mesh_ = nullptr;
};

}  // namespace gloam
