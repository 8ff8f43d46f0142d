#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace gloam {
class AnimationController;
}

// The running hand of the companion-arm variant, on the object tagged "Hand": running (a direction
// key held with left Shift) plays "AlfHandRun" and hides the pause button; releasing left Shift or
// a direction key plays "ArmFlashLightDLC" and shows it again.
class RunAlfHand : public gloam::Component {
public:
    gloam::Ref<gloam::AnimationController> RunHandMovementS;  ///< the hand's controller
    gloam::Ref<gloam::SceneObject> PauseMenu;                  ///< the pause button

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;

private:
    void Show(const char* state, bool pauseButton);
};
