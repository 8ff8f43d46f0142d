#pragma once

#include "engine/animation/animation_controller.h"
#include "engine/core/component.h"

// The hand's run animation: "HandRun" while a direction key is held with left Shift, "HandIdle" when
// Shift or a direction key is let go.
class RunHand : public gloam::Component {
public:
    gloam::Ref<gloam::AnimationController> RunHandMovementS;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};
