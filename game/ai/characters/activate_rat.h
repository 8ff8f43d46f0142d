#pragma once

#include "engine/core/component.h"

namespace gloam {
class ClipPlayer;
class Transform;
}

// A rat's moods: every `duration` seconds (drawn once, 10 to 14 whole seconds) it draws a number
// from 0 to 14 that makes it stand (0 to 5), run (6 to 9) or walk (10 and above), switching its wander
// target on or off and cross-fading its clip; while it moves it turns toward the target about the
// vertical axis only and walks forward. It starts walking (15) and keeps that for durationRat seconds.
class ActivateRat : public gloam::Component {
public:
    enum class Mood { Stand, Run, Walk };

    gloam::Ref<gloam::Transform> targ;    ///< the wander target the rat runs after; empty: it only walks ahead
    int moveSpeed = 3;                    ///< metres per second; the moods set 1 or 2
    int rotationSpeed = 3;                ///< turn rate factor: fraction frame time × rotationSpeed per frame
    gloam::Ref<gloam::SceneObject> target;  ///< the object carrying the wander target; may be empty
    int rndmRat = 15;                     ///< current mood number
    float durationRat = 10.0f;            ///< seconds until the next draw
    float duration = 0.0f;                ///< seconds between draws

    static constexpr float kFade = 0.3f;  ///< seconds of a mood's cross-fade

    void Describe(gloam::Schema& s) override;
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    static Mood MoodOf(int number);
    bool Moving() const { return move; }

private:
    void RunMoodTimer();
    void ApplyMood();
    void TurnAndStep();

    gloam::Ref<gloam::Transform> myTransform;  ///< the rat's own transform, taken on creation
    bool move = false;
    gloam::Ref<gloam::ClipPlayer> clips_;  ///< the first clip player on the rat or below it
    int shownMood_ = -1;                   ///< the mood last cross-faded to, -1 before the first
};
