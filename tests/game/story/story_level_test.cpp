// The story level played with its scripted input, as `gloam run` plays it: the locked door and its
// hint, the key, the door that opens, the box, the cutscene that takes the player out and brings
// them back, the fuse box and its switch, the payment terminal and the exit button. Each link is
// checked when the script has reached it: what the objective display shows, which triggers are
// gone, and at the end the design events of the run. The whole run logs no warning or error (a
// missing reference, state or tag would).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/first_person_controller.h"
#include "engine/runtime/input_script.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/widgets.h"
#include "game/player/use.h"
#include "tests/engine/assets/content_test_support.h"

namespace story_level_test {
namespace {

namespace fs = std::filesystem;
using gloam::AnimationController;
using gloam::Ref;
using gloam::SceneObject;
constexpr float kDt = 0.02f;

class StoryScene : public ::testing::Test {
protected:
    void Play(const std::string& scene, const std::string& script) {
        gloam::RuntimeOptions options = content_test::OptionsFor(GLOAM_SOURCE_CONTENT);
        options.configDir = out_.Path() / "config";
        options.dataDir = out_.Path() / "data";
        options.eventsPath = events_;
        options.bootHooks = true;
        runtime_.emplace(options);
        runtime_->Boot();
        if (!runtime_->LoadScene(scene)) throw std::runtime_error(scene + " did not load");
        runtime_->GetInput().SetScript(gloam::LoadInputScript(fs::path(GLOAM_SOURCE_CONTENT) / script));
        // Most of a chain starts inactive, where finding by name does not look: every object is
        // kept by its name now (the names the test asks for are unique in the level).
        for (SceneObject* root : runtime_->GetWorld().Roots()) Keep(*root);
    }

    void RunTo(double seconds) {
        const auto frames = static_cast<std::int64_t>(std::llround(seconds / kDt));
        while (runtime_->GetWorld().Clock().frameCount < frames) runtime_->Frame(kDt);
    }
    // The object of that name; empty once destroyed.
    Ref<SceneObject>& Object(const std::string& name) {
        auto found = objects_.find(name);
        if (found == objects_.end()) throw std::runtime_error("no object \"" + name + "\" in the level");
        if (ambiguous_.count(name)) throw std::runtime_error("more than one object is named \"" + name + "\"");
        return found->second;
    }
    bool Gone(const std::string& name) { return !Object(name); }
    bool Active(const std::string& name) { return Object(name) && Object(name)->ActiveInHierarchy(); }
    std::string State(const std::string& name) {
        return Object(name) ? Object(name)->GetComponent<AnimationController>()->CurrentState() : "gone";
    }
    // The objective label the display shows, by the state that showed it.
    std::string Objective() { return State("Objective Display"); }
    bool PlayerFree() {
        SceneObject* player = Object("Player").Get();
        return player && player->ActiveInHierarchy() && player->GetComponent<gloam::FirstPersonController>()->Enabled();
    }
    std::string Text(const std::string& name) { return Object(name)->GetComponent<gloam::Text>()->text; }
    std::string Complaints() const {
        std::string text;
        for (const auto& line : log_.Lines())
            if (line.level >= gloam::LogLevel::Warning) text += line.text + "\n";
        return text;
    }

    content_test::TempFolder out_{"story-level"};
    fs::path events_ = out_.Path() / "events.jsonl";
    gloam::LogCapture log_;
    std::optional<gloam::Runtime> runtime_;

private:
    void Keep(SceneObject& o) {
        if (!objects_.emplace(o.Name(), o).second) ambiguous_.insert(o.Name());
        for (gloam::Transform* child : o.GetTransform().Children()) Keep(child->Owner());
    }
    std::map<std::string, Ref<SceneObject>> objects_;
    std::set<std::string> ambiguous_;
};

TEST_F(StoryScene, TheLevelPlaysItsChainFromTheLockedDoorToTheExit) {
    Play("StoryLevel", "story_level_input.json");
    // The player starts under the bird's line, which goes for good when they walk on.
    RunTo(0.1);
    EXPECT_TRUE(Active("Bird Line"));
    RunTo(1.5);
    EXPECT_TRUE(Gone("Bird Line"));

    // At the locked door: the hint, the lock's sound, the first objective, and the key usable.
    RunTo(2.9);
    EXPECT_EQ(State("Locked Bubble"), "Visible");
    EXPECT_TRUE(Object("Door Panel")->GetComponent<gloam::AudioSource>()->Enabled());
    EXPECT_EQ(Objective(), "QuestOneChange");
    EXPECT_TRUE(Active("Key Use Trigger"));
    EXPECT_EQ(State("Door Hinge"), "Closed");

    // Back at the key: the hint faded with its trigger gone, the key armed.
    RunTo(5.45);
    EXPECT_EQ(State("Locked Bubble"), "Fade");
    EXPECT_TRUE(Gone("Door Locked Trigger"));
    EXPECT_EQ(State("Key"), "InteractiveBlinking");

    // Key taken: its next dialog, the door's use trigger and the second objective.
    RunTo(6.1);
    EXPECT_TRUE(Gone("Key"));
    EXPECT_TRUE(Gone("Key Use Trigger"));
    EXPECT_TRUE(Active("Dialog20 Trigger"));
    EXPECT_TRUE(Active("Door Use Trigger"));
    EXPECT_EQ(Objective(), "QuestTwoChange");

    // At the door again: the key's line shows; the door, armed, opens on the click.
    RunTo(8.45);
    EXPECT_EQ(State("Key Bubble"), "Visible");
    EXPECT_EQ(State("Door Panel"), "InteractiveBlinking");
    RunTo(9.0);
    EXPECT_EQ(State("Door Hinge"), "MCDoor02_Open");
    EXPECT_TRUE(Gone("Door Use Trigger"));
    EXPECT_EQ(Objective(), "QuestThreeChange");

    // Through the door, writing on the wall shows; the box, pushed from its trigger, slides off to
    // the left wall.
    RunTo(12.1);
    EXPECT_TRUE(Active("Scrawl"));
    EXPECT_LT(Object("Box")->GetTransform().Position().x, -1.3f);

    // The body's line makes the body blink and lets the cutscene's trigger in.
    RunTo(13.3);
    EXPECT_EQ(State("Body Bubble"), "Visible");
    EXPECT_EQ(State("Body"), "InteractiveBlinking");
    EXPECT_TRUE(Active("Cut Trigger"));

    // The cutscene: the player and the objective display out, the cut's own camera, a head speaking.
    RunTo(16.0);
    EXPECT_TRUE(Gone("Cut Trigger"));
    EXPECT_FALSE(Active("Player"));
    EXPECT_FALSE(Active("Story UI"));
    EXPECT_TRUE(Active("Cut Camera"));
    EXPECT_EQ(State("Head"), "Speak");
    // Its events at 5.5 s: the fuse box's trigger and the next line.
    RunTo(19.8);
    EXPECT_EQ(State("Head"), "Silent");
    EXPECT_EQ(State("Lamp Room B"), "Flicker") << "the power failed in the cutscene";
    EXPECT_TRUE(Object("Lamp Room B")->GetComponent<AnimationController>()->Enabled());
    EXPECT_TRUE(Active("Fuse Box Trigger"));
    EXPECT_TRUE(Active("Dialog2 Trigger"));

    // Back in play with the fourth objective, and the line that points at the fuse box.
    RunTo(21.4);
    EXPECT_TRUE(PlayerFree());
    EXPECT_TRUE(Active("Story UI"));
    EXPECT_FALSE(Active("Cut Camera"));
    EXPECT_TRUE(Gone("After Cut"));
    EXPECT_EQ(Objective(), "QuestFourChange");
    EXPECT_EQ(State("Fuse Bubble"), "Visible");
    EXPECT_TRUE(Active("Fuse Arrow"));

    // The fuse box: the reminder near it, the close-up after the click with the player frozen.
    RunTo(22.95);
    EXPECT_TRUE(Active("Fuse Reminder"));
    RunTo(23.5);
    EXPECT_TRUE(Gone("Fuse Box Trigger"));
    EXPECT_TRUE(Gone("Fuse Reminder"));
    EXPECT_TRUE(Active("Fuse Box Open"));
    EXPECT_TRUE(Active("Hint"));
    EXPECT_FALSE(PlayerFree());
    // The switch: the lever and the mini-game's end, which gives the player back.
    RunTo(24.3);
    EXPECT_TRUE(Gone("Fuse Switch"));
    EXPECT_EQ(State("Fuse Box Open"), "FuseBox02_SwitcherIActivate");
    EXPECT_EQ(State("Fuse Mini Game"), "EndMiniGame");
    EXPECT_FALSE(PlayerFree());
    RunTo(25.7);
    EXPECT_TRUE(PlayerFree());
    EXPECT_TRUE(Active("Power Lights"));
    EXPECT_EQ(State("Secret Door"), "YellowDoorOpen");
    EXPECT_TRUE(Active("Terminal Use Trigger"));
    EXPECT_EQ(Objective(), "QuestFiveChange");

    // The terminal, used without its cutscene: lights green, gas and monster gone, the stranger's line.
    RunTo(27.45);
    EXPECT_EQ(State("Payment Terminal"), "InteractiveBlinking");
    RunTo(27.9);
    for (const char* gone : {"Terminal Use Trigger", "Card Reader", "Display Off", "Red One", "Red Two", "Red Three",
                             "Gas", "Blacky", "Optional Cut"})
        EXPECT_TRUE(Gone(gone)) << gone;
    for (const char* shown : {"Card Inside", "Display On", "Green One", "Green Two", "Green Three"})
        EXPECT_TRUE(Active(shown)) << shown;
    EXPECT_EQ(Objective(), "QuestEightChange");
    EXPECT_TRUE(PlayerFree());
    EXPECT_EQ(State("Stranger Bubble"), "Visible");
    EXPECT_TRUE(Active("Saying Face"));

    // Walking on ends the stranger's line; at the far door its use trigger arms it, and a click
    // slides it open. The exit button beside it ends the level.
    RunTo(29.9);
    EXPECT_EQ(State("Stranger Bubble"), "Fade");
    EXPECT_FALSE(Active("Saying Face"));
    EXPECT_EQ(State("Exit Door"), "InteractiveBlinking");
    RunTo(30.5);
    EXPECT_EQ(Object("Exit Door")->GetComponents<AnimationController>()[1]->CurrentState(), "YellowDoorOpen");
    EXPECT_EQ(State("Exit Door"), "InteractiveNotBlinking");
    EXPECT_TRUE(Gone("Exit Door Trigger"));
    RunTo(31.2);
    EXPECT_TRUE(Active("End Cut"));
    EXPECT_FALSE(Active("Player"));
    EXPECT_FALSE(Active("Exit Button"));

    EXPECT_EQ(content_test::ReadText(events_),
              R"({"event":"load_level","parameters":{"level_num":"StoryLevel"}})" "\n"
              R"({"event":"level_trigger","parameters":{"level_num":"StoryLevel","id":"story_cut_one"}})" "\n"
              R"({"event":"finish_level","parameters":{"level_num":"StoryLevel","complete":true}})" "\n");
    EXPECT_EQ(Complaints(), "");
}

// The valley: a torch taken in a short cut, the objective display's labels written as the player
// finds the bodies, the companion speaking until the player walks on, and the creature in the way
// kicked by a run.
TEST_F(StoryScene, TheValleyWritesItsObjectivesAsThePlayerFindsTheBodies) {
    Play("StoryValley", "story_valley_input.json");
    // A torch on a rock by the start, armed from where the player stands: taking it holds the
    // player through its short cut, which gives the controller back when it ends.
    RunTo(0.45);
    EXPECT_TRUE(Gone("Torch Take Trigger"));
    RunTo(0.8);
    EXPECT_TRUE(Gone("Torch"));
    EXPECT_TRUE(Active("Torch Cut"));
    EXPECT_FALSE(PlayerFree());
    RunTo(2.7);
    EXPECT_TRUE(PlayerFree());
    RunTo(3.6);
    EXPECT_EQ(Text("Quest Text"), "Objective (s):\n\n1. Find Fenna.");
    EXPECT_TRUE(Active("Invisible Stone"));

    // Fenna's body: the next searches, the music for the ambience, the blocker gone, her cut shown.
    RunTo(5.1);
    EXPECT_EQ(Text("Quest Text"), "Objective (s):\n\n1. Find Zub.");
    EXPECT_EQ(Text("Quest Part Two Text"), "2. Find Brolli.\n3. Find Mubo Zell.");
    EXPECT_EQ(Object("Quest Part Two Text")->GetComponent<gloam::Text>()->fontSize, 28);
    EXPECT_FALSE(Active("ST3 Theme"));
    EXPECT_TRUE(Object("Land Ambient")->GetComponent<gloam::AudioSource>()->Enabled());
    EXPECT_FALSE(Active("Invisible Stone"));
    EXPECT_TRUE(Active("Cut One"));

    // The companion arrived first and speaks while the player stands with them; walking on ends it.
    RunTo(8.8);
    EXPECT_EQ(State("Companion Head"), "Speak");
    EXPECT_EQ(State("Companion Bubble"), "Visible");
    EXPECT_TRUE(Object("Player")->GetComponent<Use>()->Enabled()) << "near the companion, Use is armed";
    RunTo(9.5);
    EXPECT_EQ(State("Companion Head"), "Silent");
    EXPECT_EQ(State("Companion Bubble"), "Fade");
    EXPECT_TRUE(Gone("Companion Dialog Trigger"));
    EXPECT_FALSE(Object("Player")->GetComponent<Use>()->Enabled());

    // Running through the creature kicks it; Shift let go inside stands it up again.
    EXPECT_EQ(State("White Wuddle"), "WhiteWuddleKicked");
    RunTo(9.7);
    EXPECT_EQ(State("White Wuddle"), "WhiteWuddleStanding");

    // Zub's body: out of the valley; the speaker's line is cancelled and the next trigger is live.
    RunTo(11.6);
    EXPECT_EQ(Text("Quest Text"), "Objective (s):\n\n1. Escape the");
    EXPECT_EQ(Text("Quest Part Two Text"), "valley.");
    EXPECT_TRUE(Active("Cut Two"));
    EXPECT_FALSE(Active("Speaker Dialog Trigger"));
    EXPECT_TRUE(Active("Spawn Mubo Trigger"));

    // Mubo: to the house, with the chapter's end ahead.
    RunTo(13.6);
    EXPECT_EQ(Text("Quest Text"), "Objective (s):\n\n1. Get to the");
    EXPECT_EQ(Text("Quest Part Two Text"), "Wuddlings' house.");
    EXPECT_TRUE(Active("Cut Three"));
    EXPECT_TRUE(Active("End Chapter One"));
    EXPECT_EQ(content_test::ReadText(events_), R"({"event":"load_level","parameters":{"level_num":"StoryValley"}})" "\n");
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace story_level_test
