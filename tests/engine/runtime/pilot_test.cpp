// The steps of a scripted-input file, played by the pilot in a small L-shaped corridor: walking round
// its corner in two legs, looking at a lever and clicking it, waiting on the world, giving up with one
// warning, and the loader's errors.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/first_person_controller.h"
#include "engine/runtime/input_script.h"
#include "engine/runtime/pilot.h"
#include "engine/runtime/runtime.h"
#include "tests/engine/assets/content_test_support.h"
#include "tests/engine/physics/physics_test_support.h"

namespace gloam::test {
namespace {

namespace fs = std::filesystem;
using content_test::TempFolder;

// Plays step lists through a whole Runtime and reads the outcome from the player's position, the
// input state, the journal and the log. A fixture test calls Start, which writes the list to a
// file, loads the corner and sets the steps as the script, then runs frames of kDt and checks
// where the pilot stands. Frame counts follow from kDt: 0.1 s is five frames and 1 s is fifty. The
// last two tests run no frames and check LoadInputScript alone, its defaults and its error texts.
constexpr float kDt = 0.02f;

// The corridor runs north from the start (x -1.5..1.5) to z 10, and turns east at z 6.5..10 to x 8.5.
// The lever sits on the west wall beside and behind the player's shoulder.
const char* kCorner = R"({
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 5], "components": [{"type": "BoxCollider", "fields": {"size": [24, 1, 24]}}]},
    {"name": "West", "position": [-1.6, 1.5, 4], "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 3, 12.4]}}]},
    {"name": "East", "position": [1.6, 1.5, 2.25], "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 3, 8.5]}}]},
    {"name": "North", "position": [3.5, 1.5, 10.1], "components": [{"type": "BoxCollider", "fields": {"size": [10.4, 3, 0.2]}}]},
    {"name": "Inner", "position": [5.1, 1.5, 6.4], "components": [{"type": "BoxCollider", "fields": {"size": [7.2, 3, 0.2]}}]},
    {"name": "Back", "position": [0, 1.5, -2.1], "components": [{"type": "BoxCollider", "fields": {"size": [3.4, 3, 0.2]}}]},
    {"name": "Lever", "position": [-1.3, 1.2, 0.5], "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]},
    {"name": "Gate", "position": [0, 5, 0]},
    {"name": "Player", "tag": "Player", "position": [0, 1.1, 0],
     "components": [{"type": "CharacterController", "fields": {"radius": 0.4, "height": 1.8}},
                    {"type": "FirstPersonController", "fields": {"walkSpeed": 4, "runSpeed": 8, "head": "camera"}}],
     "children": [{"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0.7, 0],
                   "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]}]}
  ]
})";

// A second room whose player starts facing east, for the steps that go on across a scene load.
const char* kHall = R"({
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Player", "tag": "Player", "position": [0, 1.1, -3], "rotation": [0, 90, 0],
     "components": [{"type": "CharacterController", "fields": {"radius": 0.4, "height": 1.8}},
                    {"type": "FirstPersonController", "fields": {"walkSpeed": 4}}]}
  ]
})";

class PilotTest : public ::testing::Test {
protected:
    // Both scenes are on disk before Start builds a runtime on this folder, so a test can load
    // either by name.
    PilotTest() : content_("pilot") {
        content_.Write("scenes/Corner.json", kCorner);
        content_.Write("scenes/Hall.json", kHall);
    }

    // Loads the corner with `steps` (the JSON list) as its script.
    Runtime& Start(const std::string& steps) {
        // A second Start destroys the previous runtime before building the next, so references to
        // its world, player or input end here and must be fetched again. The log and the folder
        // carry over.
        runtime_.emplace(content_test::OptionsFor(content_.Path()));
        runtime_->LoadSceneOrThrow("Corner");
        runtime_->SetScript(LoadInputScript(content_.Write("steps.json", "{\"steps\": " + steps + "}")));
        return *runtime_;
    }
    // Runs frames until the steps are done, at most `frames` of them; returns how many ran.
    int RunSteps(int frames) {
        int ran = 0;
        // Needs a script set by Start. Running out of frames is no failure here, so a caller that
        // depends on the end checks Finished itself.
        while (ran < frames && !runtime_->GetPilot()->Finished()) {
            runtime_->Frame(kDt);
            ++ran;
        }
        return ran;
    }
    World& world() { return runtime_->GetWorld(); }
    // Looked up anew on each call, because a scene load brings in another player and a kept
    // reference would still mean the old one. The result is dereferenced unchecked, so a tagged
    // player must exist.
    SceneObject& Player() { return *world().FindWithTag("Player"); }
    Vec3 PlayerAt() { return Player().GetTransform().Position(); }
    // An empty result means nothing at Warning level or above was logged since the capture began
    // or was last cleared.
    std::string Warnings() const {
        std::string text;
        for (const auto& line : log_.Lines())
            if (line.level >= LogLevel::Warning) text += line.text + "\n";
        return text;
    }

    // The order matters: members are destroyed in reverse, so the runtime goes first, while its
    // content folder and the log capture still exist.
    LogCapture log_;
    TempFolder content_;
    std::optional<Runtime> runtime_;
};

// Height is left out, so a target written with y = 0 can be compared with a player whose origin is
// about a metre up: (3, 1.1, 4) is 5 m from (0, 0, 0).
float HorizontalDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

TEST_F(PilotTest, GoToWalksRoundTheCornerInTwoLegsTheSameWayEachTime) {
    // The first point lies in the bend. A straight line from the start to (6.5, 8.2) would meet
    // the east wall at about z = 1.9, so the corner has to be taken in two legs.
    const std::string steps = R"([
        {"goTo": [0, 8.2], "say": "up the corridor"},
        {"goTo": [6.5, 8.2], "run": true, "within": 0.3, "say": "round the corner"}])";
    // Each call plays the steps in a fresh runtime and returns the player's position after every
    // frame, so comparing two tracks compares their length as well as their path.
    auto walk = [&] {
        Start(steps);
        std::vector<Vec3> track;
        bool ran = false;
        // The limit is 12 s of game time. At 4 and 8 m/s the two legs need about 2.05 s and 0.8 s,
        // some 143 frames before turning is added.
        for (int frame = 0; frame < 600 && !runtime_->GetPilot()->Finished(); ++frame) {
            runtime_->Frame(kDt);
            ran = ran || runtime_->GetInput().Key(Key::LeftShift);
            // The first leg walks: the run key is the second leg's.
            if (runtime_->GetPilot()->CurrentStep() == 0) {
                EXPECT_FALSE(runtime_->GetInput().Key(Key::LeftShift));
            }
            track.push_back(PlayerAt());
        }
        // One frame with the run key held is enough; without this check a second leg that merely
        // walked would pass.
        EXPECT_TRUE(ran);
        return track;
    };
    const std::vector<Vec3> first = walk();
    EXPECT_TRUE(runtime_->GetPilot()->Finished());
    // The 0.3 is the second step's own "within", checked before further frames can move the
    // player.
    EXPECT_LT(HorizontalDistance(PlayerAt(), {6.5f, 0.0f, 8.2f}), 0.3f);
    EXPECT_EQ(Warnings(), "");
    EXPECT_TRUE(log_.Contains("step 0: up the corridor"));
    EXPECT_TRUE(log_.Contains("step 1: round the corner"));
    // Arrived, the keys are let go: the player stands.
    runtime_->RunFrames(3, kDt);
    EXPECT_FALSE(runtime_->GetInput().Key(Key::W));
    EXPECT_LT(HorizontalDistance(PlayerAt(), first.back()), 0.05f);
    // About 8 m walked and 6.5 m run, with turns: well under the 600 frames allowed.
    EXPECT_LT(first.size(), 400u);
    // The comparison is exact, with no tolerance: one differing coordinate in one frame, or one
    // frame more, fails it. The call also replaces runtime_, so earlier state is gone afterwards.
    EXPECT_EQ(walk(), first);
}

// At the start the eye is at (0, 1.8, 0), so the lever is about 69 degrees to the left and 23
// degrees down. Both axes must turn, and the mouse movement needed for that differs with each pair
// of sensitivities.
TEST_F(PilotTest, LookAtAimsTheScreenCentreWhateverTheSensitivityAndClickPressesWhatIsThere) {
    struct Case {
        float turn;
        float look;
    };
    for (const Case c : {Case{2.0f, 2.0f}, Case{7.0f, 0.6f}, Case{0.5f, 5.0f}}) {
        SCOPED_TRACE(testing::Message() << "turnSensitivity " << c.turn << ", lookSensitivity " << c.look);
        // The journal is shared by the cases; entries left by the case before would break the
        // counts of exactly one below.
        Journal::Clear();
        Start(R"([{"lookAt": [-1.3, 1.2, 0.5]}, {"click": true}, {"wait": 0.1}])");
        auto& legs = *Player().GetComponent<FirstPersonController>();
        // Set before the first frame, so the whole turn is made with these values.
        legs.turnSensitivity = c.turn;
        legs.lookSensitivity = c.look;
        // Attached before any frame runs, so a press sent while the view is still turning would be
        // journalled and fail the check made after the loop.
        world().Find("Lever")->AddComponent<ReportRecorder>();
        const Transform& camera = world().FindWithTag("MainCamera")->GetTransform();
        // Frames of the lookAt alone: it ends once the view is on the lever.
        int looking = 0;
        // 250 frames are 5 s, the default timeout of a lookAt step, so the loop ends even if the
        // view never settles.
        while (runtime_->GetPilot()->CurrentStep() == 0 && looking < 250) {
            runtime_->Frame(kDt);
            ++looking;
        }
        EXPECT_LE(Angle(camera.Forward(), Vec3(-1.3f, 1.2f, 0.5f) - camera.Position()), Pilot::kLookWithinDegrees);
        // A person's turn: some 70 degrees of yaw take a good part of a second, not one frame, and
        // not the whole timeout either.
        EXPECT_GT(looking, 10);
        // Together the two bounds accept a turn of more than 0.2 s and less than 2 s.
        EXPECT_LT(looking, 100);
        // Step 0 is over but no frame has yet played the click, so the press counted below can
        // only come from the click step.
        EXPECT_FALSE(Journal::Has("Lever.OnPointerPress"));
        // The press and release take two frames and the wait of 0.1 s five more; 20 leaves room.
        RunSteps(20);
        EXPECT_EQ(Journal::Count("Lever.OnPointerPress"), 1);
        EXPECT_EQ(Journal::Count("Lever.OnPointerRelease"), 1);
        EXPECT_EQ(Warnings(), "");
    }
}

TEST_F(PilotTest, WaitUntilHoldsTheStepsUntilTheWorldChangesAndTheyGoOnInTheNextScene) {
    Start(R"([
        {"waitUntil": {"object": "Gate", "active": false}},
        {"waitUntil": {"scene": "Hall"}},
        {"goTo": [3, 1], "say": "across the hall"}])");
    runtime_->RunFrames(10, kDt);
    // The gate starts active, so ten frames must not move the pilot off the first step.
    EXPECT_EQ(runtime_->GetPilot()->CurrentStep(), 0u);
    world().Find("Gate")->SetActive(false);
    // One frame is enough for the pilot to notice the change and move to the next step.
    runtime_->Frame(kDt);
    EXPECT_EQ(runtime_->GetPilot()->CurrentStep(), 1u);
    runtime_->RunFrames(10, kDt);
    EXPECT_EQ(runtime_->GetPilot()->CurrentStep(), 1u);
    world().RequestSceneLoad("Hall");
    runtime_->Frame(kDt);  // the load happens at the end of this frame
    // This is the first frame to start in the hall, which gives the waiting step a scene to match.
    runtime_->Frame(kDt);
    EXPECT_EQ(runtime_->GetPilot()->CurrentStep(), 2u);
    // The hall's own player, facing east, is turned and walked to the point.
    RunSteps(300);
    EXPECT_TRUE(runtime_->GetPilot()->Finished());
    EXPECT_EQ(world().ActiveScene().name, "Hall");
    // The step gives no "within", so the default of 0.35 m applies. From (0, -3) to (3, 1) is 5 m,
    // about 63 frames at 4 m/s, well inside the 300 allowed.
    EXPECT_LT(HorizontalDistance(PlayerAt(), {3.0f, 0.0f, 1.0f}), 0.35f);
    EXPECT_EQ(Warnings(), "");
}

TEST_F(PilotTest, AStepThatTimesOutWarnsOnceLetsGoOfItsKeysAndTheScriptGoesOn) {
    struct Case {
        const char* step;
        bool playerGone;
        const char* warning;
    };
    // The warnings are cut off before digits that depend on the exact position. In the first case
    // the back wall's face is at z = -2 and the player's radius is 0.4, so the player stops near z
    // = -1.6, about 8.4 m from the target: hence "8.".
    const Case cases[] = {
        {R"({"goTo": [0, -10], "run": true, "timeout": 1})", false,
         "step 0: goTo [0, -10] not reached within 1 s (the player is 8."},
        {R"({"goTo": [0, 5], "timeout": 1})", true, "step 0: goTo [0, 5] not reached within 1 s (no player)"},
        {R"({"lookAt": [0, 100, 0], "timeout": 1})", false, "step 0: lookAt [0, 100, 0] not reached within 1 s (the view is"},
        {R"({"waitUntil": {"object": "Gate", "active": false}, "timeout": 1})", false,
         R"(step 0: waitUntil "Gate" inactive not met within 1 s)"},
        {R"({"waitUntil": {"scene": "Hall"}, "timeout": 1})", false, R"(step 0: waitUntil scene "Hall" not met within 1 s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The capture outlives each runtime, so without this the warning counts would add up over
        // the cases.
        log_.Clear();
        Start(std::string("[") + c.step + R"(, {"key": "J", "say": "next"}])");
        // Switched off before the first frame, so the step has no player to steer for its whole
        // second.
        if (c.playerGone) Player().SetActive(false);
        // A second of frames, and the frame in which the timeout is seen.
        runtime_->RunFrames(50, kDt);
        EXPECT_EQ(runtime_->GetPilot()->CurrentStep(), 0u);
        EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
        // Frame 51 gives the warning and moves to step 1 without playing it yet; J goes down only
        // in the frame after.
        runtime_->Frame(kDt);
        EXPECT_EQ(runtime_->GetPilot()->CurrentStep(), 1u);
        ASSERT_EQ(log_.Count(LogLevel::Warning), 1) << Warnings();
        EXPECT_NE(Warnings().find(c.warning), std::string::npos) << Warnings();
        // These matter most for the first case, which was still running at the wall when its time
        // ran out; a key left down would carry into the steps that follow.
        EXPECT_FALSE(runtime_->GetInput().Key(Key::W));
        EXPECT_FALSE(runtime_->GetInput().Key(Key::LeftShift));
        runtime_->Frame(kDt);
        EXPECT_TRUE(runtime_->GetInput().KeyDown(Key::J));
        EXPECT_TRUE(log_.Contains("step 1: next"));
        // Still one: the step that gave up is not reported again once the script has moved on.
        EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
    }
}

TEST_F(PilotTest, KeyTouchMouseAndWaitStepsFollowOneAnotherFrameByFrame) {
    Start(R"([{"key": "F"}, {"key": "LeftShift", "action": "down"}, {"wait": 0.1}, {"key": "LeftShift", "action": "up"},
              {"mouse": [30, 0]}, {"touch": "NVD"}, {"click": [100, 50]}])");
    InputSystem& input = runtime_->GetInput();
    // Taken before any frame, as the base for the turn made by the mouse step.
    const float yaw = YawOf(Player().GetTransform().Forward());
    std::vector<std::string> seen;
    // Frame 2 holds both the end of the F tap and the start of Shift, because a tap's release
    // shares its frame with the next step. The wait covers frames 3 to 7, Shift is let go in frame
    // 8, and mouse, touch, press and release fill frames 9 to 12. The last two frames show that
    // nothing follows.
    for (int frame = 1; frame <= 14; ++frame) {
        runtime_->Frame(kDt);
        std::string now;
        // The marks are added in a fixed order, so the text shows which events shared a frame, not
        // which came first within it.
        if (input.KeyDown(Key::F)) now += "F down ";
        if (input.KeyUp(Key::F)) now += "F up ";
        if (input.Key(Key::LeftShift)) now += "Shift ";
        if (input.Axis("Mouse X") != 0.0f) now += "mouse ";
        if (input.TouchButtonPressed("NVD")) now += "NVD ";
        if (input.PointerPressed()) now += "press ";
        if (input.PointerReleased()) now += "release ";
        seen.push_back(now);
    }
    // The wait takes five frames of 0.02 s; the click presses in one frame and releases in the next.
    const std::vector<std::string> expected = {"F down ", "F up Shift ", "Shift ", "Shift ", "Shift ", "Shift ", "Shift ",
                                               "",        "mouse ",      "NVD ",   "press ", "release ", "", ""};
    EXPECT_EQ(seen, expected);
    // Two frames after the release the pointer is still where the click put it.
    EXPECT_EQ(input.PointerPosition(), Vec2(100.0f, 50.0f));
    // 30 pixels at 0.1 a pixel and the controller's 2 degrees a unit.
    EXPECT_NEAR(YawOf(Player().GetTransform().Forward()) - yaw, 6.0f, 1e-3f);
    EXPECT_TRUE(runtime_->GetPilot()->Finished());
}

TEST(PilotSteps, EveryKindOfStepIsReadWithItsDefaults) {
    TempFolder folder("steps");
    const InputScript script = LoadInputScript(folder.Write("all.json", R"({"events": [{"frame": 2, "key": "W", "action": "down"}],
      "steps": [
        {"goTo": [1.5, -2], "say": "to the door"},
        {"goTo": [3, 4], "run": true, "within": 0.5, "timeout": 12},
        {"lookAt": [1, 2, 3]},
        {"click": true}, {"click": [10, 20]},
        {"key": "F"}, {"key": "E", "action": "up"},
        {"touch": "NVD"}, {"mouse": [-3, 4]}, {"wait": 1.5},
        {"waitUntil": {"object": "Door"}}, {"waitUntil": {"object": "Door", "active": false}, "timeout": 3},
        {"waitUntil": {"scene": "Sewers"}}]})"));
    using K = PilotStep::Kind;
    ASSERT_EQ(script.events.size(), 1u);
    const std::vector<PilotStep>& s = script.steps;
    // Fatal on purpose: the checks below index the list up to 12.
    ASSERT_EQ(s.size(), 13u);
    EXPECT_EQ(s[0].kind, K::GoTo);
    // A goTo gives only x and z; its second number lands in z and the height stays 0.
    EXPECT_EQ(s[0].point, Vec3(1.5f, 0.0f, -2.0f));
    EXPECT_EQ(s[0].say, "to the door");
    EXPECT_FALSE(s[0].run);
    EXPECT_EQ(s[0].within, 0.35f);
    // Steps without a timeout get one by kind: 30 s for goTo, 5 s for lookAt and 20 s for
    // waitUntil.
    EXPECT_EQ(s[0].timeout, 30.0);
    EXPECT_TRUE(s[1].run);
    EXPECT_EQ(s[1].within, 0.5f);
    EXPECT_EQ(s[1].timeout, 12.0);
    EXPECT_EQ(s[2].kind, K::LookAt);
    EXPECT_EQ(s[2].point, Vec3(1, 2, 3));
    EXPECT_EQ(s[2].timeout, 5.0);
    EXPECT_EQ(s[3].kind, K::Click);
    // "click": true leaves the position unset, which stands for the screen centre; a pair of
    // numbers fills it.
    EXPECT_FALSE(s[3].at);
    EXPECT_EQ(s[4].at, Vec2(10, 20));
    EXPECT_EQ(s[5].kind, K::Key);
    EXPECT_EQ(s[5].key, Key::F);
    EXPECT_EQ(s[5].action, PilotStep::KeyAction::Tap);
    EXPECT_EQ(s[6].action, PilotStep::KeyAction::Up);
    EXPECT_EQ(s[7].kind, K::Touch);
    EXPECT_EQ(s[7].name, "NVD");
    EXPECT_EQ(s[8].mouse, Vec2(-3, 4));
    EXPECT_EQ(s[9].seconds, 1.5);
    // One "waitUntil" key is read into two kinds, chosen by whether it holds "object" or "scene".
    EXPECT_EQ(s[10].kind, K::WaitForObject);
    EXPECT_TRUE(s[10].active);
    EXPECT_EQ(s[10].timeout, 20.0);
    EXPECT_FALSE(s[11].active);
    EXPECT_EQ(s[11].timeout, 3.0);
    EXPECT_EQ(s[12].kind, K::WaitForScene);
    EXPECT_EQ(s[12].name, "Sewers");
}

TEST(PilotSteps, BrokenStepsNameTheFileTheLineAndTheStep) {
    struct Case {
        const char* step;
        const char* error;
    };
    const Case cases[] = {
        {R"(3)", "s.json:3: steps[1]: expected an object"},
        {R"({"say": "hello"})",
         R"(s.json:3: steps[1]: needs "goTo", "lookAt", "click", "key", "touch", "mouse", "wait" or "waitUntil")"},
        {R"({"goTo": [1, 2], "key": "W"})", R"(s.json:3: steps[1]: has both "goTo" and "key")"},
        {R"({"goTo": [1, 2], "runn": true})", R"(s.json:3: steps[1]: unknown key "runn" in a goTo step)"},
        {R"({"wait": 1, "timeout": 2})", R"(s.json:3: steps[1]: unknown key "timeout" in a wait step)"},
        {R"({"goTo": [1, 2, 3]})", "s.json:3: steps[1]: goTo: expected [x, z] in metres"},
        {R"({"goTo": [1, 2], "run": "yes"})", "s.json:3: steps[1]: run: expected true or false"},
        {R"({"goTo": [1, 2], "within": 0})", "s.json:3: steps[1]: within: expected metres, more than 0"},
        {R"({"goTo": [1, 2], "timeout": -1})", "s.json:3: steps[1]: timeout: expected seconds >= 0"},
        {R"({"lookAt": [1, 2]})", "s.json:3: steps[1]: lookAt: expected [x, y, z] in metres"},
        {R"({"click": false})", "s.json:3: steps[1]: click: expected true (the screen centre) or [x, y] in pixels"},
        {R"({"key": "Wubble"})", R"(s.json:3: steps[1]: key: "Wubble" is not a key name)"},
        {R"({"key": "W", "action": "press"})", R"(s.json:3: steps[1]: action: expected "tap", "down" or "up")"},
        {R"({"touch": ""})", "s.json:3: steps[1]: touch: expected a button name"},
        {R"({"mouse": "left"})", "s.json:3: steps[1]: mouse: expected [dx, dy] in pixels"},
        {R"({"wait": -0.5})", "s.json:3: steps[1]: wait: expected seconds >= 0"},
        {R"({"wait": 1, "say": 7})", "s.json:3: steps[1]: say: expected text"},
        {R"({"waitUntil": "Door"})",
         R"(s.json:3: steps[1]: waitUntil: expected {"object": "Name", "active": true | false} or {"scene": "Name"})"},
        {R"({"waitUntil": {"object": "Door", "scene": "Sewers"}})",
         R"(s.json:3: steps[1]: waitUntil: expected {"object": "Name", "active": true | false} or {"scene": "Name"})"},
        {R"({"waitUntil": {"scene": "Sewers", "active": true}})", R"(s.json:3: steps[1]: waitUntil: unknown key "active")"},
        {R"({"waitUntil": {"object": "Door", "active": 1}})", "s.json:3: steps[1]: waitUntil: active: expected true or false"},
        {R"({"waitUntil": {"object": ""}})", "s.json:3: steps[1]: waitUntil: object: expected a name"},
    };
    TempFolder folder("step-errors");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const fs::path file = folder.Write("s.json", std::string("{\"steps\": [\n  {\"wait\": 1},\n  ") + c.step + "\n]}");
        try {
            LoadInputScript(file);
            ADD_FAILURE() << "read without an error";
        } catch (const ContentError& e) {
            // The whole message is compared, so a change of wording, line or index fails; the file
            // appears by name alone, without its folder.
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // A "steps" value that is not a list is refused even beside a valid "events" list; here only
    // the exception's type is checked, not its text.
    for (const char* root : {R"({"steps": {}})", R"({"events": [], "steps": 3})"}) {
        SCOPED_TRACE(root);
        EXPECT_THROW(LoadInputScript(folder.Write("s.json", root)), ContentError);
    }
}

}  // namespace
}  // namespace gloam::test
