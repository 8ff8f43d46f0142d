#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gloam {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// The world's axes: Y is up, +Z is forward and +X is right. A positive angle about Y turns
// forward toward right.
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

inline constexpr Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Euler angles in degrees, applied about Z, then X, then Y (roll, pitch, yaw), the order level
// designers author rotations in.
Quat Euler(Vec3 degrees);
// The inverse of Euler, each angle in [0, 360).
Vec3 EulerAngles(Quat rotation);
Quat AngleAxis(float degrees, Vec3 axis);
// A rotation whose forward is `forward` and whose up is as close to `up` as possible. Identity for a zero forward.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

}  // namespace gloam
