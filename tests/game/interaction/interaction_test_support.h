#pragma once

// A small level for the interaction tests: a floor, a camera tagged "MainCamera" above the origin
// looking down +Z with the pointer in the middle of the screen, so that a press lands on whatever
// stands straight ahead at kAhead, and the player (tag "Player": a character controller, its legs,
// its Use gesture, a body controller, a camera object with its own animation and sound, a hand tagged
// "Hand"), standing outside every volume until a test walks it in.

#include <string>

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/first_person_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"
#include "game/player/use.h"
#include "tests/game/game_test_support.h"

namespace game_test {

// Every state the interactables play, so one controller serves every highlight, door and bubble.
inline constexpr const char* kPropsController = R"({"defaultState": "Idle", "states": {
    "Idle": {"length": 10}, "InteractiveBlinking": {"length": 10}, "InteractiveNotBlinking": {"length": 10},
    "FlashLightInteractiveBlinking": {"length": 10}, "FlashLightInteractiveNotBlinking": {"length": 10},
    "YellowDoorOpen": {"length": 10}, "MCDoor02_Open": {"length": 10}, "Visible": {"length": 10},
    "Fade": {"length": 10}, "FPSAnimationControllerDisabled": {"length": 10},
    "FuseBox02_SwitcherIActivate": {"length": 10}, "EndMiniGame": {"length": 10},
    "PanelSwitcher03_ON": {"length": 10}}})";

class InteractionTest : public GameTest {
protected:
    static constexpr gloam::Vec3 kAhead{0, 1, 5};      ///< where the pointer presses
    static constexpr gloam::Vec3 kInside{1.5f, 1, 5};  ///< inside a volume around kAhead, off the pointer's ray
    static constexpr gloam::Vec3 kOutside{12, 1, 5};
    static constexpr gloam::Vec2 kScreenCentre{640, 360};

    InteractionTest() {
        content.Write("controllers/Props.json", kPropsController);
        Build();
    }
    ~InteractionTest() override { gloam::Time::SetTimeScale(1.0f); }

    // A fresh level, for tables whose cases must not see each other.
    void Build() {
        runtime.reset();
        Start();
        gloam::Time::SetTimeScale(1.0f);
        auto& floor = Object("Floor").AddComponent<gloam::BoxCollider>();
        floor.size = {60, 1, 60};
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        Object("Camera", true, "MainCamera").GetTransform().SetPosition({0, kAhead.y, 0});

        player = &Object("Player", true, "Player");
        player->GetTransform().SetPosition(kOutside);
        player->AddComponent<gloam::CharacterController>();
        legs = &player->AddComponent<gloam::FirstPersonController>();
        hand = &Object("Hand", true, "Hand");
        handAnimation = &Controller(*hand);
        use = &player->AddComponent<Use>();
        use->Hand = *hand;
        use->SetEnabled(false);
        body = &Controller(Object("Body"));
        playerCamera = &Object("PlayerCamera");
        cameraAnimation = &Controller(*playerCamera);
        cameraSound = &playerCamera->AddComponent<gloam::AudioSource>();
        cameraSound->playOnAwake = false;

        runtime->GetInput().FeedPointerMove(kScreenCentre);
        Frame();
    }

    gloam::SceneObject& Object(const std::string& name, bool active = true, const char* tag = nullptr,
                               gloam::SceneObject* parent = nullptr) {
        gloam::SceneObject& o = World().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        if (tag) o.SetTag(tag);
        o.SetActive(active);
        return o;
    }
    gloam::AnimationController& Controller(gloam::SceneObject& o) {
        auto& c = o.AddComponent<gloam::AnimationController>();
        c.controller = &static_cast<gloam::AnimationControllerAsset&>(runtime->GetContent().LoadAsset("Props"));
        // Restarted, so that it starts in the default state of the controller just given.
        c.SetEnabled(false);
        c.SetEnabled(true);
        return c;
    }
    // A pressable object straight ahead carrying the use component T, disabled as in every scene.
    template <class T>
    T& Interactable(const std::string& name, gloam::Vec3 at = kAhead) {
        gloam::SceneObject& o = Object(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<gloam::BoxCollider>().size = {1, 1, 0.2f};
        T& component = o.AddComponent<T>();
        component.SetEnabled(false);
        return component;
    }
    // A trigger volume around kAhead with the trigger T. The test's camera stays outside it, where a
    // ray would stop at it, so it goes on "Ignore Raycast" to let presses through to the interactable
    // (in a level the player's camera is inside the volume, which a ray passes from within).
    template <class T>
    T& Volume(const std::string& name = "Trigger") {
        gloam::SceneObject& o = Object(name);
        o.GetTransform().SetPosition(kAhead);
        o.SetLayer(gloam::kIgnoreRaycastLayer);
        auto& box = o.AddComponent<gloam::BoxCollider>();
        box.size = {5, 4, 5};
        box.isTrigger = true;
        return o.AddComponent<T>();
    }

    void Frame(int frames = 1) { Step(frames); }
    // The frame of the enter report and the frame of the first stay.
    void WalkIn() {
        player->GetTransform().SetPosition(kInside);
        Frame(2);
    }
    void WalkOut() {
        player->GetTransform().SetPosition(kOutside);
        Frame();
    }
    // A press and a release over what stands straight ahead, a frame each.
    void Press() {
        runtime->GetInput().FeedPointerButton(true);
        Frame();
        runtime->GetInput().FeedPointerButton(false);
        Frame();
    }

    gloam::SceneObject* player = nullptr;
    gloam::FirstPersonController* legs = nullptr;
    Use* use = nullptr;
    gloam::SceneObject* hand = nullptr;
    gloam::AnimationController* handAnimation = nullptr;
    gloam::AnimationController* body = nullptr;  ///< the player's body controller (PlayerModel)
    gloam::SceneObject* playerCamera = nullptr;
    gloam::AnimationController* cameraAnimation = nullptr;
    gloam::AudioSource* cameraSound = nullptr;
};

}  // namespace game_test
