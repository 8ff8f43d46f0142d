#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/interaction/use_components.h"

namespace gloam {
class AnimationController;
}

// The puzzles that lead from play into a close-up or a cutscene. Each is a use component armed by its
// use trigger; after its delay it freezes the player (FreezeForCloseUp) and hands over to the
// close-up, whose own content gives control back when it ends.

// Takes the player out of play for a close-up, in this order: the Use gesture and the first-person
// controller of the object tagged "Player" off, "FPSAnimationControllerDisabled" on the body, and the
// animation controller and audio source of the camera object off. Missing parts are skipped.
void FreezeForCloseUp(gloam::AnimationController* playerModel, gloam::SceneObject* playerCamera);

// Enables the cheat mode that the flashlight and terminal cutscenes allow, on the object tagged
// "CheatController", found by its registered type name so that a scene without it (or a build
// without cheats) simply skips the step.
void EnableCutsceneCheat();

// The flashlight lying in the level: taking it plays a short cutscene.
class CutFlashLight_Button : public PressedUse {
public:
    gloam::Ref<gloam::SceneObject> FlashLightTakeTrigger;  ///< the use trigger's object
    gloam::Ref<gloam::AnimationController> PlayerModel;    ///< the player's body
    gloam::Ref<gloam::SceneObject> PlayerCamera;
    gloam::Ref<gloam::SceneObject> CutFlashLightTake;      ///< the cutscene
    float TakeDisabledTime = 0.1f;                         ///< seconds

    CutFlashLight_Button() : PressedUse("TakeDisabled") {}
    void Describe(gloam::Schema& s) override;
    void TakeDisabled();

protected:
    void Press() override;
    float DisarmDelay() const override { return TakeDisabledTime; }
};

// The fuse box: opens the switch mini-game in a close-up. Works with either player variant: an empty
// PlayerModel or PlayerCamera is filled from its flashlight twin at each press.
class MiniGameFuseBox_Button : public PressedUse {
public:
    gloam::Ref<gloam::SceneObject> FuseBoxTrigger;  ///< the use trigger's object
    gloam::Ref<gloam::AnimationController> PlayerModel;
    gloam::Ref<gloam::SceneObject> PlayerCamera;
    gloam::Ref<gloam::AnimationController> PlayerModelFlashLight;
    gloam::Ref<gloam::SceneObject> PlayerFlashLightCamera;
    gloam::Ref<gloam::SceneObject> FuseBox;  ///< the close-up
    gloam::Ref<gloam::SceneObject> PlayerInteractiveReminder;
    gloam::Ref<gloam::SceneObject> MiniGameFuseBox;
    float UseDisabledTime = 0.1f;  ///< seconds

    MiniGameFuseBox_Button() : PressedUse("UseDisabled") {}
    void Describe(gloam::Schema& s) override;
    void OnPointerPress() override;
    void UseDisabled();

protected:
    void Press() override;
    float DisarmDelay() const override { return UseDisabledTime; }
};

// The switch inside the fuse-box mini-game; pressable whenever it is shown. The player stays frozen:
// the mini-game's end animation hands control back.
class MiniGameFuseBox_ButtonTwo : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> PlayerCamera;
    gloam::Ref<gloam::SceneObject> PlayerFlashLightCamera;
    gloam::Ref<gloam::AnimationController> FuseBox;
    gloam::Ref<gloam::AnimationController> MiniGameFuseBox;

    void Describe(gloam::Schema& s) override;
    void OnPointerPress() override;
};

// The payment terminal: a card goes in, the traffic lights turn green, the gas and the monster are
// removed. With Player set an optional cutscene follows; with it empty the player stays free and the
// next dialog and objective are shown instead.
class PosTerminal_Button : public PressedUse {
public:
    gloam::Ref<gloam::AnimationController> PosTerminalInteractive;  ///< the highlight
    gloam::Ref<gloam::SceneObject> PosTerminalUseTrigger;           ///< the use trigger's object
    gloam::Ref<gloam::SceneObject> PlayerModel;                     ///< the body, whose controller the freeze plays
    gloam::Ref<gloam::SceneObject> PlayerCamera;
    gloam::Ref<gloam::SceneObject> CardInside;
    gloam::Ref<gloam::SceneObject> PosTerminalDisplayOn;
    gloam::Ref<gloam::SceneObject> PosTerminalDisplayOff;
    gloam::Ref<gloam::SceneObject> LightTrafficOneGreen;
    gloam::Ref<gloam::SceneObject> LightTrafficTwoGreen;
    gloam::Ref<gloam::SceneObject> LightTrafficThreeGreen;
    gloam::Ref<gloam::SceneObject> LightTrafficOne;
    gloam::Ref<gloam::SceneObject> LightTrafficTwo;
    gloam::Ref<gloam::SceneObject> LightTrafficThree;
    gloam::Ref<gloam::SceneObject> Gas;
    gloam::Ref<gloam::SceneObject> Blacky;
    gloam::Ref<gloam::SceneObject> CutSixOptional;  ///< the optional cutscene
    gloam::Ref<gloam::SceneObject> Player;          ///< only a switch: empty skips the cutscene
    gloam::Ref<gloam::SceneObject> Dialog11_Trigger;
    gloam::Ref<gloam::SceneObject> QuestEightChanger;
    float TakeDisabledTime = 0.1f;  ///< seconds

    PosTerminal_Button() : PressedUse("TakeDisabled") {}
    void Describe(gloam::Schema& s) override;
    void TakeDisabled();

protected:
    void Press() override;
    float DisarmDelay() const override { return TakeDisabledTime; }
};
