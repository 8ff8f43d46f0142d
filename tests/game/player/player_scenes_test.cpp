// The player's two test rooms played with their scripted walks, as `gloam run` plays them: the state
// of the player's equipment and health is checked at points of the walk, and the whole walk logs
// no warning or error (a missing reference, clip or state would).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/first_person_controller.h"
#include "engine/render/light.h"
#include "engine/runtime/input_script.h"
#include "engine/runtime/runtime.h"
#include "game/player/battery_pickup.h"
#include "game/player/flash_light.h"
#include "game/player/key_toggles.h"
#include "game/player/player_camera.h"
#include "game/player/player_health.h"
#include "tests/engine/assets/content_test_support.h"
#include "tests/game/scripted_scene.h"

namespace player_scenes_test {
namespace {


class ScriptedRoom : public scripted_scene::ScriptedScene {
protected:
    ScriptedRoom() : ScriptedScene("player-scenes") {}

    gloam::SceneObject& Player() {
        gloam::SceneObject* player = World().FindWithTag("Player");
        if (!player) throw std::runtime_error("no player");
        return *player;
    }
    PlayerHealth& Health() { return *Player().GetComponent<PlayerHealth>(); }
    PlayerCamera& Device() { return *World().FindWithTag("NVD")->GetComponent<PlayerCamera>(); }
    gloam::Light& Beam() { return *World().FindWithTag("FlashLight")->GetComponent<gloam::Light>(); }
    gloam::Transform& Camera() { return World().FindWithTag("MainCamera")->GetTransform(); }
    // The walk through the door gap to the crate and the look up and down again, shared by both rooms.
    void WalkToTheCrateAndLookUp() {
        gloam::SceneObject& camera = *World().FindWithTag("MainCamera");
        gloam::SceneObject& pause = *World().Find("Player/Player UI/Pause Button");
        // Running from 1 s to 2 s: the camera wiggles, the hand runs and the pause button hides.
        RunTo(1.5);
        EXPECT_TRUE(camera.GetComponent<gloam::AnimationController>()->Enabled());
        EXPECT_EQ(World().FindWithTag("Hand")->GetComponent<gloam::AnimationController>()->CurrentState(), "HandRun");
        EXPECT_FALSE(pause.ActiveSelf());
        // Shift let go while walking on: the breath and its overlay, the wiggle over, the button back.
        RunTo(2.2);
        EXPECT_FALSE(camera.GetComponent<gloam::AnimationController>()->Enabled());
        EXPECT_EQ(World().FindWithTag("Hand")->GetComponent<gloam::AnimationController>()->CurrentState(), "HandIdle");
        EXPECT_TRUE(camera.GetComponent<gloam::AudioSource>()->IsPlaying());
        EXPECT_EQ(World().Find("Player/Player UI/Breath Overlay")->GetComponent<gloam::AnimationController>()->CurrentState(),
                  "PlayerBreathAfterRunning");
        EXPECT_TRUE(pause.ActiveSelf());
        RunTo(4.2);
        EXPECT_GT(Player().GetTransform().Position().z, 7.5f) << "through the gap in the wall, up to the crate";
        EXPECT_GT(Camera().Forward().y, 0.4f) << "looking up";
        RunTo(4.9);
        EXPECT_NEAR(Camera().Forward().y, 0.0f, 1e-3f) << "level again";
    }

    // Two blows of 50 kill; the scene reloads `respawnDelay` later with a fresh player.
    void DieAndReload(double firstBlow) {
        RunTo(firstBlow + 0.3);
        EXPECT_FLOAT_EQ(Health().health, 50.0f);
        RunTo(firstBlow + 0.8);
        const std::uint64_t dead = Player().InstanceId();
        EXPECT_EQ(Health().health, 0.0f);
        EXPECT_EQ(Player().Layer(), PlayerHealth::kDeadLayer);
        RunTo(firstBlow + 0.5 + 2.8);
        EXPECT_EQ(Player().InstanceId(), dead) << "the reload waits its delay";
        RunTo(firstBlow + 0.5 + 3.3);
        EXPECT_NE(Player().InstanceId(), dead) << "the scene reloaded";
        EXPECT_EQ(Health().health, 100.0f);
        EXPECT_NE(Player().Layer(), PlayerHealth::kDeadLayer);
    }
};

TEST_F(ScriptedRoom, TheNightVisionRoomDrainsReloadsTakesTheBatteryAndDies) {
    Play("PlayerRoomNVD", "player_room_nvd_input.json");
    WalkToTheCrateAndLookUp();
    EXPECT_FALSE(Device().cam);

    // Raised at 5 s with night vision: one segment of BatteryTimer / 10 = 6 s drains, no more.
    RunTo(10.9);
    EXPECT_TRUE(Device().cam && Device().night);
    EXPECT_EQ(Device().i, 3);
    RunTo(11.2);
    EXPECT_EQ(Device().i, 2);
    EXPECT_EQ(Device().Battery, 1.0f);

    // The reload at 11.5 s spends the spare battery for a full charge.
    RunTo(11.7);
    EXPECT_EQ(Device().i, 3);
    EXPECT_EQ(Device().Battery, 0.0f);

    // Pointed at from the crate, the battery is near enough; F at 12.5 s takes it.
    RunTo(12.45);
    ASSERT_NE(World().Find("Battery"), nullptr);
    EXPECT_TRUE(World().Find("Battery")->GetComponent<BatteryHand>()->cursorenter);
    RunTo(12.8);
    EXPECT_EQ(World().Find("Battery"), nullptr);
    EXPECT_EQ(Device().Battery, 1.0f);

    // The reload did not restart the segment: the next one ends 6 s after the first.
    RunTo(17.4);
    EXPECT_EQ(Device().i, 2);
    RunTo(17.7);
    EXPECT_FALSE(Device().cam);

    DieAndReload(18.0);
    EXPECT_EQ(Device().Battery, 1.0f);
    EXPECT_EQ(Device().i, 3);
    EXPECT_NE(World().Find("Battery"), nullptr) << "the level starts over";
    EXPECT_EQ(Complaints(), "");
}

TEST_F(ScriptedRoom, TheFlashlightRoomSwitchesTheLightOncePerPressAndDies) {
    Play("PlayerRoom", "player_room_input.json");
    WalkToTheCrateAndLookUp();
    EXPECT_TRUE(Beam().Enabled());

    // The on-screen button is held from 5 s to 5.5 s, many physics steps: the light switches once.
    RunTo(5.45);
    EXPECT_FALSE(Beam().Enabled());
    EXPECT_FLOAT_EQ(Beam().intensity, 0.5f);
    EXPECT_TRUE(World().FindWithTag("FlashLight")->GetComponent<FlashLight>()->statusChanged);
    RunTo(6.3);
    EXPECT_FALSE(Beam().Enabled());
    EXPECT_TRUE(World().Find("Player/Main Camera/Hand/Hand Lamp")->GetComponent<gloam::Light>()->Enabled()) << "Q";
    // Pressed again at 6.5 s: back on.
    RunTo(6.8);
    EXPECT_TRUE(Beam().Enabled());
    EXPECT_FLOAT_EQ(Beam().intensity, 2.05f);

    DieAndReload(8.0);
    EXPECT_TRUE(Beam().Enabled());
    EXPECT_EQ(Complaints(), "");
}

// Each template carries the pause pollers of its variant: at a time scale of 0 the components that
// read keys and buttons are off, and at 1 they are on again; the raised device holds its charge.
TEST_F(ScriptedRoom, EachTemplateFreezesItsOwnComponentsWhilePaused) {
    struct Case {
        const char* scene;
        std::vector<std::pair<const char*, const char*>> frozen;  ///< tag, component type
    };
    const Case cases[] = {
        {"PlayerRoom", {{"MainCamera", "PlayerRunSound"}, {"FlashLight", "FlashLight"}, {"Hand", "RunHand"}}},
        {"PlayerRoomNVD", {{"MainCamera", "PlayerRunSound"}, {"NVD", "PlayerCamera"}, {"NVD", "CameraSound"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Play(c.scene, "");
        const auto live = [&] {
            std::string states;
            for (const auto& [tag, type] : c.frozen)
                for (const auto& component : World().FindWithTag(tag)->Components())
                    if (component->TypeName() == type) states += component->Enabled() ? '1' : '0';
            return states;
        };
        runtime_->GetInput().FeedTouchButton("NVD");
        RunTo(1.0);
        EXPECT_EQ(live(), "111");
        gloam::Time::SetTimeScale(0.0f);
        runtime_->Frame(scripted_scene::kDt);
        EXPECT_EQ(live(), "000");
        if (World().FindWithTag("NVD")) {
            const float left = Device().BatteryTimerDown;
            EXPECT_TRUE(Device().cam);
            EXPECT_LT(left, 60.0f) << "raised and draining before the pause";
            for (int i = 0; i < 20; ++i) runtime_->Frame(scripted_scene::kDt);
            EXPECT_EQ(Device().BatteryTimerDown, left);
        }
        gloam::Time::SetTimeScale(1.0f);
        runtime_->Frame(scripted_scene::kDt);
        EXPECT_EQ(live(), "111");
        EXPECT_EQ(Complaints(), "");
    }
}

// The cut room: a director's tracks switch on the cut switches one after another, taking the player
// out, showing the cut through its own camera, and bringing the player back with the next objective.
TEST_F(ScriptedRoom, TheCutRoomTakesThePlayerOutAndBringsItBackWithTheNextObjective) {
    Play("PlayerCutscene", "player_cutscene_input.json");
    const auto state = [&](const char* path) {
        return World().Find(path)->GetComponent<gloam::AnimationController>()->CurrentState();
    };
    RunTo(0.1);
    // Finding sees active objects only, so what the cut hides is held by handle from the start.
    gloam::SceneObject& objective = *World().Find("Room UI/Objective");
    gloam::SceneObject& armPause = *World().Find("Room UI/Arm Pause Button");
    gloam::AnimationController& hand = *World().FindWithTag("Hand")->GetComponent<gloam::AnimationController>();

    // The companion's arm runs with W and Shift and hides its pause button; letting go shows it again.
    RunTo(0.4);
    EXPECT_EQ(state("Companion Arm"), "AlfHandRun");
    EXPECT_FALSE(armPause.ActiveSelf());
    RunTo(0.7);
    EXPECT_EQ(state("Companion Arm"), "ArmFlashLightDLC");
    EXPECT_TRUE(armPause.ActiveSelf());
    RunTo(0.9);
    EXPECT_FALSE(hand.Enabled()) << "the hand's controller is switched off before the cut";

    // In the cut: the player and its objective are gone, the cut camera shows, the head speaks, the fan
    // turns, and the mouse tilts the cut camera up within its cone.
    RunTo(2.2);
    ASSERT_NE(World().Find("Cut Camera"), nullptr);
    gloam::SceneObject& cutCamera = *World().Find("Cut Camera");
    gloam::SceneObject& cutLamp = *World().Find("Cut Camera/Cut Lamp");
    EXPECT_EQ(World().FindWithTag("Player"), nullptr);
    EXPECT_FALSE(objective.ActiveSelf());
    EXPECT_TRUE(cutCamera.ActiveSelf());
    EXPECT_EQ(state("Companion Head"), "Speak");
    EXPECT_TRUE(World().Find("Ceiling Fan")->GetComponent<gloam::AnimationController>()->Enabled());
    const gloam::Vec3 look = cutCamera.GetTransform().Forward();
    EXPECT_GT(look.y, 0.05f);
    EXPECT_LE(std::asin(look.y) * 57.29578f, 20.5f);
    EXPECT_FLOAT_EQ(gloam::Time::TimeScale(), 1.0f);
    // A click in the cut switches its lamp off.
    RunTo(3.2);
    EXPECT_FALSE(cutLamp.ActiveSelf());
    EXPECT_EQ(state("Companion Head"), "Silent");

    // Back: the player walks again, the next objective shows, and without a flashlight object the
    // flashlight hint shows with it; the cut camera is hidden and the after-cut object is gone.
    RunTo(4.5);
    ASSERT_NE(World().FindWithTag("Player"), nullptr);
    EXPECT_TRUE(Player().GetComponent<gloam::FirstPersonController>()->Enabled());
    EXPECT_TRUE(objective.ActiveSelf());
    EXPECT_TRUE(World().Find("Room UI/Next Objective")->ActiveSelf());
    EXPECT_TRUE(World().Find("Room UI/Light Hint")->ActiveSelf());
    EXPECT_FALSE(cutCamera.ActiveSelf());
    EXPECT_EQ(World().Find("After Cut"), nullptr);
    EXPECT_TRUE(hand.Enabled());
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace player_scenes_test
