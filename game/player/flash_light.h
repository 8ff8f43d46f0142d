#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/render/light.h"
#include "game/framework/input_data.h"

// The flashlight: one press of the on-screen "FlashLight" button switches the beam once, however
// long the button is held. Read in the physics step, where the controls' state is steady.
class FlashLight : public gloam::Component {
public:
    static constexpr const char* kAction = "FlashLight";

    gloam::Ref<CorvaneFramework::InputData> inputData;  ///< loaded as "INPUT_DATA" on creation
    gloam::Ref<gloam::Light> _light;                    ///< the beam
    float min = 0.5f;                                   ///< intensity when switched off
    float max = 2.05f;                                  ///< intensity when switched on
    gloam::Ref<gloam::AudioSource> Blinking;            ///< flicker sound, off before the first frame and at every switch-off
    gloam::Ref<gloam::AudioSource> SwitchAudioSource;   ///< plays the click
    gloam::Ref<gloam::AudioClip> SwitchSound;           ///< the click; may be empty
    bool statusChanged = false;                         ///< the current press has been handled

    void Describe(gloam::Schema& s) override;
    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    void Switch();
};
