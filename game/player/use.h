#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

// The hand's use gesture on the player object: a press of the left mouse button (or a touch), anywhere
// on the screen, plays the taking clip and the use sound, and hands the body animation back after
// `InvokeControllerTime`. The interaction itself is the interactable's own business.
class Use : public gloam::Component {
public:
    static constexpr const char* kTakingClip = "FriendWuddleSkeleton|Taking";

    gloam::Ref<gloam::AudioSource> UseSoundSource;
    gloam::Ref<gloam::AudioClip> UseSound;
    gloam::Ref<gloam::SceneObject> Hand;  ///< carries the hand's FPSAnimationController and clip player
    float InvokeControllerTime = 0.0f;    ///< seconds of scaled time until the body animation returns

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;

    // Re-enables the body animation of `Hand`. Reached by a delayed call by name only, which runs
    // while this component is disabled too, so the hand always comes back.
    void FPSControllerStart();
};
