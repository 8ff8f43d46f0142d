/*
 * Checks the seeded random generator and the rotation and interpolation helpers by their results
 * alone. Seed, Range and Index are static calls on one shared generator, so a random test seeds it
 * first; otherwise its draws would depend on what ran before. The maths tests mostly compare
 * angles or turned vectors within a tolerance, because two quaternions of opposite sign stand for
 * the same rotation.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace {

using namespace gloam;

TEST(Random, SameSeedGivesSameSequence) {
    auto draw = [](std::uint64_t seed) {
        Random::Seed(seed);
        std::vector<float> out;
        for (int i = 0; i < 8; ++i) out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(static_cast<float>(Random::Index(1000)));
        return out;
    };
    // Each call reseeds, so the second draw from 42 starts the sequence over. Exact equality holds
    // because both runs do the same arithmetic.
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random::Seed(7);
    std::set<int> indices;
    for (int i = 0; i < 2000; ++i) {
        const float f = Random::Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        const int index = Random::Index(4);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
        indices.insert(index);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
        ASSERT_NEAR(glm::length(Random::OnUnitSphere()), 1.0f, 1e-5f);
    }
    // With 2000 draws over four values, a reachable index has practically no chance of being
    // missed, and the fixed seed repeats the same draws.
    EXPECT_EQ(indices.size(), 4u) << "every index of [0, 4) is reachable";
    EXPECT_EQ(Random::Index(0), 0);
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Math, InterpolationAndAngles) {
    const Quat a = Euler({0, 0, 0});
    const Quat b = Euler({0, 90, 0});
    EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), a), 45.0f, 1e-3f);
    EXPECT_NEAR(Angle(Slerp(a, b, 2.0f), b), 0.0f, 1e-2f) << "t is clamped to 1";
    // -b is the same rotation as b with every component negated, so Slerp has to cope with a
    // negative dot product.
    EXPECT_NEAR(Angle(Slerp(a, -b, 1.0f), b), 0.0f, 1e-2f) << "the shorter way round";
    EXPECT_NEAR(Angle(kForward, kRight), 90.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Angle(kForward, Vec3{0.0f}), 0.0f);
    EXPECT_EQ(MoveTowards({0, 0, 0}, {0, 0, 1}, 5.0f), Vec3(0, 0, 1)) << "never past the target";
    EXPECT_NEAR(MoveTowards({0, 0, 0}, {0, 0, 10}, 2.0f).z, 2.0f, 1e-6f);
    // Unclamped, t = -1 would give 1 + 2 * -1 = -1; the clamp to 0 keeps the start value.
    EXPECT_FLOAT_EQ(Lerp(1.0f, 3.0f, -1.0f), 1.0f);
}

TEST(Math, FromToRotationTurnsOneDirectionOntoTheOther) {
    // Opposite directions have a zero cross product, so the turning axis must come from elsewhere.
    // Some inputs are not of unit length.
    const struct {
        Vec3 from, to;
    } cases[] = {
        {kUp, kUp}, {kUp, {0, 0, -3}}, {kUp, {1, 1, 0}}, {kUp, -kUp}, {kForward, -kForward}, {{2, 0, 0}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 turned = FromToRotation(c.from, c.to) * glm::normalize(c.from);
        EXPECT_NEAR(glm::distance(turned, glm::normalize(c.to)), 0.0f, 1e-5f)
            << c.from.x << "," << c.from.y << "," << c.from.z << " onto " << c.to.x << "," << c.to.y << "," << c.to.z;
    }
    EXPECT_EQ(FromToRotation(kUp, Vec3{0.0f}), kIdentity);
}

TEST(Math, EulerTurnsForwardTowardRight) {
    const Vec3 turned = Euler({0, 90, 0}) * kForward;
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
    const Vec3 pitched = Euler({90, 0, 0}) * kForward;
    EXPECT_NEAR(pitched.y, -1.0f, 1e-6f) << "a positive pitch looks down";
}

}  // namespace
