#pragma once

#include "engine/core/component.h"
#include "engine/render/render_settings.h"
#include "game/story/story_actions.h"

// Cut events that act in every frame while their object is active, and never remove themselves:
// they hold a state for as long as the cutscene shows them. Replaying a state that is playing goes
// on with it. Every field may be empty; an empty one skips its step.

// Driven by the cutscene's animation through its two flags: the cut's start swaps the generator room
// in, its end gives the player back and then deactivates this object.
class Skarrow_CanalizationCutTwoEvents : public gloam::Component {
public:
    bool CutStart = false;  ///< written by the cutscene's animation
    bool CutEnd = false;    ///< written by the cutscene's animation
    Story::ObjectRef NewBorn, GeneratorRoom, Door, CodeDoorCodeHandleUse;
    Story::ObjectRef UI, UIFlashLight, Player, Dialog13_Trigger;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};

class CutFourEnergyOn : public gloam::Component {
public:
    Story::ControllerRef EnergyEnabled;
    Story::ObjectRef Light;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};

class CutFourLeverSwitch : public gloam::Component {
public:
    Story::ControllerRef LeverSwitch, LeverSwitchCompanion;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};

// Forces the scene's sky and ambient light while the cut shows, over whatever set them since.
class RenderAmbientCutS : public gloam::Component {
public:
    gloam::Color Color;
    gloam::Ref<gloam::SkyMaterial> SkyBox;  ///< empty: the scene's sky stays

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};
