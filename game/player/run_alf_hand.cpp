#include "game/player/run_alf_hand.h"

#include <algorithm>

#include "engine/animation/animation_controller.h"
#include "game/player/movement_keys.h"

namespace {

constexpr const char* kRunning = "AlfHandRun";
constexpr const char* kResting = "ArmFlashLightDLC";

bool RunReleased() {
    using namespace MovementKeys;
    return Released(Key::LeftShift) || std::ranges::any_of(kDirections, Released);
}

}  // namespace

void RunAlfHand::Describe(gloam::Schema& s) {
    s.Field("RunHandMovementS", RunHandMovementS);
    s.Field("PauseMenu", PauseMenu);
    s.ReachesState(kRunning, RunHandMovementS);
    s.ReachesState(kResting, RunHandMovementS);
}

// A release in the same frame as a run still held wins: the arm comes back and the button shows.
void RunAlfHand::OnFrame() {
    if (std::ranges::any_of(MovementKeys::kDirections, MovementKeys::RunningWith)) Show(kRunning, false);
    if (RunReleased()) Show(kResting, true);
}

void RunAlfHand::Show(const char* state, bool pauseButton) {
    if (gloam::AnimationController* hand = RunHandMovementS.Get()) hand->Play(state);
    if (gloam::SceneObject* button = PauseMenu.Get()) button->SetActive(pauseButton);
}
