#pragma once

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/framework/scene_switches.h"

namespace gloam {
class AnimationController;
}

// Switches placed inside cutscene objects. Each acts in the first frame in which its object is
// active (a cutscene's animation activates them), then removes itself. Every field may be empty; an
// empty one skips its step, and an empty Player is replaced by its twin PlayerFlashLight.

// Takes the player out before a cutscene and lets the cutscene play at normal speed with sound,
// even when the game was paused.
class BeforeCut : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::SceneObject> UI;
    gloam::Ref<gloam::SceneObject> Player;
    gloam::Ref<gloam::SceneObject> PlayerFlashLight;
    gloam::Ref<gloam::SceneObject> UIFlashLight;
    bool DestroyPlayer = false;  ///< destroy the player object too, not only deactivate it

    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

// Brings the player back after a cutscene and moves the objective on; removes its whole object.
class AfterCut : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::SceneObject> UI;
    gloam::Ref<gloam::SceneObject> Player;
    gloam::Ref<gloam::SceneObject> PlayerFlashLight;
    gloam::Ref<gloam::SceneObject> QuestChanger;  ///< the objective changer of the next step
    gloam::Ref<gloam::SceneObject> UIFlashLight;
    gloam::Ref<gloam::SceneObject> FlashLight;    ///< empty in levels without the flashlight: then UIFlashLight is shown

    AfterCut() : ActOnceOnActivation(Removes::Object) {}
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

// Plays "Speak" on a head.
class NPCSpeakCut : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::AnimationController> Head;

    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

// Plays "Silent" on a head.
class NPCSilentCut : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::AnimationController> Head;

    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class AnimatorEnabled : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::AnimationController> Animator;

    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class VisibleGameObject : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::SceneObject> VisibleObject;

    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class InvisibleGameObject : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::SceneObject> InvisibleObject;

    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

// Puts the player where this switch's object stands, turned the way it faces (its yaw only), so a
// cutscene can bring the player back somewhere else: a climb ends at the top of the ladder. Acts
// while the player is out of play, before AfterCut brings them back; a character controller takes
// its place from the transform when it is enabled again.
class PlayerToMark : public CorvaneFramework::ActOnceOnActivation {
public:
    gloam::Ref<gloam::SceneObject> Player;
    gloam::Ref<gloam::SceneObject> PlayerFlashLight;

    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

// Enables the animation controller of the object tagged "Hand".
class RunHandOnAfterUse : public CorvaneFramework::ActOnceOnActivation {
public:
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

// Disables the animation controller of the object tagged "Hand".
class RunHandOffAfterUse : public CorvaneFramework::ActOnceOnActivation {
public:
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};
