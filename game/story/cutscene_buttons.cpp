/*
 * Answers pointer events on level objects that start cutscenes. Skarrow_CutActivator_Button sends
 * its analytics event and then swaps the UI and player for the cut. CutElevenButtonS tints its
 * mesh under the pointer and, once released, plays its ending, shuts the other choice and destroys
 * itself; its pointer handlers first check the time scale.
 */
#include "game/story/cutscene_buttons.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/framework/global_data.h"
#include "game/services/analytic_events.h"

using namespace Story;

void Skarrow_CutActivator_Button::Describe(gloam::Schema& s) {
    s.Field("Cut", Cut);
    s.Field("UI", UI);
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("Player", Player);
    s.Field("DeleteButton", DeleteButton);
    s.Field("analyticID", analyticID);
    s.Field("levelEnd", levelEnd);
}

void Skarrow_CutActivator_Button::OnPointerRelease() {
    const std::string& scene = gloam::Scenes::ActiveName();
    auto& analytics = CorvaneFramework::GlobalData::Analytics();
    // A level end ignores analyticID. The report goes out before the cut is activated, so it
    // carries the scene the button was pressed in.
    if (levelEnd) analytics.SendDesignEvent("finish_level", CorvaneFramework::FinishLevelParameters(scene, true));
    else analytics.SendDesignEvent("level_trigger", CorvaneFramework::LevelTriggerParameters(scene, analyticID));
    Activate(Cut);
    Deactivate(UI, UIFlashLight, Player);
    // Without DeleteButton the object stays active, so another release runs all of this again and
    // sends another event.
    if (DeleteButton) Owner().SetActive(false);
    else CorvaneFramework::SetEnabledIfAny(Owner().GetComponent<gloam::AnimationController>(), false);
}

namespace {

constexpr gloam::Color kHovered{1.0f, 0.0f, 0.0f, 1.0f};
constexpr gloam::Color kNormal{1.0f, 1.0f, 1.0f, 1.0f};

// The comparison is exact, so slow motion at 0.5 blocks the choice just as a pause at 0 does.
bool Running() { return gloam::Time::TimeScale() == 1.0f; }

}  // namespace

void CutElevenButtonS::Describe(gloam::Schema& s) {
    s.Field("UIChoiceSelect", UIChoiceSelect);
    s.Field("NeighBourButton", NeighBourButton);
    s.Field("EyeBlinkingUI", EyeBlinkingUI);
    s.Field("UIFrameCut", UIFrameCut);
    s.Field("PlayerGoTo", PlayerGoTo);
    s.Field("PlayerStandingCutSCanalization", PlayerStandingCutSCanalization);
    s.Field("UICanvasEnd", UICanvasEnd);
}

void CutElevenButtonS::OnPointerEnter() {
    if (Running()) Tint(kHovered);
}

void CutElevenButtonS::OnPointerLeave() {
    if (Running()) Tint(kNormal);
}

void CutElevenButtonS::OnPointerRelease() {
    if (!Running()) return;
    // The tint is cleared now because only this component is destroyed below. The object may stay
    // visible, and no later leave event would reach this code to turn it white.
    Tint(kNormal);
    DestroyObjects(UIChoiceSelect);
    CorvaneFramework::SetEnabledIfAny(NeighBourButton.Get(), false);
    Activate(EyeBlinkingUI, UIFrameCut, PlayerGoTo);
    DestroyObjects(PlayerStandingCutSCanalization);
    Activate(UICanvasEnd);
    gloam::Destroy(*this);
}

void CutElevenButtonS::Tint(gloam::Color color) {
    if (auto* renderer = Owner().GetComponent<gloam::MeshRenderer>()) renderer->material.color = color;
}
