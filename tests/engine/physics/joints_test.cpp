#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/joints.h"
#include "tests/engine/physics/physics_test_support.h"

namespace gloam::test {
namespace {

constexpr float kPi = 3.14159265f;

class Joints : public PhysicsTest {
protected:
    // A body on `name` at `position`: a box of `size` (or a ball of `radius` when size is zero), with
    // no drag, so that what the joint does is all there is.
    PhysicsBody& Part(std::string name, Vec3 position, Vec3 size, float radius = 0.0f, float mass = 1.0f) {
        SceneObject& o = Make(std::move(name));
        o.GetTransform().SetPosition(position);
        if (radius > 0.0f) o.AddComponent<SphereCollider>().radius = radius;
        else o.AddComponent<BoxCollider>().size = size;
        PhysicsBody& b = o.AddComponent<PhysicsBody>();
        b.mass = mass;
        b.drag = 0.0f;
        b.angularDrag = 0.0f;
        return b;
    }
    template <class J>
    J& Join(PhysicsBody& body, PhysicsBody* connected, Vec3 anchor, Vec3 axis) {
        J& j = body.Owner().AddComponent<J>();
        j.connectedBody = connected;
        j.anchor = anchor;
        j.axis = axis;
        return j;
    }
};

TEST_F(Joints, APendulumOnAHingeSwingsWithItsPeriodAndKeepsItsLength) {
    // A 0.1 m ball 2 m under a hinge fixed to the world, let go 10 degrees out: it never moves
    // faster than 0.8 m/s, slow enough for a body left alone to be put to sleep mid-swing.
    const float length = 2.0f, start = glm::radians(10.0f);
    const Vec3 pivot{0, 5, 0};
    PhysicsBody& bob = Part("Bob", pivot + length * Vec3(std::sin(start), -std::cos(start), 0), {}, 0.1f);
    HingeJoint& hinge = Join<HingeJoint>(bob, nullptr, pivot - bob.GetTransform().Position(), {0, 0, 1});

    // Times at which the bob passes the lowest point going the same way, and its farthest swing.
    std::vector<float> crossings;
    float previousX = bob.GetTransform().Position().x, widest = 0.0f, longest = 0.0f, shortest = 10.0f;
    for (int step = 1; step <= 600; ++step) {
        StepPhysics();
        const Vec3 p = bob.GetTransform().Position();
        if (previousX > 0.0f && p.x <= 0.0f) crossings.push_back(step * kDt);
        previousX = p.x;
        widest = std::max(widest, std::abs(p.x));
        const float reach = glm::length(p - pivot);
        longest = std::max(longest, reach);
        shortest = std::min(shortest, reach);
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);  // the hinge keeps it in its plane
    }
    EXPECT_TRUE(hinge.Holding());
    ASSERT_GE(crossings.size(), 3u);
    const float period = (crossings.back() - crossings.front()) / static_cast<float>(crossings.size() - 1);
    // A simple pendulum's 2 pi sqrt(L / g), a little longer for a 10 degree swing (1 + theta^2 / 16).
    const float expected = 2.0f * kPi * std::sqrt(length / 9.81f) * (1.0f + start * start / 16.0f);
    EXPECT_NEAR(period, expected, 0.02f * expected);
    EXPECT_LT(widest, length * std::sin(start) * 1.02f);  // it gains no energy
    EXPECT_NEAR(longest, length, 0.01f);
    EXPECT_NEAR(shortest, length, 0.01f);
}

// Four 0.5 m links hanging straight down from a point of the world, each held to the one above.
struct Chain {
    std::vector<PhysicsBody*> links;
    std::vector<Joint*> joints;
    float x = 0.0f;
};

class Chains : public Joints {
protected:
    template <class J>
    Chain Hang(float x = 0.0f) {
        Chain chain;
        chain.x = x;
        for (int i = 0; i < 4; ++i) {
            PhysicsBody& link = Part("Link" + std::to_string(i), Top(x, i), {0.1f, 0.5f, 0.1f});
            PhysicsBody* above = i == 0 ? nullptr : chain.links.back();
            J& j = Join<J>(link, above, {0, 0.25f, 0}, std::is_same_v<J, HingeJoint> ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
            chain.links.push_back(&link);
            chain.joints.push_back(&j);
        }
        return chain;
    }
    static Vec3 Top(float x, std::size_t i) { return {x, 5.0f - 0.25f - 0.5f * static_cast<float>(i), 0}; }
    void ExpectAtRest(const Chain& chain, const char* kind) {
        SCOPED_TRACE(kind);
        for (std::size_t i = 0; i < chain.links.size(); ++i) {
            const Transform& t = chain.links[i]->GetTransform();
            EXPECT_NEAR(glm::length(t.Position() - Top(chain.x, i)), 0.0f, 0.01f) << i;
            EXPECT_LT(Angle(t.Rotation(), kIdentity), 1.0f) << i;
            EXPECT_LT(glm::length(chain.links[i]->velocity), 0.01f) << i;
            EXPECT_TRUE(chain.joints[i]->Holding()) << i;
            EXPECT_LT(glm::length(chain.joints[i]->AnchorOnBody() - chain.joints[i]->AnchorOnConnected()), 0.005f);
        }
    }
};

TEST_F(Chains, AChainOfConeTwistsOrOfHingesHangsAtRestWithoutStretching) {
    const Chain cones = Hang<ConeTwistJoint>(0.0f);
    const Chain hinges = Hang<HingeJoint>(3.0f);
    StepPhysics(150);
    ExpectAtRest(cones, "cone-twist");
    ExpectAtRest(hinges, "hinge");
}

TEST_F(Chains, CuttingALinkDropsWhatHungFromItAndLeavesTheRest) {
    Chain chain = Hang<ConeTwistJoint>();
    StepPhysics(10);
    Destroy(chain.links[1]->Owner());
    StepPhysics(50);  // a second: a free fall of about 5 m
    EXPECT_NEAR(chain.links[0]->GetTransform().Position().y, 4.75f, 0.01f);
    EXPECT_TRUE(chain.joints[0]->Holding());
    // The link below the cut is not held to the world in its place: it falls, and the last one with it.
    EXPECT_LT(chain.links[2]->GetTransform().Position().y, 0.0f);
    EXPECT_FALSE(chain.joints[2]->Holding());
    EXPECT_TRUE(chain.joints[3]->Holding());
    EXPECT_NEAR(glm::length(chain.links[3]->GetTransform().Position() - chain.links[2]->GetTransform().Position()),
                0.5f, 0.02f);
}

TEST_F(Joints, HingeLimitsStopTheSwingAndTheConeHoldsItsSwing) {
    // A bar held at its end to the world, level along +X, and let fall: it turns about +Z the
    // negative way. A free hinge lets it hang straight down (90 degrees), one limited to [-30, 30]
    // stops it at 30, one limited to [-10, 60] at 10, a cone of 20 degrees at 20.
    const struct {
        const char* name;
        int kind;  ///< 0 free hinge, 1 limited hinge, 2 cone of 20 degrees
        float lower, upper;
        float degrees;
    } cases[] = {{"free hinge", 0, 0, 0, 90.0f},
                 {"hinge limited both ways alike", 1, -30, 30, 30.0f},
                 {"hinge limited more one way", 1, -10, 60, 10.0f},
                 {"cone", 2, 0, 0, 20.0f}};
    float lane = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lane += 10.0f;
        PhysicsBody& bar = Part(c.name, {0.5f, 5, lane}, {1.0f, 0.1f, 0.1f});
        bar.angularDrag = 5.0f;  // settles in the time given
        if (c.kind == 2) {
            ConeTwistJoint& cone = Join<ConeTwistJoint>(bar, nullptr, {-0.5f, 0, 0}, {1, 0, 0});
            cone.swingLimit1 = cone.swingLimit2 = 20.0f;
        } else {
            HingeJoint& hinge = Join<HingeJoint>(bar, nullptr, {-0.5f, 0, 0}, {0, 0, 1});
            hinge.useLimits = c.kind == 1;
            hinge.lowerLimit = c.lower;
            hinge.upperLimit = c.upper;
        }
        StepPhysics(400);
        const Vec3 along = bar.GetTransform().TransformDirection({1, 0, 0});
        EXPECT_NEAR(glm::degrees(std::asin(std::clamp(-along.y, -1.0f, 1.0f))), c.degrees, 2.5f);
    }
}

TEST_F(Joints, AJoinedBodySwingsThroughItsPartnerUnlessCollisionIsEnabled) {
    // A level bar hinged at its left end to a plate just under its right half (a kinematic body):
    // let fall, it swings through the plate to hang down, or with collision on comes to lie on it.
    for (const bool collide : {false, true}) {
        SCOPED_TRACE(collide ? "collision on" : "collision off");
        const float z = collide ? 10.0f : 0.0f;
        BoxCollider& plate = Box(collide ? "Plate1" : "Plate0", {1.5f, 4.8f, z}, {2, 0.2f, 2});
        PhysicsBody& plateBody = plate.Owner().AddComponent<PhysicsBody>();
        plateBody.isKinematic = true;
        PhysicsBody& bar = Part(collide ? "Bar1" : "Bar0", {0.5f, 5, z}, {1, 0.1f, 0.1f});
        HingeJoint& hinge = Join<HingeJoint>(bar, &plateBody, {-0.5f, 0, 0}, {0, 0, 1});
        hinge.enableCollision = collide;
        float lowestTip = 5.0f;
        for (int step = 0; step < 100; ++step) {
            StepPhysics();
            lowestTip = std::min(lowestTip, bar.GetTransform().TransformPoint({0.5f, 0, 0}).y);
        }
        EXPECT_TRUE(hinge.Holding());
        if (collide) {
            EXPECT_GT(lowestTip, 4.5f);
        } else {
            EXPECT_LT(lowestTip, 4.2f);
        }
    }
}

TEST_F(Joints, AJointWithoutABodyOnItsObjectWarnsOnceAndHoldsNothing) {
    SceneObject& o = Make("Loose");
    o.AddComponent<BoxCollider>();
    HingeJoint& hinge = o.AddComponent<HingeJoint>();
    StepPhysics(3);
    EXPECT_FALSE(hinge.Holding());
    EXPECT_EQ(log.Count(LogLevel::Warning, "HingeJoint on \"Loose\" holds nothing: its object has no PhysicsBody"), 1);
}

}  // namespace
}  // namespace gloam::test
