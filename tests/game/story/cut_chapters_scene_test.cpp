// The cut chapters' scene played headless with its scripted pointer: a director walks a player, a
// scripted character's marker and a companion down three lanes of cutscene triggers, whose cuts
// activate their cut events at once, while the pointer takes the cut activator and then the choice
// behind it. Checked against the state the lanes and the buttons leave, the events file, the level's
// own end loading the start scene, and a log free of warnings.

#include <gtest/gtest.h>

#include <optional>

#include "engine/animation/animation_controller.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/input_script.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/widgets.h"
#include "tests/engine/assets/content_test_support.h"
#include "tests/game/scripted_scene.h"

namespace cut_chapters_test {
namespace {


class CutChaptersScene : public scripted_scene::ScriptedScene {
protected:
    CutChaptersScene() : ScriptedScene("cut-chapters") { Play("CutChapters", "cut_chapters_input.json"); }

    // The object of that name, active or not; nullptr once destroyed.
    gloam::SceneObject* Named(std::string_view name) {
        for (gloam::SceneObject* root : runtime_->GetWorld().Roots()) {
            if (root->Name() == name) return root;
            if (gloam::Transform* t = root->GetTransform().Find(name)) return &t->Owner();
        }
        return nullptr;
    }
    // "on", "off" or "gone", for each name.
    std::string States(std::initializer_list<const char*> names) {
        std::string out;
        for (const char* name : names) {
            gloam::SceneObject* o = Named(name);
            out += std::string(out.empty() ? "" : " ") + name + "=" + (!o ? "gone" : o->ActiveSelf() ? "on" : "off");
        }
        return out;
    }

};

TEST_F(CutChaptersScene, TheThreeLanesAndTheButtonsPlayTheirCutsAndTheLevelEnds) {
    // The activator is taken and gone; the choice behind it lights under the pointer.
    RunTo(1.8);
    EXPECT_EQ(States({"Cut Activator Button", "Button Cut", "Button UI", "Button Player"}),
              "Cut Activator Button=off Button Cut=on Button UI=off Button Player=off");
    gloam::SceneObject& choice = *Named("Cut Eleven Button");
    EXPECT_EQ(choice.GetComponent<gloam::MeshRenderer>()->material.color, (gloam::Color{1, 0, 0, 1}));

    RunTo(6.6);  // every lane done; the player's walker is just short of the level's end
    EXPECT_EQ(States({"UIChoiceSelect", "EyeBlinkingUI", "UIFrameCut", "PlayerGoTo", "PlayerStandingCutSCanalization",
                      "UICanvasEnd"}),
              "UIChoiceSelect=gone EyeBlinkingUI=on UIFrameCut=on PlayerGoTo=on PlayerStandingCutSCanalization=gone "
              "UICanvasEnd=on");
    EXPECT_EQ(choice.GetComponent<gloam::MeshRenderer>()->material.color, (gloam::Color{1, 1, 1, 1}));
    EXPECT_FALSE(Named("NeighBourButton")->GetComponent<gloam::BoxCollider>()->Enabled());
  // every lane done; the player's walker is just short of the level's end
    // The player's lane.
    EXPECT_EQ(States({"Speacker", "Lightning", "SpeackerFalling", "Sand Scream Trigger", "Cut Five Trigger",
                      "Cut S Trigger", "Mini Game Trigger", "PlayerTwo", "CutFourteenTrigger", "DoorGamePlay",
                      "CharlZ Founded", "DialogSTrigger One", "Cut One Trigger", "Cut Final Trigger",
                      "Cut Phyll Trigger", "CaveGap", "CanalizationUpChapter", "Level End"}),
              "Speacker=off Lightning=on SpeackerFalling=on Sand Scream Trigger=gone Cut Five Trigger=gone "
              "Cut S Trigger=gone Mini Game Trigger=off PlayerTwo=on CutFourteenTrigger=gone DoorGamePlay=gone "
              "CharlZ Founded=off DialogSTrigger One=on Cut One Trigger=off Cut Final Trigger=off "
              "Cut Phyll Trigger=off CaveGap=on CanalizationUpChapter=off Level End=on");
    // The cut events they started.
    EXPECT_EQ(States({"Dialog2_Trigger", "Companion_FlashLight", "BlackyFlashLight", "Director_Sitting", "Gas",
                      "PlayerLight", "WuddleSittingTwo", "FreeCam", "Dialog12_Trigger", "CodeDoorOld", "MuboXyinki",
                      "Dialog20_Trigger", "Dialog17_Trigger", "EndChapterTrigger"}),
              "Dialog2_Trigger=on Companion_FlashLight=on BlackyFlashLight=gone Director_Sitting=gone Gas=on "
              "PlayerLight=gone WuddleSittingTwo=gone FreeCam=gone Dialog12_Trigger=on CodeDoorOld=off "
              "MuboXyinki=on Dialog20_Trigger=on Dialog17_Trigger=off EndChapterTrigger=on");
    EXPECT_EQ(Named("Canal Player")->GetTransform().Position(), (gloam::Vec3{92.4f, 23.53f, 37.77f}));
    EXPECT_EQ(Named("QuestOneText")->GetComponent<gloam::Text>()->text, "Objective (s):\n\n1. Get out from");
    EXPECT_EQ(Named("QuestOnePartTwoText")->GetComponent<gloam::Text>()->text, "the central catacombs.");
    EXPECT_EQ(Named("SecretDoor")->GetComponent<gloam::AnimationController>()->CurrentState(), "YellowDoorOpen");
    EXPECT_TRUE(Named("GAME")->GetComponent<gloam::AnimationController>()->Enabled());
    EXPECT_EQ(gloam::RenderSettings::AmbientLight(), (gloam::Color{0.02f, 0.05f, 0.1f, 1}));
    // The marker's and the companion's lanes, with the generator cut that its flags drove.
    EXPECT_EQ(States({"monstr", "monstr2", "CompanionNPC", "Catacombs End", "GeneratorRoom", "Dialog13_Trigger",
                      "Events", "LadderGamePlay", "Ladder Cut", "Companion Cut Shown", "Cut Companion Trigger"}),
              "monstr=on monstr2=off CompanionNPC=off Catacombs End=off GeneratorRoom=on Dialog13_Trigger=on "
              "Events=off LadderGamePlay=off Ladder Cut=on Companion Cut Shown=on Cut Companion Trigger=gone");
    const std::string finish = R"({"event":"finish_level","parameters":{"level_num":"CutChapters","complete":true}})";
    const std::string choiceTaken =
        R"({"event":"level_trigger","parameters":{"level_num":"CutChapters","id":"cutChoice"}})";
    EXPECT_EQ(content_test::ReadText(EventsFile()), choiceTaken + "\n" + finish + "\n" + finish + "\n");

    RunTo(7.4);
    EXPECT_EQ(gloam::Scenes::ActiveName(), "StartScene");
    EXPECT_EQ(log_.Count(gloam::LogLevel::Warning) + log_.Count(gloam::LogLevel::Error), 0);
}

}  // namespace
}  // namespace cut_chapters_test
