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

// A half-line: the queries of physics and a camera's ray through a point of the screen. A camera
// gives a unit direction; queries normalise whatever they are given.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
};

inline constexpr Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Euler angles in degrees, applied about Z, then X, then Y (roll, pitch, yaw), the order level
// designers author rotations in.
Quat Euler(Vec3 degrees);
// The inverse of Euler, each angle in [0, 360).
Vec3 EulerAngles(Quat rotation);
Quat AngleAxis(float degrees, Vec3 axis);
// Spherical interpolation from a to b; t is clamped to [0, 1] and the shorter way round is taken.
Quat Slerp(Quat a, Quat b, float t);
// The angle between two directions in degrees, [0, 180]; 0 when either is zero.
float Angle(Vec3 a, Vec3 b);
// The angle between two rotations in degrees, [0, 180].
float Angle(Quat a, Quat b);
// Moves `current` toward `target` by at most `maxDistance`, never past it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);

// A rotation whose forward is `forward` and whose up is as close to `up` as possible. Identity for a zero forward.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// The shortest rotation that turns direction `from` onto direction `to` (a decal laid on a surface:
// world up onto the surface normal). Opposite directions turn half way round an axis across them;
// identity when either is zero.
Quat FromToRotation(Vec3 from, Vec3 to);

}  // namespace gloam
