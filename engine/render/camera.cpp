/*
 * Turns a camera's settings and its transform into view and projection matrices and into rays
 * through screen points, and finds the main camera. The projection and the rays use the same
 * clamped field of view and near plane, so they agree even when the raw fields are out of range.
 * The fields themselves are not altered; the clamping happens on each use.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/display.h"

namespace gloam {

std::span<const EnumMember> EnumMembers(CameraClear) {
    static constexpr std::array<EnumMember, 4> members{{
        {"Skybox", CameraClear::Skybox},
        {"SolidColor", CameraClear::SolidColor},
        {"DepthOnly", CameraClear::DepthOnly},
        {"Nothing", CameraClear::Nothing},
    }};
    return members;
}

void Camera::Describe(Schema& s) {
    s.Field("fieldOfView", fieldOfView);
    s.Field("nearClipPlane", nearClipPlane);
    s.Field("farClipPlane", farClipPlane);
    s.Field("depth", depth);
    s.Field("clearFlags", clearFlags);
    s.Field("backgroundColor", backgroundColor);
}

float Camera::SafeFieldOfView() const { return std::clamp(fieldOfView, 1.0f, 179.0f); }
float Camera::SafeNear() const { return std::max(nearClipPlane, 0.001f); }
float Camera::SafeFar() const { return std::max(farClipPlane, SafeNear() * 1.001f); }

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The world is left-handed (+X right of +Z forward); the projection's view space looks down -Z
    // with +X right, so the camera's own axes are taken with Z negated.
    const glm::mat4 eye = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The inverse brings the world into camera axes with +Z ahead, then Z is flipped: a point 5 m
    // ahead ends up at z = -5.
    return glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(eye);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // The floor on the aspect keeps a target of zero width from causing a division by zero.
    return glm::perspective(glm::radians(SafeFieldOfView()), std::max(aspect, 1e-4f), SafeNear(), SafeFar());
}

Ray Camera::ScreenPointToRay(Vec2 pixelsFromBottomLeft) const {
    return ScreenPointToRay(pixelsFromBottomLeft, Screen::Width(), Screen::Height());
}

Ray Camera::ScreenPointToRay(Vec2 p, int screenWidth, int screenHeight) const {
    const float w = static_cast<float>(std::max(screenWidth, 1));
    const float h = static_cast<float>(std::max(screenHeight, 1));
    const Transform& t = GetTransform();
    const float tanHalf = std::tan(glm::radians(SafeFieldOfView()) * 0.5f);
    // Pixels map to -1..1, then to offsets on a plane one unit ahead. At 1920 x 1080 and 60
    // degrees, the middle of the right edge gives x = 1 * 0.577 * 1.778 = 1.026 and y = 0.
    const float x = (p.x / w * 2.0f - 1.0f) * tanHalf * (w / h);
    const float y = (p.y / h * 2.0f - 1.0f) * tanHalf;
    const Vec3 dir = glm::normalize(t.Forward() + t.Right() * x + t.Up() * y);
    // The ray starts on the near plane, not at the eye. Dividing by the cosine to forward
    // lengthens slanted rays: near 0.3 and cosine 0.5 start 0.6 m out.
    return Ray{t.Position() + dir * (SafeNear() / glm::dot(dir, t.Forward())), dir};
}

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    // The first tagged object's first camera is nearly always the one, and looking at it alone
    // builds no list; the full search runs only when it is not live.
    SceneObject* first = world->FindWithTag("MainCamera");
    if (!first) return nullptr;
    if (Camera* c = first->GetComponent<Camera>(); c && c->IsLive()) return c;
    for (SceneObject* o : world->FindAllWithTag("MainCamera"))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->IsLive()) return c;
    return nullptr;
}

void Blur::Describe(Schema& s) { s.Field("radius", radius); }

void DepthOfField::Describe(Schema& s) {
    s.Field("focalDistance", focalDistance);
    s.Field("focalRange", focalRange);
    s.Field("maxBlur", maxBlur);
}

// A point is scaled first, then rotated, then moved.
glm::mat4 WorldMatrix(const Transform& t) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.Position());
    m *= glm::mat4_cast(t.Rotation());
    return glm::scale(m, t.LossyScale());
}

}  // namespace gloam
