/*
 * Brings scene objects straight to the state they should have after earlier events. One component
 * switches the tagged player's controller on at start; the others do their work in Act, playing a
 * fixed state on each animation controller or enabling one. Describe declares the tag and the
 * states reached, and the constants below are shared with the code that uses them, so the two
 * cannot drift apart.
 */
#include "game/interaction/final_state_setters.h"

#include "engine/animation/animation_controller.h"
#include "engine/core/world.h"
#include "engine/physics/first_person_controller.h"

using CorvaneFramework::ComponentOfTagged;
using CorvaneFramework::PlayIfAny;
using CorvaneFramework::SetEnabledIfAny;

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kSwitchOn = "FuseBox02_SwitcherIActivate";
constexpr const char* kLeverOn = "PanelSwitcher03_ON";
constexpr const char* kDoorOpen = "YellowDoorOpen";
}  // namespace

void PlayerFlashLightAfterCutSix::Describe(gloam::Schema& s) { s.ReachesTag(kPlayerTag); }

void PlayerFlashLightAfterCutSix::OnStart() {
    SetEnabledIfAny(ComponentOfTagged<gloam::FirstPersonController>(kPlayerTag), true);
    gloam::Destroy(*this);
}

void ChapterOneFiveAnimatorController::Describe(gloam::Schema& s) {
    s.Field("FuseBox", FuseBox);
    s.Field("LeverSwitch", LeverSwitch);
    s.Field("LeverSwitchCompanion", LeverSwitchCompanion);
    s.Field("SecretDoor", SecretDoor);
    s.ReachesState(kSwitchOn, FuseBox);
    s.ReachesState(kLeverOn, LeverSwitch);
    // The companion lever is sent to the same state as the main one, so its controller needs a
    // state of that name too.
    s.ReachesState(kLeverOn, LeverSwitchCompanion);
    s.ReachesState(kDoorOpen, SecretDoor);
}

void ChapterOneFiveAnimatorController::Act() {
    PlayIfAny(FuseBox.Get(), kSwitchOn);
    PlayIfAny(LeverSwitch.Get(), kLeverOn);
    PlayIfAny(LeverSwitchCompanion.Get(), kLeverOn);
    PlayIfAny(SecretDoor.Get(), kDoorOpen);
}

void EnergyDisable::Describe(gloam::Schema& s) { s.Field("EnergyDisabled", EnergyDisabled); }

// The controller is switched on here, whatever the field's name suggests.
void EnergyDisable::Act() { SetEnabledIfAny(EnergyDisabled.Get(), true); }
