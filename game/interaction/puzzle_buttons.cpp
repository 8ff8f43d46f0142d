/*
 * Handles presses on the flashlight, the fuse box with its inner switch, and the payment terminal.
 * For the three PressedUse classes a press first runs Press, which stops the highlight and
 * destroys the trigger volume. After the delay the disarm method is called by name; it takes the
 * player out of play where a close-up follows, shows the next content and removes the button. The
 * inner switch is a plain component that acts at once and turns the camera parts back on. Scene
 * references that are absent are skipped.
 */
#include "game/interaction/puzzle_buttons.h"

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/first_person_controller.h"
#include "game/framework/scene_switches.h"
#include "game/interaction/use_triggers.h"
#include "game/player/cut_switches.h"

using CorvaneFramework::ComponentOfTagged;
using CorvaneFramework::DestroyIfAny;
using CorvaneFramework::PlayIfAny;
using CorvaneFramework::SetActiveIfAny;
using CorvaneFramework::SetEnabledIfAny;

namespace {

constexpr const char* kPlayerTag = "Player";
constexpr const char* kCheatTag = "CheatController";
constexpr const char* kCutsceneCheat = "CheatGameMode_3";
constexpr const char* kBodyFrozen = "FPSAnimationControllerDisabled";
constexpr const char* kSwitchOn = "FuseBox02_SwitcherIActivate";
constexpr const char* kEndMiniGame = "EndMiniGame";

template <class T>
T* On(gloam::SceneObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}

// The camera object's own animation (its wiggle) and sound, off during a close-up, on after it.
void SetCameraLive(gloam::SceneObject* playerCamera, bool live) {
    // A null camera gives null components from On, so neither call has anything to switch. The two
    // parts are looked up separately, and a camera with only one of them still has that one
    // switched.
    SetEnabledIfAny(On<gloam::AnimationController>(playerCamera), live);
    SetEnabledIfAny(On<gloam::AudioSource>(playerCamera), live);
}

// A field that already points at something wins. With both empty it stays empty, and the later
// IfAny calls skip that part.
void FillFromTwin(gloam::Ref<gloam::AnimationController>& field, const gloam::Ref<gloam::AnimationController>& twin) {
    if (!field) field = twin;
}

// The same rule for cameras, which are held as objects because SetCameraLive needs two components
// from them.
void FillFromTwin(gloam::Ref<gloam::SceneObject>& field, const gloam::Ref<gloam::SceneObject>& twin) {
    if (!field) field = twin;
}

}  // namespace

void FreezeForCloseUp(gloam::AnimationController* playerModel, gloam::SceneObject* playerCamera) {
    // The trigger volume has to be gone by now: one still holding the player would turn the
    // gesture back on in its next physics step.
    SetPlayerUse(false);
    SetEnabledIfAny(ComponentOfTagged<gloam::FirstPersonController>(kPlayerTag), false);
    PlayIfAny(playerModel, kBodyFrozen);
    SetCameraLive(playerCamera, false);
}

// The cheat modes are scene components of their own subsystem; this one is reached by its
// registered name only, so that this file does not depend on them.
void EnableCutsceneCheat() {
    gloam::SceneObject* controller = gloam::SceneObject::FindWithTag(kCheatTag);
    if (!controller) return;
    // The loop does not stop at the first match, so several components with this type name would
    // all be enabled.
    for (const auto& component : controller->Components())
        if (component->TypeName() == kCutsceneCheat) component->SetEnabled(true);
}

void CutFlashLight_Button::Describe(gloam::Schema& s) {
    s.Field("FlashLightTakeTrigger", FlashLightTakeTrigger);
    s.Field("PlayerModel", PlayerModel);
    s.Field("PlayerCamera", PlayerCamera);
    s.Field("CutFlashLightTake", CutFlashLightTake);
    s.Field("TakeDisabledTime", TakeDisabledTime);
    // Binds the method to the name given in the constructor, the same string that PressedUse
    // passes to CallLater, so the scheduled call finds it.
    DescribeDisarm(s, &CutFlashLight_Button::TakeDisabled);
    s.ReachesState(UseTrigger::kNotBlinking);
    s.ReachesState(kBodyFrozen, PlayerModel);
    s.ReachesTag(kPlayerTag);
}

void CutFlashLight_Button::Press() {
    PlayIfAny(Owner().GetComponent<gloam::AnimationController>(), UseTrigger::kNotBlinking);
    DestroyIfAny(FlashLightTakeTrigger.Get());
}

// Reached by name TakeDisabledTime seconds after the press. Freezing comes first, so the cutscene
// is shown with the controller and the camera's sound already off.
void CutFlashLight_Button::TakeDisabled() {
    FreezeForCloseUp(PlayerModel.Get(), PlayerCamera.Get());
    SetActiveIfAny(CutFlashLightTake.Get(), true);
    EnableCutsceneCheat();
    // Takes the whole flashlight out of the level, together with this component and the repeat
    // calls still pending on it.
    gloam::Destroy(Owner());
}

void MiniGameFuseBox_Button::Describe(gloam::Schema& s) {
    s.Field("FuseBoxTrigger", FuseBoxTrigger);
    s.Field("PlayerModel", PlayerModel);
    s.Field("PlayerCamera", PlayerCamera);
    s.Field("PlayerModelFlashLight", PlayerModelFlashLight);
    s.Field("PlayerFlashLightCamera", PlayerFlashLightCamera);
    s.Field("FuseBox", FuseBox);
    s.Field("PlayerInteractiveReminder", PlayerInteractiveReminder);
    s.Field("MiniGameFuseBox", MiniGameFuseBox);
    s.Field("UseDisabledTime", UseDisabledTime);
    DescribeDisarm(s, &MiniGameFuseBox_Button::UseDisabled);
    s.ReachesState(UseTrigger::kNotBlinking);
    s.ReachesState(kBodyFrozen, PlayerModel);
    // Both variants are declared because only a press settles which of them PlayerModel ends up
    // holding.
    s.ReachesState(kBodyFrozen, PlayerModelFlashLight);
    s.ReachesTag(kPlayerTag);
}

// The twins are filled before the enabled test, so even a press on a disarmed fuse box settles
// which player variant the scene has.
void MiniGameFuseBox_Button::OnPointerPress() {
    FillFromTwin(PlayerModel, PlayerModelFlashLight);
    FillFromTwin(PlayerCamera, PlayerFlashLightCamera);
    // The base class makes the enabled test, runs Press and schedules UseDisabled, which later
    // reads the two fields filled above.
    PressedUse::OnPointerPress();
}

void MiniGameFuseBox_Button::Press() {
    PlayIfAny(Owner().GetComponent<gloam::AnimationController>(), UseTrigger::kNotBlinking);
    // Enabled at the press, ahead of the delayed UseDisabled. That method removes only the button,
    // so this component stays on the fuse box.
    SetEnabledIfAny(Owner().GetComponent<RunHandOffAfterUse>(), true);
    DestroyIfAny(FuseBoxTrigger.Get());
}

void MiniGameFuseBox_Button::UseDisabled() {
    FreezeForCloseUp(PlayerModel.Get(), PlayerCamera.Get());
    SetActiveIfAny(FuseBox.Get(), true);
    // Destroyed and not just hidden, so a later activation cannot bring it back.
    DestroyIfAny(PlayerInteractiveReminder.Get());
    SetActiveIfAny(MiniGameFuseBox.Get(), true);
    // Only the button component goes. The fuse box object stays in the level, and its trigger was
    // already destroyed by Press.
    gloam::Destroy(*this);
}

void MiniGameFuseBox_ButtonTwo::Describe(gloam::Schema& s) {
    s.Field("PlayerCamera", PlayerCamera);
    s.Field("PlayerFlashLightCamera", PlayerFlashLightCamera);
    s.Field("FuseBox", FuseBox);
    s.Field("MiniGameFuseBox", MiniGameFuseBox);
    s.ReachesState(kSwitchOn, FuseBox);
    s.ReachesState(kEndMiniGame, MiniGameFuseBox);
}

// Acts with no enabled test and no delay. The camera is filled from its twin here too, because
// this component holds its own references and shares none with MiniGameFuseBox_Button.
void MiniGameFuseBox_ButtonTwo::OnPointerPress() {
    FillFromTwin(PlayerCamera, PlayerFlashLightCamera);
    PlayIfAny(FuseBox.Get(), kSwitchOn);
    PlayIfAny(MiniGameFuseBox.Get(), kEndMiniGame);
    // Undoes only the camera part of FreezeForCloseUp; the Use gesture and the first-person
    // controller are left off.
    SetCameraLive(PlayerCamera.Get(), true);
    gloam::Destroy(Owner());
}

void PosTerminal_Button::Describe(gloam::Schema& s) {
    s.Field("PosTerminalInteractive", PosTerminalInteractive);
    s.Field("PosTerminalUseTrigger", PosTerminalUseTrigger);
    s.Field("PlayerModel", PlayerModel);
    s.Field("PlayerCamera", PlayerCamera);
    s.Field("CardInside", CardInside);
    s.Field("PosTerminalDisplayOn", PosTerminalDisplayOn);
    s.Field("PosTerminalDisplayOff", PosTerminalDisplayOff);
    s.Field("LightTrafficOneGreen", LightTrafficOneGreen);
    s.Field("LightTrafficTwoGreen", LightTrafficTwoGreen);
    s.Field("LightTrafficThreeGreen", LightTrafficThreeGreen);
    s.Field("LightTrafficOne", LightTrafficOne);
    s.Field("LightTrafficTwo", LightTrafficTwo);
    s.Field("LightTrafficThree", LightTrafficThree);
    s.Field("Gas", Gas);
    s.Field("Blacky", Blacky);
    s.Field("CutSixOptional", CutSixOptional);
    s.Field("Player", Player);
    s.Field("Dialog11_Trigger", Dialog11_Trigger);
    s.Field("QuestEightChanger", QuestEightChanger);
    s.Field("TakeDisabledTime", TakeDisabledTime);
    DescribeDisarm(s, &PosTerminal_Button::TakeDisabled);
    s.ReachesState(UseTrigger::kNotBlinking, PosTerminalInteractive);
    s.ReachesState(kBodyFrozen, PlayerModel);
    s.ReachesTag(kPlayerTag);
}

// The highlight is reached through a field and not through Owner(), as it may sit on a different
// object from the button.
void PosTerminal_Button::Press() {
    PlayIfAny(PosTerminalInteractive.Get(), UseTrigger::kNotBlinking);
    DestroyIfAny(PosTerminalUseTrigger.Get());
}

void PosTerminal_Button::TakeDisabled() {
    // Needed for the branch that does not freeze: with Player empty, this is the only step that
    // turns the Use gesture off. The other branch repeats it through FreezeForCloseUp.
    SetPlayerUse(false);
    SetActiveIfAny(CardInside.Get(), true);
    SetActiveIfAny(PosTerminalDisplayOn.Get(), true);
    DestroyIfAny(PosTerminalDisplayOff.Get());
    for (const auto* green : {&LightTrafficOneGreen, &LightTrafficTwoGreen, &LightTrafficThreeGreen})
        SetActiveIfAny(green->Get(), true);
    // These are destroyed while the green ones are only activated, so the change is one-way: of
    // six light objects, three remain.
    for (const auto* red : {&LightTrafficOne, &LightTrafficTwo, &LightTrafficThree}) DestroyIfAny(red->Get());
    DestroyIfAny(Gas.Get());
    DestroyIfAny(Blacky.Get());
    // Player is tested but never dereferenced. Without it the cutscene object is destroyed, so it
    // cannot start later, and the dialog and objective appear. With it those two are left as they
    // are.
    if (!Player) {
        DestroyIfAny(CutSixOptional.Get());
        SetActiveIfAny(Dialog11_Trigger.Get(), true);
        SetActiveIfAny(QuestEightChanger.Get(), true);
    } else {
        // PlayerModel is an object here and not a controller, so the controller is looked up. A
        // model without one gives null, and the body animation is skipped.
        FreezeForCloseUp(On<gloam::AnimationController>(PlayerModel.Get()), PlayerCamera.Get());
        SetActiveIfAny(CutSixOptional.Get(), true);
        EnableCutsceneCheat();
    }
    gloam::Destroy(Owner());
}
