/*
 * Stores each transform relative to its parent and works out world values by recursing up the
 * parent chain. World setters go the other way, turning a world value into a local one through the
 * parent's inverse. SetParent keeps both sides of the link in step, the child's parent_ and the
 * parent's children_, and refuses cycles, on which the walks up the chain rely to end.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace gloam {

namespace {

// A zero scale has no inverse; giving 0 for that axis keeps infinities and NaN out of the results.
Vec3 SafeInverse(Vec3 s) {
    return {s.x != 0.0f ? 1.0f / s.x : 0.0f, s.y != 0.0f ? 1.0f / s.y : 0.0f, s.z != 0.0f ? 1.0f / s.z : 0.0f};
}

}  // namespace

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quat q) {
    q = glm::normalize(q);
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // again stops rounding errors from building up.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : q;
}

Vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then move. With no rotation, a position of (10, 0, 0) and a scale of 2,
    // the local point (1, 0, 0) becomes (12, 0, 0).
    const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in reverse order, outermost parent first. In the same example 12 - 10
    // = 2, and 2 times 0.5 gives back 1.
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SafeInverse(localScale_) * (glm::inverse(localRotation_) * (inParent - localPosition_));
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 dir = target - Position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    const Quat q = Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * Rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    const Quat q = AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * Rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = AngleAxis(degrees, axis);
    // Swings the offset from the point. At (7, 0, 0), a half turn about the Y axis through (5, 0,
    // 0) turns the offset 2 into -2 and ends at (3, 0, 0).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::Translate(Vec3 offset, Space space) {
    SetPosition(Position() + (space == Space::Self ? Rotation() * offset : offset));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf also holds for the transform itself, so this refuses self-parenting too.
    if (parent && parent->IsChildOf(*this)) {
        Log::Warning("cannot make \"" + parent->Owner().Name() + "\" the parent of its own ancestor \"" +
                     Owner().Name() + "\"");
        return;
    }
    // World values must be read while the old parent is still linked.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        // A world scale of 2 under a parent of scale 4 needs a local scale of 0.5.
        localScale_ = parent_ ? scale * SafeInverse(parent_->LossyScale()) : scale;
    }
    SceneObject& owner = Owner();
    if (owner.inWorld_) owner.GetWorld().RefreshActivation(owner);
}

Transform* Transform::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const std::vector<Transform*>* children = &children_;
    Transform* found = nullptr;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        // For "arm/hand" the first pass looks for "arm" and leaves "hand". A trailing slash leaves
        // nothing, so "arm/" finds "arm".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        found = nullptr;
        for (Transform* c : *children)
            if (c->Owner().Name() == head) {
                // The first child of that name wins, and the search never comes back to try a
                // later namesake.
                found = c;
                break;
            }
        if (!found) return nullptr;
        children = &found->children_;
    }
    return found;
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    // Clamped after the removal, so the largest index means last: moving A to 5 in A, B, C leaves
    // two siblings, clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace gloam
