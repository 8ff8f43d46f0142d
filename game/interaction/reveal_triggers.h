#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace gloam {
class AnimationController;
class AudioSource;
class Collider;
}  // namespace gloam

// Trigger volumes that act while the player stands inside (every physics step, from the step after
// it entered) and, for some, when it leaves. Other colliders are ignored. None tests its own enabled
// flag.
class PlayerVolume : public gloam::Component {
public:
    void OnTriggerStay(gloam::Collider& other) override;
    void OnTriggerLeave(gloam::Collider& other) override;

protected:
    virtual void PlayerInside() = 0;
    virtual void PlayerLeft() {}
    void DescribeReached(gloam::Schema& s) const;

    // Remove the trigger at the end of the frame. A long frame runs several physics steps, and the
    // steps after this one report nothing to it: a player who leaves and steps back in before the
    // frame ends does not undo what the removal closed.
    void RemoveComponent();
    void RemoveObject();

private:
    bool removed_ = false;
};

// The locked door: standing at it shows the hint bubble, sounds the lock and makes the key usable
// with the first objective; leaving fades the hint and removes the trigger for good.
class DoorLockedTrigger : public PlayerVolume {
public:
    gloam::Ref<gloam::AnimationController> DoorInteractive;  ///< the door's highlight
    gloam::Ref<gloam::AudioSource> DoorLockedSoundSource;    ///< plays the lock when enabled
    gloam::Ref<gloam::AnimationController> Dialog;           ///< the hint bubble
    gloam::Ref<gloam::SceneObject> KeyUseTrigger;
    gloam::Ref<gloam::SceneObject> QuestOneChanger;

    void Describe(gloam::Schema& s) override;

protected:
    void PlayerInside() override;
    void PlayerLeft() override;
};

// Shows Reminder and keeps it shown; the trigger stays.
class ReminderTrigger : public PlayerVolume {
public:
    gloam::Ref<gloam::SceneObject> Reminder;

    void Describe(gloam::Schema& s) override;

protected:
    void PlayerInside() override;
};

// Shows VisibleObject once, then removes this component.
class VisibleGameObjectTrigger : public PlayerVolume {
public:
    gloam::Ref<gloam::SceneObject> VisibleObject;

    void Describe(gloam::Schema& s) override;

protected:
    void PlayerInside() override;
};
