/*
 * Polls the movement keys each frame and plays the run or idle state on one controller.
 */
#include "game/player/run_hand.h"

#include <algorithm>

#include "game/player/movement_keys.h"

namespace {
constexpr const char* kHandRun = "HandRun";
constexpr const char* kHandIdle = "HandIdle";
}  // namespace

void RunHand::Describe(gloam::Schema& s) {
    s.Field("RunHandMovementS", RunHandMovementS);
    s.ReachesState(kHandRun, RunHandMovementS);
    s.ReachesState(kHandIdle, RunHandMovementS);
}

void RunHand::OnFrame() {
    using namespace MovementKeys;
    if (std::ranges::any_of(kDirections, RunningWith)) RunHandMovementS->Play(kHandRun);
    // Both idle checks follow the run check, so a release ends the frame on idle even if another
    // direction still runs.
    if (Released(Key::LeftShift)) RunHandMovementS->Play(kHandIdle);
    if (std::ranges::any_of(kDirections, Released)) RunHandMovementS->Play(kHandIdle);
}
