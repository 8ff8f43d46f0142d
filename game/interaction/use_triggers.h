#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace gloam {
class AnimationController;
class Collider;
}  // namespace gloam

// The use convention. A use trigger sits on a trigger volume around an interactable and arms the
// interactable while the player stands inside at full speed: it enables the interactable's use
// component (which acts on a press over the object), plays the highlight's blinking state and enables
// the player's Use gesture. Leaving the volume, or a time scale of exactly 0, disarms all three.
//
// A press reaches the interactable through the volume: while armed the player's camera is inside it,
// and a ray that starts inside a volume does not stop at it. The volume must sit on a layer that the
// player's layer meets (not "Ignore Raycast" in scenes that make the player ignore it), or the player
// never enters it.
//
// Arming runs in every physics step the player stays inside, so after a pause the player is armed
// again in the first step after play resumes, without leaving the volume. For the same reason a use
// component destroys its trigger volume before it disarms itself.
class UseTrigger : public gloam::Component {
public:
    static constexpr const char* kBlinking = "InteractiveBlinking";
    static constexpr const char* kNotBlinking = "InteractiveNotBlinking";

    void OnTriggerStay(gloam::Collider& other) override;
    void OnTriggerLeave(gloam::Collider& other) override;
    // While enabled: a paused game disarms, whoever is inside.
    void OnFrame() override;

protected:
    // How one member differs from the others, besides what it arms.
    struct Row {
        bool checksEnabled = true;  ///< arming and leaving count only while this component is enabled
        const char* blinking = kBlinking;
        const char* notBlinking = kNotBlinking;
    };
    // What a member arms, looked up when it is needed; either may be missing (a row without one, or
    // an interactable already used), which skips that step.
    struct Targets {
        gloam::Component* use = nullptr;
        gloam::AnimationController* highlight = nullptr;
    };

    explicit UseTrigger(Row row) : row_(row) {}
    virtual Targets Arms() const { return {}; }

    // Declares the player tag and, for rows with a highlight, its two states on the controller of what
    // `on` points at, for the content check.
    void DescribeReached(gloam::Schema& s) const;
    template <class T>
    void DescribeReached(gloam::Schema& s, const gloam::Ref<T>& on) const {
        DescribeReached(s);
        s.ReachesState(row_.blinking, on);
        s.ReachesState(row_.notBlinking, on);
    }

private:
    void SetArmed(bool armed);

    Row row_;
};

// Enables or disables the Use gesture on the object tagged "Player", when there is one.
void SetPlayerUse(bool enabled);

// The rows of the family. Each names the objects of its interactable; Arms() says which use component
// and which highlight controller they lead to.

class DoorUseTrigger : public UseTrigger {
public:
    gloam::Ref<gloam::SceneObject> Door;                        ///< carries the DoorUse
    gloam::Ref<gloam::AnimationController> Door01_LockerMain;  ///< the highlight

    DoorUseTrigger() : UseTrigger({}) {}
    void Describe(gloam::Schema& s) override;

protected:
    Targets Arms() const override;
};

class DoorWHUseTrigger : public UseTrigger {
public:
    gloam::Ref<gloam::SceneObject> Locker;               ///< carries the DoorWHUse
    gloam::Ref<gloam::Component> LockerInteractive;      ///< any component of the highlight's object

    DoorWHUseTrigger() : UseTrigger({}) {}
    void Describe(gloam::Schema& s) override;

protected:
    Targets Arms() const override;
};

class KeyUseTrigger : public UseTrigger {
public:
    gloam::Ref<gloam::SceneObject> Key;  ///< carries the KeyUse and the highlight

    KeyUseTrigger() : UseTrigger({}) {}
    void Describe(gloam::Schema& s) override;

protected:
    Targets Arms() const override;
};

class FlashLightTakeTrigger : public UseTrigger {
public:
    gloam::Ref<gloam::SceneObject> FlashLight;  ///< carries the CutFlashLight_Button and the highlight

    FlashLightTakeTrigger()
        : UseTrigger({.blinking = "FlashLightInteractiveBlinking", .notBlinking = "FlashLightInteractiveNotBlinking"}) {}
    void Describe(gloam::Schema& s) override;

protected:
    Targets Arms() const override;
};

class FuseBoxTrigger : public UseTrigger {
public:
    gloam::Ref<gloam::SceneObject> FuseBox;  ///< carries the MiniGameFuseBox_Button and the highlight

    FuseBoxTrigger() : UseTrigger({}) {}
    void Describe(gloam::Schema& s) override;

protected:
    Targets Arms() const override;
};

class PosTerminalUseTrigger : public UseTrigger {
public:
    gloam::Ref<gloam::SceneObject> PosTerminalButton;                ///< carries the PosTerminal_Button
    gloam::Ref<gloam::AnimationController> PosTerminalInteractive;  ///< the highlight

    PosTerminalUseTrigger() : UseTrigger({}) {}
    void Describe(gloam::Schema& s) override;

protected:
    Targets Arms() const override;
};

// No highlight, and no enabled test.
class BoxUseTrigger : public UseTrigger {
public:
    gloam::Ref<gloam::SceneObject> Box;  ///< carries the BoxUse

    BoxUseTrigger() : UseTrigger({.checksEnabled = false}) {}
    void Describe(gloam::Schema& s) override;

protected:
    Targets Arms() const override;
};

// Arms only the player's Use gesture (talking to the companion is the companion's business).
class CompanionUseTrigger : public UseTrigger {
public:
    CompanionUseTrigger() : UseTrigger({.checksEnabled = false}) {}
    void Describe(gloam::Schema& s) override;
};
