#include "game/player/run_alf_hand.h"

#include "engine/animation/animation_controller.h"
#include "engine/input/input.h"

namespace {

using gloam::Key;

constexpr Key kDirections[] = {Key::W, Key::A, Key::S, Key::D};
constexpr Key kRunReleases[] = {Key::LeftShift, Key::W, Key::A, Key::S, Key::D};

}  // namespace

void RunAlfHand::Describe(gloam::Schema& s) {
    s.Field("RunHandMovementS", RunHandMovementS);
    s.Field("PauseMenu", PauseMenu);
    s.ReachesState("AlfHandRun", RunHandMovementS);
    s.ReachesState("ArmFlashLightDLC", RunHandMovementS);
}

void RunAlfHand::OnFrame() {
    for (Key key : kDirections)
        if (gloam::Input::GetKey(key) && gloam::Input::GetKey(Key::LeftShift)) Show("AlfHandRun", false);
    for (Key key : kRunReleases)
        if (gloam::Input::GetKeyUp(key)) Show("ArmFlashLightDLC", true);
}

void RunAlfHand::Show(const char* state, bool pauseButton) {
    if (gloam::AnimationController* hand = RunHandMovementS.Get()) hand->Play(state);
    if (gloam::SceneObject* button = PauseMenu.Get()) button->SetActive(pauseButton);
}
