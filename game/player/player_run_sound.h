#pragma once

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

// The breathing after a run, on the main camera: the breath sound and the blur overlay start when a
// run ends, and a change of running direction silences them again.
class PlayerRunSound : public gloam::Component {
public:
    gloam::Ref<gloam::AudioSource> PlayerSourceSoundRun;
    gloam::Ref<gloam::AudioClip> PlayerSoundRun;  ///< the breathing after a run
    gloam::Ref<gloam::AnimationController> Blur;  ///< the full-screen breath/blur overlay

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;

private:
    void Breathe();
};
