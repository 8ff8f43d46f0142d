// Transform: world and local placement through chains of parents, look-at, Euler angles, re-parenting
// and child lookup.

#include <cmath>
#include <string>

#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

class TransformTest : public gloam::test::CoreTest {};

// Near uses this as a distance and SameRotation as the gap between |dot| and 1. The second is
// looser than it looks: a dot of 0.9999 is a half angle of about 0.81 degrees, so rotations up to
// about 1.6 degrees apart count as the same.
constexpr float kTolerance = 1e-4f;

::testing::AssertionResult Near(Vec3 actual, Vec3 expected) {
    // Compares the length of the difference, not each component. A NaN in either vector makes the
    // comparison false and so gives a failure.
    if (glm::length(actual - expected) <= kTolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Angles in degrees, equal modulo a full turn.
::testing::AssertionResult SameAngles(Vec3 actual, Vec3 expected) {
    // std::remainder brings the difference into -180 to 180, so 359.9995 against 0 is a difference
    // of -0.0005 and passes, where a plain subtraction would give almost a full turn.
    for (int i = 0; i < 3; ++i)
        if (std::abs(std::remainder(actual[i] - expected[i], 360.0f)) > 1e-3f)
            return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                                 << ") are not the angles (" << expected.x << ", " << expected.y
                                                 << ", " << expected.z << ")";
    return ::testing::AssertionSuccess();
}

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(Quat actual, Quat expected) {
    // The dot product of two unit quaternions is the cosine of half the angle between them. The
    // inner abs accepts -1 as well as 1, which covers the two signs of one rotation.
    if (std::abs(std::abs(glm::dot(actual, expected)) - 1.0f) <= kTolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ: (" << actual.w << ", " << actual.x << ", " << actual.y
                                         << ", " << actual.z << ") vs (" << expected.w << ", " << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

TEST_F(TransformTest, WorldPlacementComposesTheChainOfParents) {
    Transform& base = Make("Base").GetTransform();
    base.SetLocalPosition({10.0f, 0.0f, 0.0f});
    base.SetLocalRotation(Euler({0.0f, 90.0f, 0.0f}));
    base.SetLocalScale(Vec3(2.0f));
    Transform& arm = Make("Arm", &base.Owner()).GetTransform();
    // The offset is scaled, then turned, then moved: (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2),
    // and with the base at (10, 0, 0) ends at (10, 0, -2).
    arm.SetLocalPosition({1.0f, 0.0f, 0.0f});

    // A quarter turn about Y takes +X to -Z; the parent's scale doubles the offset.
    EXPECT_TRUE(Near(arm.Position(), {10.0f, 0.0f, -2.0f}));
    EXPECT_TRUE(Near(arm.Forward(), kRight));
    EXPECT_TRUE(Near(arm.Right(), {0.0f, 0.0f, -1.0f}));
    EXPECT_TRUE(Near(arm.Up(), kUp));
    EXPECT_TRUE(Near(arm.LossyScale(), Vec3(2.0f)));

    // The base has no parent, so its world position is its local one. The arm isn't touched: its
    // world position follows from the chain when read, (0, 5, 0) plus the same (0, 0, -2).
    base.SetPosition({0.0f, 5.0f, 0.0f});
    EXPECT_TRUE(Near(arm.Position(), {0.0f, 5.0f, -2.0f})) << "moving a parent moves its children";
}

TEST_F(TransformTest, WorldValuesSetThroughAChainReadBack) {
    Transform& base = Make("Base").GetTransform();
    base.SetLocalPosition({3.0f, -1.0f, 2.0f});
    base.SetLocalRotation(Euler({20.0f, 135.0f, -10.0f}));
    // A different scale on each axis, above a turned arm, means that the hand's local position has
    // to be found by undoing the whole chain. Undoing one parent, or one common scale factor,
    // would miss the target.
    base.SetLocalScale({2.0f, 0.5f, 1.5f});
    Transform& arm = Make("Arm", &base.Owner()).GetTransform();
    arm.SetLocalPosition({0.0f, 2.0f, 1.0f});
    arm.SetLocalRotation(Euler({-30.0f, 10.0f, 45.0f}));
    Transform& hand = Make("Hand", &arm.Owner()).GetTransform();

    const Vec3 target{-4.0f, 7.5f, 0.25f};
    const Quat turn = Euler({15.0f, -60.0f, 5.0f});
    // Turning the hand about its own origin must leave its position alone, so the position is
    // checked after both setters have run.
    hand.SetPosition(target);
    hand.SetRotation(turn);
    EXPECT_TRUE(Near(hand.Position(), target));
    EXPECT_TRUE(SameRotation(hand.Rotation(), turn));
    // Maps the stored local position back through the parent, which checks the local value itself
    // and not just that the getter undoes the setter.
    EXPECT_TRUE(Near(arm.TransformPoint(hand.LocalPosition()), target));

    const Vec3 local{0.5f, -1.0f, 2.0f};
    EXPECT_TRUE(Near(hand.InverseTransformPoint(hand.TransformPoint(local)), local));
    EXPECT_TRUE(Near(hand.InverseTransformDirection(hand.TransformDirection(local)), local));
}

struct LookCase {
    const char* name;
    Vec3 from;
    Vec3 target;
};

TEST_F(TransformTest, LookAtTurnsForwardTowardTheTargetKeepingUpUpward) {
    // In the last case forward is parallel to the world's up, so up can't be used to find the
    // right axis and LookAt needs another reference. The checks on up and roll are skipped there.
    const LookCase cases[] = {
        {"Ahead", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}},
        {"Right", {0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},
        {"BehindAndAbove", {1.0f, 1.0f, 1.0f}, {1.0f, 4.0f, -3.0f}},
        {"Below", {0.0f, 2.0f, 0.0f}, {1.0f, -3.0f, 0.5f}},
        {"StraightUp", {0.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f}},
    };
    Transform& pivot = Make("Pivot").GetTransform();
    // With a turned parent the world rotation that LookAt finds differs from the local one to be
    // stored. Writing it straight into the local rotation would pass with an unturned parent and
    // fail here.
    pivot.SetLocalRotation(Euler({0.0f, 70.0f, 30.0f}));
    pivot.SetLocalPosition({2.0f, 0.0f, -1.0f});
    Transform& head = Make("Head", &pivot.Owner()).GetTransform();
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // LookAt measures from the current position, so the position has to be set first.
        head.SetPosition(c.from);
        head.LookAt(c.target);
        const Vec3 toTarget = glm::normalize(c.target - c.from);
        EXPECT_TRUE(Near(head.Forward(), toTarget));
        EXPECT_TRUE(Near(glm::cross(head.Right(), head.Up()), head.Forward())) << "the axes stay right-handed";
        // Up leans toward the world's up unless forward is vertical.
        if (std::abs(toTarget.y) < 0.99f) {
            EXPECT_GT(head.Up().y, 0.0f);
            // A right axis that lies level is what no roll means. Together with up pointing above
            // the horizon it leaves one possible rotation for each direction.
            EXPECT_NEAR(head.Right().y, 0.0f, kTolerance) << "no roll";
        }
    }

    // The direction to our own position has zero length and can't be normalized, so LookAt has to
    // leave the rotation as the last case set it.
    const Quat before = head.Rotation();
    head.LookAt(head.Position());
    EXPECT_TRUE(SameRotation(head.Rotation(), before)) << "a target at our own position changes nothing";

    Transform& target = Make("Target").GetTransform();
    target.SetPosition({-3.0f, 1.0f, 4.0f});
    // The overload that takes a Transform aims at its world position.
    head.LookAt(target);
    EXPECT_TRUE(Near(head.Forward(), glm::normalize(target.Position() - head.Position())));
}

TEST_F(TransformTest, EulerAnglesApplyRollThenPitchThenYaw) {
    struct Axis {
        // In the order pitch about X, yaw about Y, roll about Z.
        Vec3 degrees;
        Vec3 in;
        Vec3 out;
    };
    // The last two cases fix the order. With (90, 90, 0) the pitch leaves +X where it is and the
    // yaw takes it to -Z; yaw first would end at +Y. With (90, 0, 90) the roll takes +X to +Y and
    // the pitch takes that to +Z; pitch first would end at +Y.
    const Axis cases[] = {
        {{0.0f, 90.0f, 0.0f}, kForward, kRight},              // yaw turns forward toward right
        {{90.0f, 0.0f, 0.0f}, kForward, {0.0f, -1.0f, 0.0f}},  // positive pitch looks down
        {{0.0f, 0.0f, 90.0f}, kRight, kUp},
        {{90.0f, 90.0f, 0.0f}, kRight, {0.0f, 0.0f, -1.0f}},  // pitch before yaw
        {{90.0f, 0.0f, 90.0f}, kRight, kForward},             // roll before pitch
    };
    for (const Axis& c : cases)
        EXPECT_TRUE(Near(Euler(c.degrees) * c.in, c.out))
            << "(" << c.degrees.x << ", " << c.degrees.y << ", " << c.degrees.z << ")";
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    struct Angles {
        Vec3 degrees;
        Vec3 read;  ///< what EulerAngles gives back, each in [0, 360)
        bool anglesKept;  ///< false at a pole, where only the rotation survives
    };
    // At a pole yaw and roll turn about the same line and just their combination survives: (90,
    // 30, 20) is the same rotation as (90, 10, 0), and (-90, 10, 40) the same as (-90, 50, 0).
    // With no roll, as in (90, 30, 0), the angles themselves are expected back.
    const Angles cases[] = {
        {{30.0f, 45.0f, 60.0f}, {30.0f, 45.0f, 60.0f}, true},
        {{-30.0f, -90.0f, -10.0f}, {330.0f, 270.0f, 350.0f}, true},
        {{0.0f, 400.0f, 0.0f}, {0.0f, 40.0f, 0.0f}, true},
        {{80.0f, 200.0f, 120.0f}, {80.0f, 200.0f, 120.0f}, true},
        {{90.0f, 30.0f, 0.0f}, {90.0f, 30.0f, 0.0f}, true},
        {{90.0f, 30.0f, 20.0f}, {}, false},
        {{-90.0f, 10.0f, 40.0f}, {}, false},
    };
    for (const Angles& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.degrees.x << ", " << c.degrees.y << ", " << c.degrees.z << ")");
        const Quat q = Euler(c.degrees);
        const Vec3 read = EulerAngles(q);
        if (c.anglesKept) {
            EXPECT_TRUE(SameAngles(read, c.read));
        }
        // The range is half open, so an angle that comes out as a full turn must read as 0. This
        // holds at the poles too.
        for (float a : {read.x, read.y, read.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // Holds for every case, also where the angles read back differ from those put in.
        EXPECT_TRUE(SameRotation(Euler(read), q));
    }

    // Local and world angles differ by the parent's turn.
    Transform& base = Make("Base").GetTransform();
    // Both turns are about Y, so the angles simply subtract: 120 in the world under a parent at 90
    // leaves 30 locally.
    base.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    Transform& arm = Make("Arm", &base.Owner()).GetTransform();
    arm.SetEulerAnglesWorld({0.0f, 120.0f, 0.0f});
    EXPECT_TRUE(SameAngles(arm.LocalEulerAngles(), {0.0f, 30.0f, 0.0f}));
    EXPECT_TRUE(SameAngles(arm.EulerAnglesWorld(), {0.0f, 120.0f, 0.0f}));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacementUnlessToldOtherwise) {
    Transform& shelf = Make("Shelf").GetTransform();
    shelf.SetLocalPosition({5.0f, 1.0f, -2.0f});
    shelf.SetLocalRotation(Euler({0.0f, -45.0f, 10.0f}));
    // The same scale on each axis lets the book keep its world scale exactly. Under an uneven
    // scale a turned child would be skewed, which three scale factors can't express.
    shelf.SetLocalScale(Vec3(2.0f));
    Transform& book = Make("Book").GetTransform();
    const Vec3 position{1.0f, 2.0f, 3.0f};
    const Quat rotation = Euler({10.0f, 20.0f, 30.0f});
    book.SetLocalPosition(position);
    book.SetLocalRotation(rotation);
    book.SetLocalScale({1.0f, 3.0f, 1.0f});

    // By default the local values are worked out anew so that the world placement stays: a scale
    // of (1, 3, 1) under a parent scaled by 2 becomes (0.5, 1.5, 0.5).
    book.SetParent(&shelf);
    EXPECT_EQ(book.Parent(), &shelf);
    EXPECT_EQ(shelf.Child(0), &book);
    EXPECT_TRUE(Near(book.Position(), position));
    EXPECT_TRUE(SameRotation(book.Rotation(), rotation));
    EXPECT_TRUE(Near(book.LossyScale(), {1.0f, 3.0f, 1.0f}));
    EXPECT_TRUE(Near(book.LocalScale(), {0.5f, 1.5f, 0.5f}));

    // A null parent makes the book a root again, and the shelf must drop it from its children in
    // the same call.
    book.SetParent(nullptr);
    EXPECT_EQ(shelf.ChildCount(), 0);
    EXPECT_TRUE(Near(book.Position(), position));

    // Keeping the local values moves it with its new parent.
    book.SetParent(&shelf, false);
    EXPECT_TRUE(Near(book.LocalPosition(), position));
    // The same local numbers now mean a place relative to the shelf, so the book moves in the
    // world.
    EXPECT_TRUE(Near(book.Position(), shelf.TransformPoint(position)));
}

TEST_F(TransformTest, AParentInsideItsOwnSubtreeIsRefused) {
    Transform& root = Make("Root").GetTransform();
    Transform& mid = Make("Mid", &root.Owner()).GetTransform();
    Transform& leaf = Make("Leaf", &mid.Owner()).GetTransform();
    root.SetLocalPosition({1.0f, 0.0f, 0.0f});

    // The leaf is a grandchild of the root, so this would close a loop, and a walk up the parents
    // would never end. The next call is the shortest such loop, an object under itself.
    root.SetParent(&leaf);
    root.SetParent(&root);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Root\""), 2);
    // A refused call leaves both ends of the chain and the local placement as they were, so a
    // caller can go on after the warning.
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(leaf.Parent(), &mid);
    EXPECT_TRUE(Near(root.LocalPosition(), {1.0f, 0.0f, 0.0f}));
    // The leaf is two levels down: IsChildOf looks at the whole chain of parents, not just the
    // direct one.
    EXPECT_TRUE(leaf.IsChildOf(root));
}

TEST_F(TransformTest, ChildrenAreFoundByNameOrPathAndKeptInOrder) {
    SceneObject& body = Make("Body");
    Transform& arm = Make("Arm", &body).GetTransform();
    Transform& hand = MakeInactive("Hand", &arm.Owner()).GetTransform();
    Transform& leg = Make("Leg", &body).GetTransform();
    Make("Arm", &body);  // a second "Arm": the first one is found
    const Transform& t = body.GetTransform();

    EXPECT_EQ(t.Find("Arm"), &arm);
    EXPECT_EQ(t.Find("Arm/Hand"), &hand) << "inactive children are found by their parent";
    EXPECT_EQ(t.Find("Hand"), nullptr) << "a bare name looks at direct children only";
    EXPECT_EQ(t.Find("Arm/Finger"), nullptr);
    // An empty name finds nothing; it doesn't stand for the object itself.
    EXPECT_EQ(t.Find(""), nullptr);
    // Counts direct children alone, with both objects named "Arm" and without the hand.
    EXPECT_EQ(t.ChildCount(), 3);
    EXPECT_EQ(t.Child(0), &arm);
    EXPECT_EQ(t.Child(1), &leg);
    // With three children the valid indices are 0 to 2. One past the end and a negative index both
    // give null.
    EXPECT_EQ(t.Child(3), nullptr);
    EXPECT_EQ(t.Child(-1), nullptr);
    // Root climbs to the topmost object, here from the hand through the arm to the body.
    EXPECT_EQ(&hand.Root(), &t);
}

}  // namespace
