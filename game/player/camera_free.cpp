/*
 * Tilts the camera with the mouse, inside a cone fixed at the start. Each frame turns the camera's
 * present forward direction, limits it against `center` and writes it back, so the limited result
 * is the next frame's starting point.
 */
#include "game/player/camera_free.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace {

constexpr gloam::Vec3 kPitchAxis{-1.0f, 0.0f, 0.0f};  ///< fixed in the world, not the camera's own right
constexpr float kDegreesPerRadian = 57.29578f;

// A vector of length <= 1e-5 normalises to zero.
gloam::Vec3 Normalised(gloam::Vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : gloam::Vec3(0.0f);
}

}  // namespace

void CameraFree::Describe(gloam::Schema& s) {
    s.Field("maxAngle", maxAngle);
    s.Field("sensitivityY", sensitivityY);
    s.Field("camera", camera);
    s.Field("center", center);
}

void CameraFree::OnStart() { center = camera->Forward(); }

void CameraFree::OnFrame() {
    // An axis value of 0.5 with a sensitivity of 100 and a 0.02 s frame gives 1 degree.
    const float angle = gloam::Input::GetAxis("Mouse Y") * sensitivityY * gloam::Time::DeltaTime();
    const gloam::Vec3 turned = gloam::AngleAxis(angle, kPitchAxis) * camera->Forward();
    const gloam::Vec3 forward = ClampVector(turned, center, maxAngle);
    // A zero direction names no rotation; the view stays as it is.
    if (glm::length(forward) > 0.0f) camera->SetRotation(gloam::LookRotation(forward));
}

gloam::Vec3 CameraFree::ClampVector(gloam::Vec3 direction, gloam::Vec3 centre, float maxAngle) {
    const float lengths = std::sqrt(glm::dot(direction, direction) * glm::dot(centre, centre));
    // Rounding can push the cosine just past 1, where acos gives NaN; the clamp prevents that.
    const float angle = lengths < 1e-15f
        ? 0.0f
        : std::acos(std::clamp(glm::dot(direction, centre) / lengths, -1.0f, 1.0f)) * kDegreesPerRadian;
    if (angle <= maxAngle) return direction;
    const gloam::Vec3 nd = Normalised(direction);
    const gloam::Vec3 nc = Normalised(centre);
    // With centre (0,0,1), direction (0,1,0) and maxAngle 30, a third of the way gives (0, 0.33,
    // 0.67), about 26.6 degrees from the centre.
    return nc + (nd - nc) / angle * maxAngle;
}
