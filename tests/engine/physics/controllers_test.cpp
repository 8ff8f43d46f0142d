#include "engine/input/input.h"
#include "engine/physics/first_person_controller.h"
#include "tests/engine/physics/physics_test_support.h"

namespace gloam::test {
namespace {

// What lies ahead of a player who stands on the floor at the origin facing +Z: a step of some
// height or a ramp of some slope, starting 1.5 m ahead. The controller keeps its defaults: radius
// 0.5, height 2, stepOffset 0.3, slopeLimit 45.
struct Terrain {
    const char* name;
    bool ramp;
    float size;  ///< metres of step, or degrees of slope
    bool climbed;
};
constexpr float kTerrainZ = 1.5f;

std::ostream& operator<<(std::ostream& out, const Terrain& t) { return out << t.name; }

const Terrain kTerrain[] = {
    {"Curb10cm", false, 0.10f, true},  {"Step25cm", false, 0.25f, true},  {"Step29cm", false, 0.29f, true},
    {"Step35cm", false, 0.35f, false}, {"Step50cm", false, 0.50f, false}, {"Ramp15", true, 15.0f, true},
    {"Ramp40", true, 40.0f, true},     {"Ramp60", true, 60.0f, false},
};

// The object's height when its capsule (radius 0.5, height 2) rests on the terrain at `z`.
float StandingY(const Terrain& t, float z) {
    if (!t.ramp) return 1.0f + (z > kTerrainZ ? t.size : 0.0f);
    const float a = glm::radians(t.size);
    const float surface = std::max(z - kTerrainZ, 0.0f) * std::tan(a);
    return surface > 0.0f ? surface + 0.5f / std::cos(a) + 0.5f : 1.0f;
}

std::string TerrainName(const ::testing::TestParamInfo<Terrain>& p) { return p.param.name; }

// The controller keeps up to skinWidth (0.08) to what it stands on.
constexpr float kAboveGround = 0.08f + 0.02f;

class Controllers : public PhysicsTest {
protected:
    Controllers() {
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        player.GetTransform().SetPosition({0, 1.0f, 0});
        controller = &player.AddComponent<CharacterController>();
        recorder = &player.AddComponent<ReportRecorder>();
        StepPhysics();
    }
    // Moves in small steps, as a frame-by-frame walk does.
    void Walk(Vec3 total, int steps = 20) {
        for (int i = 0; i < steps; ++i) controller->Move(total / static_cast<float>(steps) + Vec3(0, -0.05f, 0));
    }
    Vec3 Where() const { return player.GetTransform().Position(); }
    void Build(const Terrain& t) {
        if (t.ramp) Ramp("Ramp", t.size, kTerrainZ);
        else StepUp("Step", t.size, kTerrainZ);
    }
    void ExpectOnTheFloor() const {
        EXPECT_GE(Where().y, 1.0f - 0.02f);
        EXPECT_LE(Where().y, 1.0f + kAboveGround);  // not hanging on an edge
    }
    // After walking at the terrain from the origin: on it and at least `walked` metres on, or in
    // front of it on the floor, never (`highest`) lifted onto it.
    void ExpectClimbedOrRefused(const Terrain& t, float walked, float highest) const {
        const Vec3 at = Where();
        if (t.climbed) {
            EXPECT_GT(at.z, walked);
            EXPECT_GE(at.y, StandingY(t, at.z) - 0.02f);
            EXPECT_LE(at.y, StandingY(t, at.z) + kAboveGround);
        } else {
            EXPECT_LT(at.z, kTerrainZ);
            EXPECT_LT(highest, 1.0f + kAboveGround);
            ExpectOnTheFloor();
        }
    }

    SceneObject& player = Make("Player");
    CharacterController* controller = nullptr;
    ReportRecorder* recorder = nullptr;
};

TEST_F(Controllers, StandsOnTheFloorAndIsGrounded) {
    controller->Move({0, -1, 0});
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_TRUE(controller->Flags() & kCollidedBelow);
    EXPECT_NEAR(Where().y, 1.0f, controller->skinWidth + 0.01f);
    controller->Move({0, 0.5f, 0});
    EXPECT_FALSE(controller->IsGrounded());
}

TEST_F(Controllers, SlidesAlongAWallInsteadOfStopping) {
    Box("Wall", {0, 1.5f, 2}, {10, 3, 0.4f});
    StepPhysics();  // sizes set after adding take effect at the next step
    Walk({2, 0, 4});
    EXPECT_LT(Where().z, 2.0f - 0.2f - controller->radius + 0.01f);
    EXPECT_GT(Where().x, 1.5f);
    EXPECT_NEAR(Where().y, 1.0f, 0.1f);
    ASSERT_FALSE(recorder->hits.empty());
    bool wallHit = false;
    for (const ControllerHit& h : recorder->hits)
        if (h.collider->Owner().Name() == "Wall") {
            wallHit = true;
            EXPECT_NEAR(h.normal.z, -1.0f, 0.05f);
            EXPECT_GT(h.moveDirection.z, 0.5f);
        }
    EXPECT_TRUE(wallHit);
}

// A bench's legs are parts of one body; walking into the second one names that leg, not the first.
TEST_F(Controllers, AHitOnABodyOfSeveralCollidersNamesTheColliderHit) {
    SceneObject& bench = Make("Bench");
    bench.GetTransform().SetPosition({0, 0.5f, 3});
    Solid<BoxCollider>("LegA", {-3, 0.5f, 3}, &bench);
    Solid<BoxCollider>("LegB", {0, 0.5f, 3}, &bench);
    bench.AddComponent<PhysicsBody>().constraints = kFreezeAll;
    StepPhysics();
    Walk({0, 0, 4});
    EXPECT_LT(Where().z, 2.5f - controller->radius + 0.01f);
    std::vector<std::string> names;
    for (const ControllerHit& h : recorder->hits)
        if (h.collider != world.Find("Floor")->GetComponent<BoxCollider>()) names.push_back(h.collider->Owner().Name());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_EQ(name, "LegB");
}

TEST_F(Controllers, ClimbsAStepLowerThanStepOffsetButNotAHigherOne) {
    struct Case {
        float stepHeight;
        bool climbed;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.6f, false}}) {
        BoxCollider& step = Box("Step", {0, c.stepHeight / 2, 3}, {4, c.stepHeight, 2});
        player.GetTransform().SetPosition({0, 1.0f, 0});
        StepPhysics();
        controller->Move({0, -0.1f, 0});
        Walk({0, 0, 3}, 30);
        EXPECT_EQ(Where().z > 2.2f, c.climbed) << "step " << c.stepHeight;
        if (c.climbed) {
            EXPECT_NEAR(Where().y, 1.0f + c.stepHeight, 0.12f);
        }
        step.Owner().SetActive(false);
    }
}

TEST_F(Controllers, ReportsTriggersAndIsNotStoppedByThem) {
    BoxCollider& volume = Box("Volume", {0, 1, 2}, {4, 2, 1}, true);
    Recording(volume);
    StepPhysics();
    Walk({0, 0, 2});
    StepPhysics();
    EXPECT_NEAR(Where().z, 2.0f, 0.05f);
    EXPECT_TRUE(Journal::Has("Volume.OnTriggerEnter(Player)"));
    EXPECT_TRUE(Journal::Has("Player.OnTriggerEnter(Volume)"));
}

// A shot at the player's capsule, flying or carried; both the shot and the player are told, with the
// contact seen from each side, once.
TEST_F(Controllers, ABodyThatHitsTheControllerReportsTheCollisionOnBothSides) {
    for (const bool kinematic : {false, true}) {
        Journal::Clear();
        recorder->collisions.clear();
        const std::string name = kinematic ? "Carried" : "Shot";
        PhysicsBody& shot = Mover(name, {0, 1.0f, 6}, kinematic, 0.1f);
        shot.useGravity = false;
        shot.velocity = {0, 0, -20};
        for (int i = 0; i < 40; ++i) {
            if (kinematic) shot.GetTransform().Translate({0, 0, -0.25f}, Space::World);
            StepPhysics();
            if (kinematic && Journal::Has(name + ".OnCollision(Player)")) break;  // it would go on through
        }
        EXPECT_EQ(Journal::Count(name + ".OnCollision(Player)"), 1) << name;
        EXPECT_EQ(Journal::Count("Player.OnCollision(" + name + ")"), 1) << name;
        ASSERT_EQ(recorder->collisions.size(), 1u) << name;
        const Collision& atPlayer = recorder->collisions.front();
        EXPECT_EQ(atPlayer.body, &shot);
        EXPECT_EQ(atPlayer.thisCollider, controller);
        ASSERT_FALSE(atPlayer.contacts.empty()) << name;
        EXPECT_LT(atPlayer.contacts.front().normal.z, -0.9f) << name;  // from the shot toward the player
        // At the capsule's face: the flying shot is stopped up to a step's flight (0.4 m) short of it,
        // the carried one has gone into it up to a step's carry (0.25 m).
        EXPECT_GT(atPlayer.contacts.front().point.z, controller->radius - 0.15f) << name;
        EXPECT_LT(atPlayer.contacts.front().point.z, controller->radius + 0.45f) << name;
        EXPECT_NEAR(atPlayer.contacts.front().point.y, 1.0f, 0.05f) << name;
        const Collision& atShot = shot.Owner().GetComponent<ReportRecorder>()->collisions.front();
        EXPECT_EQ(atShot.collider, controller);
        EXPECT_EQ(atShot.body, nullptr);
        ASSERT_FALSE(atShot.contacts.empty()) << name;
        EXPECT_GT(atShot.contacts.front().normal.z, 0.9f) << name;
        if (!kinematic) {
            EXPECT_GT(atPlayer.relativeVelocity.z, -25.0f);
            EXPECT_LT(atPlayer.relativeVelocity.z, -10.0f);
            EXPECT_GT(shot.GetTransform().Position().z, controller->radius);  // stopped by the capsule
        }
        shot.Owner().SetActive(false);
    }
    EXPECT_FALSE(Journal::Has("Player.OnCollision(Floor)"));  // still no reports of standing on colliders
}

class FirstPerson : public Controllers {
protected:
    FirstPerson() { fps = &player.AddComponent<FirstPersonController>(); }
    InputSystem& input() { return runtime.GetInput(); }
    FirstPersonController* fps = nullptr;
};

TEST_F(FirstPerson, WalksRunsAndTurnsWithTheKeysAndTheMouse) {
    Step(10);  // settles on the floor
    input().FeedKey(Key::W, true);
    Step(50);  // one second
    EXPECT_NEAR(Where().z, fps->walkSpeed, 0.3f);
    input().FeedKey(Key::LeftShift, true);
    const float before = Where().z;
    Step(50);
    EXPECT_NEAR(Where().z - before, fps->runSpeed, 0.4f);
    EXPECT_TRUE(fps->IsRunning());
    input().FeedKey(Key::W, false);
    input().FeedKey(Key::LeftShift, false);
    input().FeedMouseMotion({450, 0});  // 45 units of "Mouse X", 90 degrees to the right
    Step();
    EXPECT_NEAR(player.GetTransform().Forward().x, 1.0f, 1e-3f);
    input().FeedKey(Key::A, true);  // facing +X, left is +Z
    const Vec3 at = Where();
    Step(25);
    EXPECT_NEAR(Where().z - at.z, fps->walkSpeed * 0.5f, 0.3f);
    EXPECT_NEAR(Where().x, at.x, 0.05f);
}

TEST_F(FirstPerson, LooksUpAndDownWithItsHeadWithinTheLimitAndTurnsItWithTheBody) {
    SceneObject& camera = Make("Camera", &player);
    fps->head = &camera.GetTransform();
    fps->lookSensitivity = 3.0f;
    fps->maxPitch = 60.0f;
    const auto pitch = [&] { return glm::degrees(std::asin(camera.GetTransform().Forward().y)); };
    Step(10);
    input().FeedMouseMotion({0, 100});  // 10 units of "Mouse Y": 30 degrees up
    Step();
    EXPECT_NEAR(pitch(), 30.0f, 1e-3f);
    input().FeedMouseMotion({0, 200});  // 60 more would pass the limit
    Step();
    EXPECT_NEAR(pitch(), 60.0f, 1e-3f);
    input().FeedMouseMotion({0, -300});  // down from the limit, not from where the motion would have led
    Step();
    EXPECT_NEAR(pitch(), -30.0f, 1e-3f);
    EXPECT_EQ(player.GetTransform().Forward(), kForward) << "the body does not tilt";
    input().FeedMouseMotion({450, 0});  // a quarter turn right: the head keeps its pitch and turns along
    Step();
    EXPECT_NEAR(camera.GetTransform().Forward().x, std::cos(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(pitch(), -30.0f, 1e-3f);
}

TEST_F(FirstPerson, JumpsOnlyFromTheGround) {
    Step(10);
    const float ground = Where().y;
    input().FeedKey(Key::Space, true);
    Step(10);
    EXPECT_GT(Where().y, ground + 0.5f);
    EXPECT_TRUE(fps->IsJumping());
    Step(100);
    EXPECT_NEAR(Where().y, ground, 0.1f);  // held Space does not jump again
}

TEST_F(FirstPerson, StandsAndKeepsItsHeadingWhilePaused) {
    Step(10);
    Time::SetTimeScale(0.0f);
    input().FeedKey(Key::W, true);
    input().FeedMouseMotion({300, 0});
    const Vec3 at = Where();
    Step(10);
    EXPECT_EQ(Where(), at);
    EXPECT_EQ(player.GetTransform().Forward(), kForward);
}

TEST_F(FirstPerson, StopsCompletelyWhileDisabled) {
    Step(10);
    input().FeedKey(Key::W, true);
    input().FeedKey(Key::Space, true);
    Step(3);
    fps->SetEnabled(false);
    const Vec3 at = Where();
    const Quat facing = player.GetTransform().Rotation();
    input().FeedMouseMotion({300, 0});
    Step(30);
    EXPECT_EQ(Where(), at);
    EXPECT_EQ(player.GetTransform().Rotation(), facing);
    fps->SetEnabled(true);
    input().FeedKey(Key::Space, false);
    Step(100);  // comes back down with no speed kept from before, then walks on
    EXPECT_GT(Where().z, at.z + 1.0f);
    EXPECT_NEAR(Where().y, 1.0f, 0.12f);
}

class FirstPersonOnTerrain : public FirstPerson, public ::testing::WithParamInterface<Terrain> {
protected:
    FirstPersonOnTerrain() { Build(GetParam()); }
};

TEST_P(FirstPersonOnTerrain, ClimbsWhatIsLowAndGentleEnoughAndWalksBackDownGrounded) {
    const Terrain& t = GetParam();
    Step(10);  // settles on the floor
    ASSERT_TRUE(controller->IsGrounded());
    input().FeedKey(Key::W, true);
    float highest = Where().y;
    for (int frame = 0; frame < 75; ++frame) {  // 1.5 s, 7.5 m of walking
        Step();
        highest = std::max(highest, Where().y);
    }
    input().FeedKey(Key::W, false);
    Step();
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_FALSE(fps->IsJumping());
    EXPECT_NEAR(Where().x, 0.0f, 1e-3f);
    ExpectClimbedOrRefused(t, 0.9f * 1.5f * fps->walkSpeed, highest);  // climbing takes no speed away
    if (!t.climbed) return;

    // Back down, grounded all the way.
    input().FeedKey(Key::S, true);
    for (int frame = 0; frame < 75; ++frame) {
        Step();
        EXPECT_TRUE(controller->IsGrounded()) << "frame " << frame << " at " << Where().z;
        EXPECT_LE(Where().y, StandingY(t, Where().z + 0.5f) + kAboveGround) << "frame " << frame;
    }
    EXPECT_NEAR(Where().z, 0.0f, 0.5f);
    ExpectOnTheFloor();
}

INSTANTIATE_TEST_SUITE_P(Terrain, FirstPersonOnTerrain, ::testing::ValuesIn(kTerrain), TerrainName);

// The same terrain met by plain level moves of 15 cm.
class LevelMovesOnTerrain : public Controllers, public ::testing::WithParamInterface<Terrain> {
protected:
    LevelMovesOnTerrain() { Build(GetParam()); }
};

TEST_P(LevelMovesOnTerrain, ClimbWhatIsLowAndGentleEnoughAndFollowTheGroundBackDown) {
    const Terrain& t = GetParam();
    StepPhysics();
    controller->Move({0, -0.1f, 0});
    ASSERT_TRUE(controller->IsGrounded());
    float highest = Where().y;
    for (int i = 0; i < 40; ++i) {
        controller->Move({0, 0, 0.15f});
        highest = std::max(highest, Where().y);
    }
    EXPECT_TRUE(controller->IsGrounded());
    ExpectClimbedOrRefused(t, 0.9f * 6.0f, highest);
    if (!t.climbed) return;

    for (int i = 0; i < 40; ++i) {
        controller->Move({0, 0, -0.15f});
        EXPECT_TRUE(controller->IsGrounded()) << "move " << i << " at " << Where().z;
    }
    EXPECT_NEAR(Where().z, 0.0f, 0.3f);
    ExpectOnTheFloor();
}

INSTANTIATE_TEST_SUITE_P(Terrain, LevelMovesOnTerrain, ::testing::ValuesIn(kTerrain), TerrainName);

// The step lift must not catch the capsule's top on a ceiling it fits under.
TEST_F(FirstPerson, WalksUnderALowCeilingAndBumpsItsHeadJumpingThere) {
    Box("Ceiling", {0, 2.65f, 4}, {4, 1, 6});  // from z = 1 on, 7 cm over the standing capsule's top
    Step(10);
    input().FeedKey(Key::W, true);
    Step(50);
    EXPECT_NEAR(Where().z, fps->walkSpeed, 0.3f);
    EXPECT_LE(Where().y, 1.0f + kAboveGround);
    input().FeedKey(Key::W, false);
    input().FeedKey(Key::Space, true);
    Step();
    EXPECT_TRUE(controller->Flags() & kCollidedAbove);
    EXPECT_LE(Where().y, 1.15f);
    Step(20);
    EXPECT_TRUE(controller->IsGrounded());
}

}  // namespace
}  // namespace gloam::test
