#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "tests/engine/physics/physics_test_support.h"

namespace gloam::test {
namespace {

// A camera at the origin looking down +Z at a button 5 m away, in the middle of a 1280 x 720 screen.
class PointerReports : public PhysicsTest {
protected:
    PointerReports() : button(Box("Button", {0, 0, 5}, {1, 1, 0.2f})) {
        Make("Camera").SetTag("MainCamera");
        Recording(button);
        StepPhysics();
        Journal::Clear();
    }
    void PointAt(Vec2 pixels) { runtime.GetInput().FeedPointerMove(pixels); }
    void Press(bool down) { runtime.GetInput().FeedPointerButton(down); }

    static constexpr Vec2 kCentre{640, 360};
    static constexpr Vec2 kCorner{10, 10};
    BoxCollider& button;
};

TEST_F(PointerReports, EnterPressReleaseLeaveOverTheCollider) {
    PointAt(kCentre);
    Step();
    Press(true);
    Step();
    Press(false);
    Step();
    PointAt(kCorner);
    Step();
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Button.OnPointerEnter", "Button.OnPointerPress",
                                                         "Button.OnPointerRelease", "Button.OnPointerLeave"}));
}

TEST_F(PointerReports, ReleaseCountsOnlyOverThePressedCollider) {
    PointAt(kCentre);
    Step();
    Press(true);
    Step();
    PointAt(kCorner);
    Step();
    Press(false);
    Step();
    EXPECT_FALSE(Journal::Has("Button.OnPointerRelease"));
}

TEST_F(PointerReports, ACoveredPointerLeavesTheColliderAndPressesNothing) {
    PointAt(kCentre);
    Step();
    runtime.GetInput().SetPointerCovered(true);
    Press(true);
    Step();
    Press(false);
    Step();
    runtime.GetInput().SetPointerCovered(false);
    Step();
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Button.OnPointerEnter", "Button.OnPointerLeave",
                                                         "Button.OnPointerEnter"}));
}

TEST_F(PointerReports, DisabledCollidersAndIgnoreRaycastAreSkipped) {
    Recording(Box("Behind", {0, 0, 8}, {4, 4, 0.2f}));
    StepPhysics();
    button.SetEnabled(false);
    PointAt(kCentre);
    Step();
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Behind.OnPointerEnter"}));
    button.SetEnabled(true);
    button.Owner().SetLayer(kIgnoreRaycastLayer);
    Step(2);
    EXPECT_TRUE(Journal::Take().empty());
}

TEST_F(PointerReports, AreDeliveredAtTimeScaleZeroToDisabledComponents) {
    Time::SetTimeScale(0.0f);
    button.Owner().GetComponent<ReportRecorder>()->SetEnabled(false);
    PointAt(kCentre);
    Press(true);
    Step();
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Button.OnPointerEnter", "Button.OnPointerPress"}));
}

TEST_F(PointerReports, TheRayFollowsTheCameraAndCanComeFromTheRenderer) {
    PointAt({640, 700});  // near the top edge: about 29 degrees up, above a button 5 m away
    Step();
    EXPECT_TRUE(Journal::Take().empty());
    world.FindWithTag("MainCamera")->GetTransform().SetEulerAnglesWorld({30, 0, 0});  // pitched down
    Step();
    EXPECT_TRUE(Journal::Has("Button.OnPointerEnter"));
    // A source that aims elsewhere takes the pointer off the button.
    physics().SetScreenRaySource([](Vec2) { return std::optional<Ray>(Ray{{0, 100, 0}, {0, 1, 0}}); });
    Step();
    EXPECT_TRUE(Journal::Has("Button.OnPointerLeave"));
}

TEST_F(PointerReports, ACameraComponentLendsItsOwnFieldOfView) {
    // At the top edge a 60 degree view looks 30 degrees up and passes over a button 4.9 m up and
    // 5 m ahead; a 90 degree camera looks 45 degrees up and meets it.
    Recording(Box("High", {0, 4.9f, 5}, {1, 1, 0.2f}));
    StepPhysics();
    PointAt({640, 719});
    Step();
    EXPECT_FALSE(Journal::Has("High.OnPointerEnter"));
    world.FindWithTag("MainCamera")->AddComponent<Camera>().fieldOfView = 90.0f;
    Step();
    EXPECT_TRUE(Journal::Has("High.OnPointerEnter"));
}

}  // namespace
}  // namespace gloam::test
