/*
 * Turns collider fields into Bullet shapes and, for boxes and meshes, into world-space triangles.
 * Enabling a collider registers it with its world's physics system; disabling or destroying it
 * unregisters it. Key gathers the unscaled fields plus the scale into a ShapeKey, and MakeShape
 * works from such a key, applying the scale itself. A mesh is the exception: MakeShape reads its
 * vertices and triangles directly from the collider and keeps scaled copies that the Bullet shape
 * goes on using. Triangle export is separate from this and reads the current fields rather than
 * the built shape.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/physics_body.h"

namespace gloam {

namespace {

float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// The eight corners of a box and its twelve triangles, wound so that faces point outward.
void AppendBox(const Transform& t, Vec3 center, Vec3 half, std::vector<Vec3>& vertices, std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs of x, y and z, so corner 5 (binary 101) is +x, -y, +z. The
        // face table below depends on this numbering.
        const Vec3 corner{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        vertices.push_back(t.TransformPoint(center + corner));
    }
    static constexpr int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : kFaces)
        for (int k : f) indices.push_back(base + k);
}

}  // namespace

Collider::~Collider() = default;

void Collider::Describe(Schema& s) {
    s.Field("center", center);
    s.Field("isTrigger", isTrigger);
}

void Collider::OnEnable() {
    if (PhysicsSystem* p = PhysicsSystem::Of(GetWorld())) p->Register(*this);
}

void Collider::OnDisable() {
    // system_ starts out null, so a collider that never got a physics system has nothing to leave.
    if (system_) system_->Unregister(*this);
}

void Collider::OnDestroy() {
    if (system_) system_->Unregister(*this);
}

// The part of the key common to all kinds. Overrides call it first, then set their own kind, so
// two kinds with equal numbers still compare unequal.
ShapeKey Collider::Key(Vec3 scale) const {
    ShapeKey k;
    k.center = center;
    k.scale = scale;
    k.isTrigger = isTrigger;
    k.layer = Owner().Layer();
    return k;
}

void Collider::Bounds(Vec3& min, Vec3& max) const {
    btVector3 lo, hi;
    // A part has no library object, so its pose comes from the body: multiplied by the child
    // transform in a compound, or the body's pose alone when there is none. With neither a part
    // nor an object, the box shrinks to the object's position.
    if (part_ >= 0 && body_->rigid_) {
        const btTransform& pose = body_->rigid_->getWorldTransform();
        inner_->getAabb(body_->compound_ ? pose * body_->compound_->getChildTransform(part_) : pose, lo, hi);
    } else if (object_) {
        inner_->getAabb(object_->getWorldTransform(), lo, hi);
    } else {
        min = max = GetTransform().Position();
        return;
    }
    min = FromBt(lo);
    max = FromBt(hi);
}

void Collider::AppendTriangles(std::vector<Vec3>&, std::vector<int>&) const {}

void BoxCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("size", size);
}

ShapeKey BoxCollider::Key(Vec3 scale) const {
    ShapeKey k = Collider::Key(scale);
    k.kind = 1;
    k.size = size;
    return k;
}

btCollisionShape* BoxCollider::MakeShape(const ShapeKey& k, bool) {
    // Bullet takes half extents. The absolute value handles mirrored scales (size 1 at scale -2
    // gives 1), and the floor keeps a flat box from having zero thickness.
    const Vec3 half = glm::max(glm::abs(k.size * k.scale) * 0.5f, Vec3(1e-4f));
    auto* box = new btBoxShape(ToBt(half));
    return box;
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    AppendBox(GetTransform(), center, size * 0.5f, vertices, indices);
}

void SphereCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("radius", radius);
}

ShapeKey SphereCollider::Key(Vec3 scale) const {
    ShapeKey k = Collider::Key(scale);
    k.kind = 2;
    k.radius = radius;
    return k;
}

btCollisionShape* SphereCollider::MakeShape(const ShapeKey& k, bool) {
    // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) becomes
    // 1.5.
    return new btSphereShape(std::max(std::abs(k.radius) * MaxAbs(k.scale), 1e-4f));
}

void CapsuleCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("radius", radius);
    s.Field("height", height);
    s.Field("direction", direction);
}

ShapeKey CapsuleCollider::Key(Vec3 scale) const {
    ShapeKey k = Collider::Key(scale);
    k.kind = 3;
    k.radius = radius;
    k.height = height;
    // Clamped here so that MakeShape sees only 0, 1 or 2; a direction of 7 acts as Z.
    k.direction = std::clamp(direction, 0, 2);
    return k;
}

btCollisionShape* CapsuleCollider::MakeShape(const ShapeKey& k, bool) {
    const Vec3 s = glm::abs(k.scale);
    // Height scales with the capsule's own axis and radius with the larger of the other two.
    // Bullet wants the length between the cap centres: radius 0.5 and height 2 along Y at scale
    // (1, 3, 2) give r = 1 and a cylinder of 6 - 2 = 4.
    const float along = k.direction == 0 ? s.x : k.direction == 1 ? s.y : s.z;
    const float across = k.direction == 0 ? std::max(s.y, s.z) : k.direction == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = std::max(std::abs(k.radius) * across, 1e-4f);
    // A capsule shorter than its two caps is a sphere.
    const float cylinder = std::max(std::abs(k.height) * along - 2.0f * r, 0.0f);
    if (k.direction == 0) return new btCapsuleShapeX(r, cylinder);
    if (k.direction == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

MeshCollider::~MeshCollider() { delete mesh_; }

void MeshCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("vertices", vertices);
    s.Field("triangles", triangles);
}

ShapeKey MeshCollider::Key(Vec3 scale) const {
    ShapeKey k = Collider::Key(scale);
    k.kind = 4;
    k.meshVersion = vertices.size() * 1000003u + triangles.size();
    return k;
}

btCollisionShape* MeshCollider::MakeShape(const ShapeKey& k, bool forDynamicBody) {
    // The old vertex array points into scaled_ and indices_, so it goes before they are refilled.
    delete mesh_;
    mesh_ = nullptr;
    scaled_.clear();
    indices_.clear();
    for (const Vec3& v : vertices) {
        const Vec3 p = v * k.scale;
        scaled_.insert(scaled_.end(), {p.x, p.y, p.z});
    }
    const int count = static_cast<int>(vertices.size());
    // An incomplete last triple is ignored: seven indices make two triangles.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Bullet would read outside the vertex buffer on a bad index, so the whole triangle is
        // dropped.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        indices_.insert(indices_.end(), {a, b, c});
    }
    if (forDynamicBody || indices_.empty()) {
        // A moving mesh, or one without usable triangles, collides as the hull of its points.
        auto* hull = new btConvexHullShape();
        // Passing false puts off the bounding box update, which then runs once after the last
        // point.
        for (std::size_t i = 0; i + 2 < scaled_.size(); i += 3)
            hull->addPoint(btVector3(scaled_[i], scaled_[i + 1], scaled_[i + 2]), false);
        if (scaled_.empty()) hull->addPoint(btVector3(0, 0, 0), false);
        hull->recalcLocalAabb();
        return hull;
    }
    // Bullet keeps these pointers without copying the data, so both vectors must stay unchanged
    // while the shape is in use. The shape doesn't own the array either; this collider deletes it.
    mesh_ = new btTriangleIndexVertexArray(static_cast<int>(indices_.size() / 3), indices_.data(), 3 * sizeof(int),
                                           count, scaled_.data(), 3 * sizeof(float));
    return new btBvhTriangleMeshShape(mesh_, true);
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const {
    // Indices are shifted past what the caller's list already holds: after 8 vertices, index 2
    // becomes 10. Every vertex is appended, even those of skipped triangles, so the numbering
    // holds.
    const int base = static_cast<int>(outVertices.size());
    const int count = static_cast<int>(vertices.size());
    const Transform& t = GetTransform();
    for (const Vec3& v : vertices) outVertices.push_back(t.TransformPoint(v));
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        outIndices.insert(outIndices.end(), {base + a, base + b, base + c});
    }
}

}  // namespace gloam
