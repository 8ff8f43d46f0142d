/*
 * Drives a rat by a mood number that is redrawn on a timer. OnCreate and OnStart fetch the
 * transform and the clip player and fix the time between draws; after that OnFrame does the work.
 * The timer step may change `rndmRat`, the mood step turns that number into `move`, `moveSpeed`,
 * the wander switch and a clip, and the movement step reads the first two. OnCreate has to come
 * before the first moving frame, since TurnAndStep dereferences `myTransform` unchecked.
 */
#include "game/ai/characters/activate_rat.h"

#include <glm/geometric.hpp>
#include <algorithm>

#include "engine/animation/clip_player.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/ai/characters/wander_targets.h"
#include "game/ai/combat/ai_clips.h"

void ActivateRat::Describe(gloam::Schema& s) {
    s.Field("targ", targ);
    s.State("myTransform", myTransform);
    s.Field("moveSpeed", moveSpeed);
    s.Field("rotationSpeed", rotationSpeed);
    s.Field("target", target);
    s.Field("rndmRat", rndmRat);
    s.Field("durationRat", durationRat);
    s.Field("duration", duration);
    s.State("move", move);
}

// The bounds are inclusive: 5 stands, 6 and 9 run, 10 walks. Of the 15 numbers drawn, 6 stand, 4
// run and 5 walk.
ActivateRat::Mood ActivateRat::MoodOf(int number) {
    if (number <= 5) return Mood::Stand;
    if (number <= 9) return Mood::Run;
    return Mood::Walk;
}

void ActivateRat::OnCreate() { myTransform = GetTransform(); }

void ActivateRat::OnStart() {
    rndmRat = 15;
    duration = static_cast<float>(gloam::Random::Range(10, 15));
    clips_ = Owner().GetComponentInChildren<gloam::ClipPlayer>();
}

// The timer goes first so that a new mood acts in the frame it is drawn.
void ActivateRat::OnFrame() {
    RunMoodTimer();
    ApplyMood();
    if (move) TurnAndStep();
}

void ActivateRat::RunMoodTimer() {
    durationRat -= gloam::Time::DeltaTime();
    if (durationRat > 0.0f) return;
    rndmRat = gloam::Random::Range(0, 15);
    // Restarts from the full duration, so the overshoot is dropped: with 12 s and a timer at
    // -0.01, the next draw is 12 s away, not 11.99.
    durationRat = duration;
}

// The wander target and the speed are set every frame, as the mood says; the clip is cross-faded
// when the mood changes, since fading to the clip already playing changes nothing.
void ActivateRat::ApplyMood() {
    const Mood mood = MoodOf(rndmRat);
    WanderTarget* wander = nullptr;
    if (gloam::SceneObject* holder = target.Get()) wander = holder->GetComponent<WanderTarget>();
    if (wander) wander->SetEnabled(mood != Mood::Stand);
    move = mood != Mood::Stand;
    if (mood == Mood::Run) moveSpeed = 2;
    else if (mood == Mood::Walk) moveSpeed = 1;
    if (static_cast<int>(mood) == shownMood_) return;
    shownMood_ = static_cast<int>(mood);
    // Indexed by the value of Mood, so the order must stay Stand, Run, Walk.
    static constexpr const char* kClips[] = {"idle", "run", "walk"};
    AiClips::CrossFadeTo(clips_.Get(), kClips[shownMood_], kFade);
}

void ActivateRat::TurnAndStep() {
    gloam::Transform& me = *myTransform;
    const float dt = gloam::Time::DeltaTime();
    if (const gloam::Transform* goal = targ.Get()) {
        const gloam::Vec3 toGoal = goal->Position() - me.Position();
        // A target at the rat's own position gives no direction to look in.
        if (glm::length(toGoal) > 1e-5f) {
            const gloam::Quat look = gloam::LookRotation(toGoal);
            // With a 0.02 s frame and rotationSpeed 3 the rat covers 0.06 of the remaining turn.
            // The cap at 1 stops a long frame from turning it past the target.
            const gloam::Quat turned = gloam::Slerp(me.Rotation(), look, std::min(1.0f, dt * static_cast<float>(rotationSpeed)));
            const gloam::Vec3 euler = gloam::EulerAngles(turned);
            me.SetRotation(gloam::Euler({0.0f, euler.y, 0.0f}));
        }
    }
    me.Translate(me.Forward() * (static_cast<float>(moveSpeed) * dt), gloam::Space::World);
}
