/*
 * Turns a button that reads as held over many physics steps into single switches of the beam.
 * `statusChanged` remembers that the current press has been used.
 */
#include "game/player/flash_light.h"

#include "engine/assets/content.h"

using CorvaneFramework::InputData;

void FlashLight::Describe(gloam::Schema& s) {
    s.Field("inputData", inputData);
    s.Field("_light", _light);
    s.Field("min", min);
    s.Field("max", max);
    s.Field("Blinking", Blinking);
    s.Field("SwitchAudioSource", SwitchAudioSource);
    s.Field("SwitchSound", SwitchSound);
    s.Field("statusChanged", statusChanged);
}

void FlashLight::OnCreate() { inputData = gloam::Resources::Load<InputData>("INPUT_DATA"); }

void FlashLight::OnStart() {
    if (gloam::AudioSource* blinking = Blinking.Get()) blinking->SetEnabled(false);
}

void FlashLight::OnPhysicsStep() {
    const InputData* data = inputData.Get();
    if (!data || !data->GetBool(kAction)) {
        // Release rearms the switch; missing input data counts as released.
        statusChanged = false;
        return;
    }
    if (statusChanged) return;
    // Over a press lasting 30 steps, the first one switches and the other 29 return above.
    statusChanged = true;
    Switch();
}

void FlashLight::Switch() {
    if (gloam::Light* light = _light.Get()) {
        if (light->Enabled()) {
            light->SetEnabled(false);
            light->intensity = min;
            if (gloam::AudioSource* blinking = Blinking.Get()) blinking->SetEnabled(false);
        } else {
            light->SetEnabled(true);
            light->intensity = max;
        }
    }
    // Outside the light check, so the click sounds for both directions and even without a light.
    if (gloam::AudioSource* source = SwitchAudioSource.Get()) source->PlayOneShot(SwitchSound, 1.0f);
}
