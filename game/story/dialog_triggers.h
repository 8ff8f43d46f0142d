#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace gloam {
class AnimationController;
class Collider;
}  // namespace gloam

// Dialog bubbles shown from trigger volumes. Each trigger shows its line while a collider with its
// tag stays in the volume (every physics step, so the bubble keeps playing "Visible") and ends it
// when the player leaves; most then remove their object, so each line is seen once. Every field may
// be empty; an empty one skips its step.

// What every dialog trigger shares: which tag shows the line and when, and what is left after the
// player leaves. Only a "Player" collider ends the line, whatever tag started it.
class DialogVolume : public gloam::Component {
public:
    static constexpr const char* kPlayerTag = "Player";

    void OnTriggerEnter(gloam::Collider& other) final;
    void OnTriggerStay(gloam::Collider& other) final;
    void OnTriggerLeave(gloam::Collider& other) final;

protected:
    enum class Shows { WhileInside, OnEnter };
    enum class AfterLeave { DestroysObject, Stays };

    explicit DialogVolume(const char* showTag = kPlayerTag, Shows shows = Shows::WhileInside,
                          AfterLeave afterLeave = AfterLeave::DestroysObject)
        : showTag_(showTag), shows_(shows), afterLeave_(afterLeave) {}

    virtual void Show() = 0;
    virtual void End() = 0;
    // The tags this trigger reacts to, for the content check.
    void DescribeTags(gloam::Schema& s) const;

private:
    const char* showTag_;
    Shows shows_;
    AfterLeave afterLeave_;
};

// "Visible" while the player is inside, "Fade" when they leave.
class DialogTrigger : public DialogVolume {
public:
    gloam::Ref<gloam::AnimationController> Dialog;  ///< the bubble

    void Describe(gloam::Schema& s) override;

protected:
    void Show() override;
    void End() override;
};

// A bubble that is its own scene object: shown when the player enters, removed when they leave
// (the trigger stays, with nothing left to show).
class DialogBirdTrigger : public DialogVolume {
public:
    gloam::Ref<gloam::SceneObject> Dialog;  ///< the bubble's object

    DialogBirdTrigger() : DialogVolume(kPlayerTag, Shows::OnEnter, AfterLeave::Stays) {}
    void Describe(gloam::Schema& s) override;

protected:
    void Show() override;
    void End() override;
};

// A bubble with an object shown beside it.
class Skarrow_CanalizationDialogTrigger : public DialogVolume {
public:
    gloam::Ref<gloam::AnimationController> Dialog;
    gloam::Ref<gloam::SceneObject> OtherGameObject;  ///< shown while the bubble is

    void Describe(gloam::Schema& s) override;

protected:
    void Show() override;
    void End() override;
};

// A bubble whose character's face speaks while it shows, when the line is spoken aloud.
class Skarrow_CharlZDialogTrigger : public DialogVolume {
public:
    gloam::Ref<gloam::AnimationController> Dialog;
    gloam::Ref<gloam::SceneObject> EbaloSilent;  ///< the character's silent face
    gloam::Ref<gloam::SceneObject> EbaloSaying;  ///< the character's speaking face
    bool Talking = false;                        ///< the line is spoken aloud

    void Describe(gloam::Schema& s) override;

protected:
    void Show() override;
    void End() override;
};

// A bubble that also moves the story on: the next objective and the next trigger, and optionally
// the highlight of a body to examine.
class Dialog89_Trigger : public DialogVolume {
public:
    gloam::Ref<gloam::AnimationController> Dialog;
    gloam::Ref<gloam::SceneObject> QuestChanger;
    gloam::Ref<gloam::SceneObject> Dialog9_TriggerOrCutFiveTrigger;  ///< the next trigger
    gloam::Ref<gloam::AnimationController> WuddleCorpse;            ///< highlight of the body
    bool ForDialog9_Trigger = false;                                 ///< make the body blink

    void Describe(gloam::Schema& s) override;

protected:
    void Show() override;
    void End() override;
};

// The companion's line: it starts speaking when the companion arrives and stops only when the
// player leaves.
class CompanionDialogTrigger : public DialogVolume {
public:
    static constexpr const char* kCompanionTag = "Companion";

    gloam::Ref<gloam::AnimationController> Head;    ///< "Speak" / "Silent"
    gloam::Ref<gloam::AnimationController> Dialog;

    CompanionDialogTrigger() : DialogVolume(kCompanionTag) {}
    void Describe(gloam::Schema& s) override;

protected:
    void Show() override;
    void End() override;
};

// A creature standing in the way is kicked while the player runs forward through it (left Shift
// and W held) and stands up again when the run stops or the player leaves. The trigger stays.
class CompanionKickTrigger : public DialogVolume {
public:
    gloam::Ref<gloam::AnimationController> WhiteWuddleAnimator;

    CompanionKickTrigger() : DialogVolume(kPlayerTag, Shows::WhileInside, AfterLeave::Stays) {}
    void Describe(gloam::Schema& s) override;

protected:
    void Show() override;
    void End() override;
};
