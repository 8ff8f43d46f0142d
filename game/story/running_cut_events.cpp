/*
 * Applies cutscene state from OnFrame, again in every frame, instead of once at a start event.
 * Nothing records that a step was already done, so each action has to be harmless when repeated,
 * and nothing here puts the earlier state back when the cut ends.
 */
#include "game/story/running_cut_events.h"

using namespace Story;

void Skarrow_CanalizationCutTwoEvents::Describe(gloam::Schema& s) {
    s.Field("CutStart", CutStart);
    s.Field("CutEnd", CutEnd);
    s.Field("NewBorn", NewBorn);
    s.Field("GeneratorRoom", GeneratorRoom);
    s.Field("Door", Door);
    s.Field("CodeDoorCodeHandleUse", CodeDoorCodeHandleUse);
    s.Field("UI", UI);
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("Player", Player);
    s.Field("Dialog13_Trigger", Dialog13_Trigger);
}

void Skarrow_CanalizationCutTwoEvents::OnFrame() {
    if (CutStart) {
        Deactivate(NewBorn);
        Activate(GeneratorRoom);
        Deactivate(Door, CodeDoorCodeHandleUse);
    }
    // Tested after CutStart and not as its alternative. If both flags are set in one frame,
    // NewBorn is switched off above and on again here, so the end wins.
    if (CutEnd) {
        Activate(UI, UIFlashLight, Player, NewBorn, Dialog13_Trigger);
        // Comes last, because with the object inactive OnFrame stops and the hand-back is not
        // repeated.
        Owner().SetActive(false);
    }
}

void CutFourEnergyOn::Describe(gloam::Schema& s) {
    s.Field("EnergyEnabled", EnergyEnabled);
    s.Field("Light", Light);
    s.ReachesState("EnergyEnabled", EnergyEnabled);
}

void CutFourEnergyOn::OnFrame() {
    Play("EnergyEnabled", EnergyEnabled);
    Activate(Light);
}

void CutFourLeverSwitch::Describe(gloam::Schema& s) {
    s.Field("LeverSwitch", LeverSwitch);
    s.Field("LeverSwitchCompanion", LeverSwitchCompanion);
    s.ReachesState("PanelSwitcher03_TurnOn", LeverSwitch);
    s.ReachesState("PanelSwitcher03_TurnOn", LeverSwitchCompanion);
}

void CutFourLeverSwitch::OnFrame() { Play("PanelSwitcher03_TurnOn", LeverSwitch, LeverSwitchCompanion); }

void RenderAmbientCutS::Describe(gloam::Schema& s) {
    s.Field("Color", Color);
    s.Field("SkyBox", SkyBox);
}

void RenderAmbientCutS::OnFrame() {
    // Without a sky of its own the cut keeps the scene's sky and forces only the ambient light.
    if (gloam::SkyMaterial* sky = SkyBox.Get()) gloam::RenderSettings::SetSkybox(sky);
    // Set anew each frame, so a value written elsewhere lasts only until the next call.
    gloam::RenderSettings::SetAmbientLight(Color);
}
