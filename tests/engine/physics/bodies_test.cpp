#include "tests/engine/physics/physics_test_support.h"

namespace gloam::test {
namespace {

class Bodies : public PhysicsTest {
protected:
    Bodies() { Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

    // A 1 m crate resting on the floor.
    PhysicsBody& Crate(Vec3 position = {0, 0.5f, 0}) {
        BoxCollider& box = Box("Crate", position, {1, 1, 1});
        Recording(box);
        return box.Owner().AddComponent<PhysicsBody>();
    }

    // A bench held 3 m up: two 1 m legs 2 m apart under a body on "Bench", either on children of it
    // (with or without a thin box of the bench's own) or as two colliders of the bench itself. A
    // child trigger reaches 2 m around it; a child ball has a body of its own.
    enum class Legs { OnChildren, OnChildrenUnderABox, OnTheBody };
    struct Bench {
        PhysicsBody* body;
        BoxCollider* legA;
        BoxCollider* legB;
        PhysicsBody* ball;
    };
    Bench MakeBench(Legs legs) {
        SceneObject& bench = Make("Bench");
        bench.GetTransform().SetPosition({0, 3, 0});
        auto leg = [&](const char* name, float x) {
            BoxCollider* box = nullptr;
            if (legs == Legs::OnTheBody) {
                box = &bench.AddComponent<BoxCollider>();
                box->center = {x, 0, 0};
            } else {
                box = &Solid<BoxCollider>(name, {x, 3, 0}, &bench);
            }
            Recording(*box);
            return box;
        };
        if (legs == Legs::OnChildrenUnderABox) bench.AddComponent<BoxCollider>().size = {1, 0.4f, 0.4f};
        Bench out{&bench.AddComponent<PhysicsBody>(), leg("LegA", -1), leg("LegB", 1), nullptr};
        SphereCollider& reach = Solid<SphereCollider>("Reach", {0, 3, 0}, &bench);
        reach.radius = 2.0f;
        reach.isTrigger = true;
        Recording(reach);
        SphereCollider& ball = Solid<SphereCollider>("Ball", {0, 3, 3}, &bench);
        ball.radius = 0.25f;
        out.ball = &ball.Owner().AddComponent<PhysicsBody>();
        return out;
    }
};

TEST_F(Bodies, GravityDropsADynamicBodyOntoTheFloorAndReportsTheLanding) {
    PhysicsBody& crate = Crate({0, 3, 0});
    StepPhysics(5);
    EXPECT_LT(crate.GetTransform().Position().y, 3.0f);
    EXPECT_LT(crate.velocity.y, 0.0f);
    StepPhysics(80);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(Journal::Count("Crate.OnCollision(Floor)"), 1);
    const auto& landing = crate.Owner().GetComponent<ReportRecorder>()->collisions.front();
    ASSERT_FALSE(landing.contacts.empty());
    EXPECT_GT(landing.contacts.front().normal.y, 0.9f);  // from the floor toward the crate
    EXPECT_NEAR(landing.contacts.front().point.y, 0.0f, 0.1f);
}

TEST_F(Bodies, APushOfOneStepSlidesTheCrateAlongItsRightAndFrictionStopsIt) {
    PhysicsBody& crate = Crate();
    crate.GetTransform().SetEulerAnglesWorld({0, 90, 0});  // right is now -Z
    crate.mass = 2.0f;
    StepPhysics(20);
    crate.AddForce(225.0f * crate.GetTransform().Right());
    StepPhysics();
    // Force for one 0.02 s step on 2 kg: 2.25 m/s, a little less after the step's friction.
    EXPECT_NEAR(crate.velocity.z, -2.25f, 0.35f);
    StepPhysics(150);
    const Vec3 p = crate.GetTransform().Position();
    EXPECT_LT(p.z, -0.2f);
    EXPECT_NEAR(p.x, 0.0f, 0.05f);
    EXPECT_NEAR(glm::length(crate.velocity), 0.0f, 0.05f);
}

TEST_F(Bodies, ImpulsesAndVelocityChangesActAtTheNextStep) {
    PhysicsBody& crate = Crate();
    crate.useGravity = false;
    crate.GetTransform().SetPosition({0, 5, 0});
    crate.mass = 4.0f;
    crate.AddForce({8, 0, 0}, ForceMode::Impulse);
    crate.AddForce({0, 0, 1}, ForceMode::VelocityChange);
    StepPhysics();
    EXPECT_NEAR(crate.velocity.x, 2.0f, 1e-3f);
    EXPECT_NEAR(crate.velocity.z, 1.0f, 1e-3f);
    EXPECT_NEAR(crate.velocity.y, 0.0f, 1e-5f);
}

TEST_F(Bodies, FrozenAxesStayPut) {
    // 116: rotation on every axis and the vertical position.
    PhysicsBody& crate = Crate({0, 3, 0});
    crate.constraints = 116;
    crate.velocity = {1, 2, 0};
    crate.angularVelocity = {3, 3, 3};
    StepPhysics(20);
    const Vec3 p = crate.GetTransform().Position();
    EXPECT_NEAR(p.y, 3.0f, 1e-4f);
    EXPECT_GT(p.x, 0.3f);
    EXPECT_NEAR(Angle(crate.GetTransform().Rotation(), kIdentity), 0.0f, 1e-3f);
}

TEST_F(Bodies, AProjectileWithGravityOffFliesStraightIntoAWallAndBothAreTold) {
    BoxCollider& wall = Box("Wall", {0, 1.5f, 10}, {6, 3, 0.5f});
    Recording(wall);
    PhysicsBody& shot = Mover("Shot", {0, 1.5f, 0}, false, 0.1f);
    shot.useGravity = false;
    shot.velocity = {0, 0, 20};
    StepPhysics(10);
    EXPECT_NEAR(shot.GetTransform().Position().y, 1.5f, 1e-4f);
    StepPhysics(20);
    EXPECT_TRUE(Journal::Has("Shot.OnCollision(Wall)"));
    EXPECT_TRUE(Journal::Has("Wall.OnCollision(Shot)"));
    const Collision& atWall = wall.Owner().GetComponent<ReportRecorder>()->collisions.front();
    EXPECT_EQ(atWall.body, &shot);
    EXPECT_GT(atWall.relativeVelocity.z, 10.0f);
    EXPECT_NEAR(atWall.contacts.front().normal.z, 1.0f, 0.05f);  // from the shot toward the wall
    EXPECT_LT(shot.GetTransform().Position().z, 10.0f);  // stopped at the wall, not through it
}

TEST_F(Bodies, IgnoredPairsPassThroughEachOther) {
    BoxCollider& wall = Box("Wall", {0, 1.5f, 3}, {6, 3, 0.5f});
    PhysicsBody& shot = Mover("Shot", {0, 1.5f, 0}, false, 0.1f);
    shot.useGravity = false;
    shot.velocity = {0, 0, 10};
    Physics::IgnoreCollision(*shot.MainCollider(), wall);
    StepPhysics(60);
    EXPECT_GT(shot.GetTransform().Position().z, 5.0f);
    EXPECT_FALSE(Journal::Has("Shot.OnCollision(Wall)"));
}

TEST_F(Bodies, AKinematicBodyFollowsItsTransformAndPushesCratesAside) {
    PhysicsBody& crate = Crate();
    SceneObject& pusher = Make("Pusher");
    pusher.GetTransform().SetPosition({-3, 0.5f, 0});
    pusher.AddComponent<BoxCollider>();
    PhysicsBody& k = pusher.AddComponent<PhysicsBody>();
    k.isKinematic = true;
    for (int i = 0; i < 60; ++i) {
        pusher.GetTransform().Translate({0.05f, 0, 0}, Space::World);
        StepPhysics();
    }
    EXPECT_NEAR(pusher.GetTransform().Position().x, 0.0f, 1e-4f);
    EXPECT_GT(crate.GetTransform().Position().x, 0.8f);
}

TEST_F(Bodies, ChildCollidersMoveWithTheBodyAndNeverTouchIt) {
    PhysicsBody& crate = Crate({0, 3, 0});
    // A handle overlapping the crate: were it a collider of its own it would push the crate away.
    SphereCollider& handle = Solid<SphereCollider>("Handle", {0, 3.4f, 0}, &crate.Owner());
    Recording(Box("Volume", {0, 0.5f, 0}, {3, 1, 3}, true));
    StepPhysics(80);
    EXPECT_EQ(handle.AttachedBody(), &crate);
    EXPECT_NEAR(crate.GetTransform().Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(handle.GetTransform().Position().y, 0.9f, 0.05f);
    EXPECT_FALSE(Journal::Has("Crate.OnCollision(Handle)"));
    EXPECT_TRUE(Journal::Has("Volume.OnTriggerEnter(Handle)"));  // it counts as moving, for triggers
}

// A crate that has gone to sleep on a shelf falls once the shelf goes, however it goes.
TEST_F(Bodies, ASleepingCrateFallsWhenItsSupportGoes) {
    struct Case {
        const char* how;
        void (*remove)(BoxCollider& shelf);
    };
    const Case cases[] = {
        {"destroyed", [](BoxCollider& shelf) { Destroy(shelf.Owner()); }},
        {"deactivated", [](BoxCollider& shelf) { shelf.Owner().SetActive(false); }},
        {"collider disabled", [](BoxCollider& shelf) { shelf.SetEnabled(false); }},
        {"collider destroyed", [](BoxCollider& shelf) { Destroy(shelf); }},
        {"moved away", [](BoxCollider& shelf) { shelf.GetTransform().SetPosition({10, 1.5f, 0}); }},
    };
    for (const Case& c : cases) {
        BoxCollider& shelf = Box("Shelf", {0, 1.5f, 0}, {2, 1, 2});
        PhysicsBody& crate = Crate({0, 2.5f, 0});
        StepPhysics(150);
        ASSERT_TRUE(crate.IsSleeping()) << c.how;
        EXPECT_NEAR(crate.GetTransform().Position().y, 2.5f, 0.05f) << c.how;
        c.remove(shelf);
        StepPhysics(60);
        EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f) << c.how;
        Destroy(crate.Owner());
        if (SceneObject* left = world.Find("Shelf")) Destroy(*left);
        StepPhysics();
    }
}

TEST_F(Bodies, ABenchStandsOnItsLegsWhereverItsCollidersSit) {
    const struct {
        const char* name;
        Legs legs;
    } cases[] = {{"legs on children", Legs::OnChildren},
                 {"legs on children under a box", Legs::OnChildrenUnderABox},
                 {"legs on the body", Legs::OnTheBody}};
    for (const auto& c : cases) {
        const Bench bench = MakeBench(c.legs);
        const Transform& t = bench.body->GetTransform();
        StepPhysics(150);
        EXPECT_NEAR(t.Position().y, 0.5f, 0.03f) << c.name;
        EXPECT_NEAR(t.Position().x, 0.0f, 0.03f) << c.name;
        EXPECT_LT(Angle(t.Rotation(), kIdentity), 1.0f) << c.name;
        StepPhysics(100);
        EXPECT_NEAR(t.Position().y, 0.5f, 0.03f) << c.name << ": it sinks";
        // The trigger took no part in the shape but still met the floor; the ball fell on its own.
        EXPECT_TRUE(Journal::Has("Reach.OnTriggerEnter(Floor)")) << c.name;
        EXPECT_EQ(bench.ball->MainCollider()->AttachedBody(), bench.ball) << c.name;
        EXPECT_NEAR(bench.ball->GetTransform().Position().y, 0.25f, 0.03f) << c.name;
        EXPECT_FALSE(Journal::Has("LegA.OnCollision(LegB)")) << c.name;
        Destroy(bench.body->Owner());
        StepPhysics();
        Journal::Clear();
    }
}

// The legs are what contacts and rays name, each with the bench's body; a leg on "Ignore Raycast"
// is passed by a ray without a mask.
TEST_F(Bodies, EachLegOfABenchIsAColliderOfItsOwnToContactsAndRays) {
    Recording(*world.Find("Floor")->GetComponent<BoxCollider>());
    const Bench bench = MakeBench(Legs::OnChildren);
    bench.legB->Owner().SetLayer(kIgnoreRaycastLayer);
    StepPhysics(150);
    EXPECT_EQ(Journal::Count("Floor.OnCollision(LegA)"), 1);
    EXPECT_EQ(Journal::Count("Floor.OnCollision(LegB)"), 1);
    EXPECT_EQ(Journal::Count("LegA.OnCollision(Floor)"), 1);
    const auto& landings = world.Find("Floor")->GetComponent<ReportRecorder>()->collisions;
    for (const Collision& landing : landings)
        EXPECT_EQ(landing.body, landing.collider == bench.ball->MainCollider() ? bench.ball : bench.body);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-1, 5, 0}, {0, -1, 0}, &hit, 10.0f, kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, bench.legA);
    EXPECT_EQ(hit.Body(), bench.body);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, &hit, 10.0f, kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, bench.legB);
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, &hit, 10.0f, kDefaultRaycastLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->Owner().Name(), "Floor");

    const auto solids = QueryTriggers::Ignore;
    EXPECT_EQ(Physics::OverlapSphere({-1, 0.5f, 0}, 0.2f, kDefaultRaycastLayers, solids),
              std::vector<Collider*>{bench.legA});
    EXPECT_TRUE(Physics::OverlapSphere({1, 0.5f, 0}, 0.2f, kDefaultRaycastLayers, solids).empty());
    EXPECT_EQ(Physics::OverlapSphere({1, 0.5f, 0}, 0.2f, kAllLayers, solids), std::vector<Collider*>{bench.legB});
}

// Whatever happens to one leg after the bench has settled, the bench takes its new shape: longer
// legs lift it, a leg gone or raised tips it over.
TEST_F(Bodies, ChangingALegReshapesTheBench) {
    const struct {
        const char* name;
        void (*change)(const Bench& bench);
        bool tips;
    } cases[] = {
        {"legs grown", [](const Bench& b) { b.legA->size.y = b.legB->size.y = 2.0f; }, false},
        {"leg disabled", [](const Bench& b) { b.legA->SetEnabled(false); }, true},
        {"leg deactivated", [](const Bench& b) { b.legA->Owner().SetActive(false); }, true},
        {"leg destroyed", [](const Bench& b) { Destroy(*b.legA); }, true},
        {"leg raised", [](const Bench& b) { b.legA->GetTransform().SetLocalPosition({-1, 1, 0}); }, true},
    };
    for (const auto& c : cases) {
        const Bench bench = MakeBench(Legs::OnChildren);
        const Transform& t = bench.body->GetTransform();
        StepPhysics(150);
        ASSERT_NEAR(t.Position().y, 0.5f, 0.03f) << c.name;
        c.change(bench);
        StepPhysics(150);
        if (c.tips) {
            EXPECT_GT(Angle(t.Rotation(), kIdentity), 15.0f) << c.name;
        } else {
            EXPECT_NEAR(t.Position().y, 1.0f, 0.03f) << c.name;
            EXPECT_LT(Angle(t.Rotation(), kIdentity), 1.0f) << c.name;
        }
        Destroy(bench.body->Owner());
        StepPhysics();
    }
}

TEST_F(Bodies, RemovingTheBodyLeavesAStaticCollider) {
    PhysicsBody& crate = Crate({0, 3, 0});
    StepPhysics(2);
    Destroy(crate);
    StepPhysics(30);
    const float y = world.Find("Crate")->GetTransform().Position().y;
    EXPECT_GT(y, 2.5f);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Crate");
}

}  // namespace
}  // namespace gloam::test

namespace gloam::test {
namespace {

class FastBodies : public PhysicsTest {};

TEST_F(FastBodies, AShotAtUpTo60MetresASecondNeverPassesAHalfMetreWall) {
    // The monster's spit: a 0.08 m ball, no gravity, fired from 5.5 m at a 0.5 m wall. At 60 m/s it
    // moves 1.2 m a step, more than the wall and the ball together: without the swept test it
    // passes between two steps.
    const struct {
        float speed;
        bool continuous;
        bool stopped;
    } cases[] = {{20, true, true}, {33, true, true}, {47, true, true}, {60, true, true}, {60, false, false}};
    float lane = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.continuous ? " m/s, swept" : " m/s, not swept"));
        lane += 5.0f;
        Box("Wall", {lane, 1.5f, 6.0f}, {2, 3, 0.5f});
        PhysicsBody& shot = Mover("Shot", {lane, 1.5f, 0.5f}, false, 0.08f);  // steps end at 5.3 and 6.5
        shot.useGravity = false;
        shot.continuousCollision = c.continuous;
        shot.velocity = {0, 0, c.speed};
        float farthest = 0.0f;
        for (int step = 0; step < 25; ++step) {
            StepPhysics();
            farthest = std::max(farthest, shot.GetTransform().Position().z);
        }
        const auto& collisions = shot.Owner().GetComponent<ReportRecorder>()->collisions;
        if (c.stopped) {
            EXPECT_LT(farthest, 6.0f - 0.25f);
            ASSERT_FALSE(collisions.empty());
            EXPECT_EQ(collisions.front().Object().Name(), "Wall");
        } else {
            EXPECT_GT(farthest, 6.25f);
            EXPECT_TRUE(collisions.empty());
        }
    }
}

}  // namespace
}  // namespace gloam::test
