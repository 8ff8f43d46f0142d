#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace gloam {
class AnimationController;
}

// Use components: the part of an interactable that acts when the player presses on its collider. They
// start disabled in every scene and are enabled by their use trigger while the player is near, so a
// press from elsewhere does nothing (the press reaches a disabled component; each tests its own flag).

// The shared shape of the interactables that are used once: a press while enabled acts at once
// (Press), then after a delay a method reached by name (registered with DescribeDisarm) disarms the
// player and removes the interactable. A second press before the delay repeats the immediate steps
// and schedules the call again; what they do is idempotent, and the first call removes the component,
// which ends the calls still pending.
class PressedUse : public gloam::Component {
public:
    void OnPointerPress() override;

protected:
    explicit PressedUse(const char* disarm) : disarm_(disarm) {}
    virtual void Press() = 0;
    virtual float DisarmDelay() const = 0;  ///< seconds of scaled time from the press to the disarm call

    template <class C>
    void DescribeDisarm(gloam::Schema& s, void (C::*method)()) const {
        s.Method(disarm_, method);
        s.ReachesMethod(disarm_);
    }

private:
    const char* disarm_;  ///< the name the disarm is reached by
};

class DoorUse : public PressedUse {
public:
    gloam::Ref<gloam::AnimationController> Door;
    gloam::Ref<gloam::AnimationController> Door01_LockerMain;  ///< the highlight
    gloam::Ref<gloam::SceneObject> DoorTrigger;                ///< the use trigger's object
    float UseDisabledTime = 0.1f;                              ///< seconds

    DoorUse() : PressedUse("UseDisabled") {}
    void Describe(gloam::Schema& s) override;
    void UseDisabled();

protected:
    void Press() override;
    float DisarmDelay() const override { return UseDisabledTime; }
};

class DoorWHUse : public PressedUse {
public:
    gloam::Ref<gloam::AnimationController> Door;
    gloam::Ref<gloam::AnimationController> Locker;  ///< the highlight
    gloam::Ref<gloam::SceneObject> DoorTrigger;     ///< the use trigger's object
    gloam::Ref<gloam::SceneObject> QuestThreeChanger;
    float UseDisabledTime = 0.1f;  ///< seconds

    DoorWHUse() : PressedUse("UseDisabled") {}
    void Describe(gloam::Schema& s) override;
    void UseDisabled();

protected:
    void Press() override;
    float DisarmDelay() const override { return UseDisabledTime; }
};

// The key is taken: the disarm removes its whole object and moves the story on.
class KeyUse : public PressedUse {
public:
    gloam::Ref<gloam::SceneObject> KeyTrigger;  ///< the use trigger's object
    gloam::Ref<gloam::SceneObject> Dialog20_Trigger;
    gloam::Ref<gloam::SceneObject> LockerTrigger;
    gloam::Ref<gloam::SceneObject> QuestTwoChanger;
    float UseDisabledTime = 0.1f;  ///< seconds

    KeyUse() : PressedUse("UseDisabled") {}
    void Describe(gloam::Schema& s) override;
    void UseDisabled();

protected:
    void Press() override;
    float DisarmDelay() const override { return UseDisabledTime; }
};

// A box the player pushes, any number of times: each press adds a force of 225 along the box's right
// for one physics step and lets gravity act on it.
class BoxUse : public gloam::Component {
public:
    static constexpr float kPush = 225.0f;  ///< newtons, for one physics step

    void OnPointerPress() override;
};
