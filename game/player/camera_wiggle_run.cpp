#include "game/player/camera_wiggle_run.h"

#include "engine/animation/animation_controller.h"
#include "engine/render/camera.h"
#include "game/player/movement_keys.h"

void CameraWiggleRun::Describe(gloam::Schema& s) {
    s.Field("CameraObject", CameraObject);
    s.Field("PauseMenu", PauseMenu);
}

// The turns are checked last, so a change of running direction starts the wiggle again after the
// released key stopped it. The depth-of-field effect is only ever switched off here.
void CameraWiggleRun::OnFrame() {
    using namespace MovementKeys;
    for (Key key : kDirections)
        if (RunningWith(key)) StartWiggle();
    if (Released(Key::LeftShift)) StopWiggle();
    for (Key key : kDirections)
        if (Released(key)) StopWiggle();
    for (const auto& turn : kTurns)
        if (Turned(turn)) StartWiggle();
}

// A missing camera object leaves out the wiggle and the focus effect. A missing pause button is left
// out too: a death that takes the player's controls away destroys it, and the keys released while the
// death scene plays still reach this component.
void CameraWiggleRun::StartWiggle() {
    if (auto* wiggle = CameraComponent<gloam::AnimationController>()) wiggle->SetEnabled(true);
    if (gloam::SceneObject* pause = PauseMenu.Get()) pause->SetActive(false);
}

void CameraWiggleRun::StopWiggle() {
    if (auto* wiggle = CameraComponent<gloam::AnimationController>()) wiggle->SetEnabled(false);
    if (auto* focus = CameraComponent<gloam::DepthOfField>()) focus->SetEnabled(false);
    if (gloam::SceneObject* pause = PauseMenu.Get()) pause->SetActive(true);
}
