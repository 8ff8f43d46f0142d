#include "engine/input/input.h"
#include "engine/physics/first_person_controller.h"
#include "tests/engine/physics/physics_test_support.h"

namespace gloam::test {
namespace {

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

}  // namespace
}  // namespace gloam::test
