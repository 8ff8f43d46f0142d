#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace gloam {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object, relative to its parent. World values are derived
// from the chain of parents on each read, so moving a parent moves every child with no bookkeeping.
class Transform : public Object {
public:
    SceneObject& Owner() const { return *owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 LocalEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = Euler(degrees); }

    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
    void SetEulerAnglesWorld(Vec3 degrees) { SetRotation(Euler(degrees)); }
    // The product of the scales up the chain (ignores skew from rotated, non-uniform parents).
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }

    // Turns so that Forward points at `target`; nothing happens when the target is at our position.
    void LookAt(Vec3 target, Vec3 worldUp = kUp);
    void LookAt(const Transform& target, Vec3 worldUp = kUp) { LookAt(target.Position(), worldUp); }
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void Translate(Vec3 offset, Space space = Space::Self);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }

    Transform* Parent() const { return parent_; }
    Transform& Root();
    // Re-parents, keeping the world position and rotation unless told otherwise. A parent in its own
    // subtree is refused (logged). Activation follows the new chain of parents.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* Child(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'; nullptr when missing.
    Transform* Find(std::string_view nameOrPath) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Moves every child to the root of the scene, keeping its world placement.
    void DetachChildren();
    bool IsChildOf(const Transform& other) const;

private:
    friend class SceneObject;
    friend class World;
    friend class ObjectBatch;

    explicit Transform(SceneObject* owner) : owner_(owner) {}

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = kIdentity;
    Vec3 localScale_{1.0f};
};

}  // namespace gloam
