#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/physics/colliders.h"
#include "game/story/story_actions.h"

// Objects of the level that the player presses to start a cutscene. Every field may be empty; an
// empty one skips its step.

// Starts its cutscene when the pointer is released over it, paused or not, and reports it: the
// level's end, or a scripted point of the level under `analyticID`.
class Skarrow_CutActivator_Button : public gloam::Component {
public:
    Story::ObjectRef Cut, UI, UIFlashLight, Player;
    /// After use, deactivate this object; else only stop its highlight (its animation controller),
    /// and it can be pressed again.
    bool DeleteButton = false;
    std::string analyticID;     ///< the "id" of the "level_trigger" event sent when the button does not end the level
    bool levelEnd = false;      ///< the button ends the level: "finish_level" is sent instead

    void Describe(gloam::Schema& s) override;
    void OnPointerRelease() override;
};

// One of the two 3D choices at the end of the canalization: it lights red under the pointer and, when
// taken, closes the other choice and plays this one's ending. It reacts only while the game runs at
// a time scale of exactly 1, so the pause menu over it cannot take it.
class CutElevenButtonS : public gloam::Component {
public:
    Story::ObjectRef UIChoiceSelect;
    gloam::Ref<gloam::Collider> NeighBourButton;  ///< the other choice's collider, disabled when this one is taken
    Story::ObjectRef EyeBlinkingUI, UIFrameCut, PlayerGoTo, PlayerStandingCutSCanalization, UICanvasEnd;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void OnPointerRelease() override;

private:
    // The colour of this object's renderer.
    void Tint(gloam::Color color);
};
