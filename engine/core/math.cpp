/*
 * Rotation and vector helpers on top of glm that take and return angles in degrees, converting to
 * radians only around the trigonometry. Euler and EulerAngles must agree on one rotation order, or
 * angles would not survive a round trip. Degenerate input such as a zero-length vector gives a
 * defined result instead of a division by zero.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace gloam {

Quat Euler(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    // Applied to a vector, the product turns about Z first, then X, then Y.
    return qy * qx * qz;
}

namespace {

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0; -90
    // simply becomes 270.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

Vec3 EulerAngles(Quat rotation) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float m12 = m[2][1];
    const float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With X near 90 or 270 degrees, Y and Z turn about the same axis, so Z is set to 0 and Y
        // takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const float len = glm::length(axis);
    if (len == 0.0f) return kIdentity;
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat Slerp(Quat a, Quat b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    // b and -b are the same rotation; flipping the sign makes the blend take the shorter arc.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float Angle(Vec3 a, Vec3 b) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return 0.0f;
    return glm::degrees(std::acos(glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

float Angle(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding from pushing acos
    // out of its domain. A dot of 0.7071 gives 2 * 45 = 90 degrees.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance < 1e-9f) return target;
    return current + delta / distance * maxDistance;
}

float Lerp(float a, float b, float t) { return a + (b - a) * glm::clamp(t, 0.0f, 1.0f); }

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * glm::clamp(t, 0.0f, 1.0f); }

Quat LookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return kIdentity;
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // An up vector that is zero or parallel to forward gives no right axis, so another reference
    // is chosen, avoiding kUp when forward is nearly vertical.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kForward, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return kIdentity;
    const Vec3 a = from / lf, b = to / lt;
    const float c = glm::dot(a, b);
    // For opposite vectors both 1 + c and the cross product vanish, leaving nothing to normalise,
    // so a half turn is built directly.
    if (c < -0.999999f) {
        // Any axis across `a` will do; take the one nearest to the world's X or Z.
        Vec3 axis = glm::cross(std::abs(a.x) < 0.9f ? kRight : kForward, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(a, b);
    // Normalising (1 + cos, sin * axis) halves the angle without trigonometry: at 90 degrees, (1,
    // 1) becomes (0.707, 0.707), the cosine and sine of 45.
    return glm::normalize(Quat(1.0f + c, axis.x, axis.y, axis.z));
}

}  // namespace gloam
