#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/framework/scene_switches.h"

namespace gloam {
class AnimationController;
}

// Placed in a scene after a cutscene that left the player frozen: gives the first-person controller of
// the object tagged "Player" back before its first frame, then removes itself.
class PlayerFlashLightAfterCutSix : public gloam::Component {
public:
    void Describe(gloam::Schema& s) override;
    void OnStart() override;
};

// Final-state setters: on activation they put switches, levers and doors into their end state, then
// remove themselves (the component only).

class ChapterOneFiveAnimatorController : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::AnimationController> FuseBox;
    gloam::Ref<gloam::AnimationController> LeverSwitch;
    gloam::Ref<gloam::AnimationController> LeverSwitchCompanion;
    gloam::Ref<gloam::AnimationController> SecretDoor;

    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class EnergyDisable : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::AnimationController> EnergyDisabled;

    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};
