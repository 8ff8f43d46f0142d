// The cutscene buttons, pressed with the pointer through a camera at the origin looking down +Z at
// the button 5 m away, in the middle of the screen.

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "game/story/cutscene_buttons.h"
#include "tests/game/story/cut_test_support.h"

namespace game_test {
namespace {

using gloam::SceneObject;

// Each press here goes through the input system instead of calling the script: Button() builds the
// scene, and PointAtButton() and Click() feed the pointer and step frames so that the script gets
// to react.
class CutsceneButtons : public CutTest {
public:
    // The time scale is static, so it outlives the run it was set in. One test below ends with it
    // at 0, and without this a later test could start paused.
    ~CutsceneButtons() override { gloam::Time::SetTimeScale(1.0f); }

    // Builds the script's object with its collider and renderer first and the script last, so both
    // are there when T is added. Each call also creates an object tagged MainCamera, so call it
    // once per run and again after Restart().
    template <class T>
    T& Button(gloam::Vec3 at = {0, 0, 5}) {
        Object("Camera", true, "MainCamera");
        SceneObject& o = Object("Button");
        o.GetTransform().SetPosition(at);
        o.AddComponent<gloam::BoxCollider>().size = {1, 1, 0.2f};
        o.AddComponent<gloam::MeshRenderer>();
        return o.AddComponent<T>();
    }
    // The point (640, 360) is the middle of the screen, where the button is; (10, 10) is near a
    // corner and misses it. The step is what turns the move into a hover change.
    void PointAtButton(bool over) {
        runtime->GetInput().FeedPointerMove(over ? gloam::Vec2{640, 360} : gloam::Vec2{10, 10});
        Step();
    }
    // Press and release each get a frame of their own, so neither hides the other and a second
    // Click() is a new press. The pointer stays over the button afterwards.
    void Click() {
        PointAtButton(true);
        runtime->GetInput().FeedPointerButton(true);
        Step();
        runtime->GetInput().FeedPointerButton(false);
        Step();
    }
    static gloam::Color ColorOf(const SceneObject& button) {
        return button.GetComponent<gloam::MeshRenderer>()->material.color;
    }
};

TEST_F(CutsceneButtons, TheCutActivatorStartsItsCutAndReportsTheLevelEndOrItsPoint) {
    const struct {
        const char* name;
        bool levelEnd;
        bool deleteButton;
        std::string effects;
        std::string event;
    } cases[] = {
        {"a point of the level", false, true, "Cut=on UI=off UIFlashLight=off Player=off self=off",
         R"(design level_trigger {"level_num":"Catacombs","id":"cutSewerGate"})"},
        {"the level's end, whatever its id", true, true, "Cut=on UI=off UIFlashLight=off Player=off self=off",
         R"(design finish_level {"level_num":"Catacombs","complete":true})"},
        {"kept: only its highlight stops", false, false, "Cut=on UI=off UIFlashLight=off Player=off",
         R"(design level_trigger {"level_num":"Catacombs","id":"cutSewerGate"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool highlightStopped = false;
        const std::string effects = Effects([&](bool start) {
            auto& button = Button<Skarrow_CutActivator_Button>();
            Wire(button, start);
            // Set after Wire(), which fills only object and controller references and leaves flags
            // and strings as they were.
            button.levelEnd = c.levelEnd;
            button.DeleteButton = c.deleteButton;
            button.analyticID = "cutSewerGate";
            // The highlight: its own controller, running.
            auto& highlight = button.Owner().AddComponent<gloam::AnimationController>();
            Click();
            // Read inside the run, because the next Restart() discards the button and its
            // controller.
            highlightStopped = !highlight.Enabled();
        });
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        // Enabled() is the controller's own flag. A deleted button goes off as a whole object and
        // the flag stays true; a kept one has to have its highlight disabled instead.
        EXPECT_EQ(highlightStopped, !c.deleteButton);
    }
}

TEST_F(CutsceneButtons, AKeptCutActivatorWorksAgainEvenPausedOrDisabled) {
    auto& button = Button<Skarrow_CutActivator_Button>();
    SceneObject& cut = Object("Cut", false);
    button.Cut = cut;
    button.analyticID = "cutSewerGate";
    Click();
    ASSERT_TRUE(cut.ActiveSelf());
    // Without this the cut would still be active from the first click, and the last check would
    // pass whatever the second click did.
    cut.SetActive(false);  // the cut is over
    gloam::Time::SetTimeScale(0.0f);
    button.SetEnabled(false);
    Click();
    EXPECT_TRUE(cut.ActiveSelf());
    const std::string sent = R"(design level_trigger {"level_num":"Catacombs","id":"cutSewerGate"})";
    // Nothing takes the journal between the clicks, so it holds one event for each.
    EXPECT_EQ(Take(), (std::vector<std::string>{sent, sent}));
}

TEST_F(CutsceneButtons, CutElevenLightsUnderThePointerAndTakingItClosesTheOtherChoice) {
    const gloam::Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    bool neighbourClosed = false, removed = false;
    const std::string effects = Effects([&](bool start) {
        auto& button = Button<CutElevenButtonS>();
        Wire(button, start);
        SceneObject& neighbour = Object("Neighbour");
        neighbour.GetTransform().SetPosition({3, 0, 5});
        // Set by hand because Wire() skips references to colliders.
        button.NeighBourButton = neighbour.AddComponent<gloam::BoxCollider>();
        SceneObject& self = button.Owner();
        PointAtButton(true);
        EXPECT_EQ(ColorOf(self), red);
        PointAtButton(false);
        EXPECT_EQ(ColorOf(self), white);
        PointAtButton(true);
        Click();
        // The pointer is still over the button, so white here comes from the press and not from
        // leaving.
        EXPECT_EQ(ColorOf(self), white);
        neighbourClosed = !neighbour.GetComponent<gloam::BoxCollider>()->Enabled();
        // Only the script goes; its object stays active, which is why the effects below have no
        // "self" entry.
        removed = self.GetComponent<CutElevenButtonS>() == nullptr;
    });
    EXPECT_EQ(effects,
              "UIChoiceSelect=gone EyeBlinkingUI=on UIFrameCut=on PlayerGoTo=on "
              "PlayerStandingCutSCanalization=gone UICanvasEnd=on");
    EXPECT_TRUE(neighbourClosed);
    EXPECT_TRUE(removed);
}

TEST_F(CutsceneButtons, CutElevenIgnoresHoverAndPressesWhileNotAtFullSpeed) {
    const gloam::Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    // The 0.5 run shows that slow motion blocks the button too, not just a full pause.
    for (float scale : {0.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        Restart();
        auto& button = Button<CutElevenButtonS>();
        SceneObject& end = Object("UICanvasEnd", false);
        button.UICanvasEnd = end;
        gloam::Time::SetTimeScale(scale);
        PointAtButton(true);
        EXPECT_EQ(ColorOf(button.Owner()), white);
        Click();
        EXPECT_FALSE(end.ActiveSelf());
        gloam::Time::SetTimeScale(1.0f);
        // The pointer is already over the button, so it has to leave first for the next move to
        // count as a new hover. Turning red then shows that the ignored click did not use the
        // button up.
        PointAtButton(false);
        PointAtButton(true);
        EXPECT_EQ(ColorOf(button.Owner()), red);
    }
}

}  // namespace
}  // namespace game_test
