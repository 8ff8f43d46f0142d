#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/story/story_actions.h"

// The scripted deaths: trigger volumes (and one script acting on its own activation) that take the
// player out of play, stop the killer, report some deaths to analytics and start a death scene. Every
// member runs the same steps in the same order (DeathTrigger::Die); a member states only its row:
// which report fires it and for which tag, its analytics id, and what each step does to its fields.
// Reports reach a volume whether or not the component is enabled, and these volumes do not test it.
// Every field may be empty; an empty one skips its step.

// Which report fires a member: a collider entering, a collider inside (in every physics step, its
// entering step included, so it also fires for a player already inside when the volume appears), or
// the member's first frame once its object is active, with no volume.
enum class DeathFires { Enter, Inside, FirstFrame };

// What a member does to itself once it has fired. The ones that stay fire on entering, and the
// player they react to is gone by then.
enum class DeathAfterwards { Stays, DestroysObject, DeactivatesObject };

struct DeathRow {
    DeathFires fires;
    const char* tag;          ///< the tag of the collider's object that fires it; nullptr for FirstFrame
    const char* analyticsId;  ///< the fixed part of the "level_trigger" id; nullptr when it reports nothing
    DeathAfterwards afterwards;
    bool stopsKillerLast = false;  ///< the killer is stopped after the death scene is activated
};

class DeathTrigger : public gloam::Component {
public:
    void Describe(gloam::Schema& s) final;
    void OnStart() final;
    void OnTriggerEnter(gloam::Collider& other) final;
    void OnTriggerStay(gloam::Collider& other) final;

    // The id this member reports ("" when it reports nothing): the fixed part followed by the suffix,
    // with no separator.
    std::string AnalyticsId() const;

protected:
    explicit DeathTrigger(const DeathRow& row) : row_(row) {}

    // The member's fields, in the order of its row.
    virtual void Fields(gloam::Schema& s) = 0;
    // Replaces each empty plain field by its flashlight twin.
    virtual void ResolveFallbacks() {}
    // The per-object suffix of the analytics id.
    virtual const std::string* Suffix() const { return nullptr; }
    virtual void TakePlayerOut() {}
    virtual void StopKiller() {}
    virtual void PlayDeathScene() = 0;

private:
    void Report(bool fires, const gloam::Collider& other);
    // The pattern, step by step: fallbacks, analytics (before anything changes), player, killer, death
    // scene, and the member's own removal.
    void Die();

    DeathRow row_;
};

class AlfDeadByFire : public DeathTrigger {
public:
    Story::ObjectRef UI, JumpButton, Player, PlayerFlashLight, Camera, AlfFiringDied;
    Story::ControllerRef Cut;
    AlfDeadByFire() : DeathTrigger({DeathFires::Enter, "Player", nullptr, DeathAfterwards::Stays}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void ResolveFallbacks() override;
    void TakePlayerOut() override;
    void PlayDeathScene() override;
};

// The death camera comes 1 second of game time after the rest, through the delayed call `CoolDown`.
class AlfDeadByTank : public DeathTrigger {
public:
    static constexpr float kDeadCameraDelay = 1.0f;  ///< seconds of scaled time

    Story::ObjectRef UI, Player, PlayerFlashLight, MutaMubo, TankNPC, MutaMuboCut, Alf, DeadCamera;
    AlfDeadByTank() : DeathTrigger({DeathFires::Enter, "Player", "deadByTank", DeathAfterwards::Stays}) {}

    void CoolDown();

protected:
    void Fields(gloam::Schema& s) override;
    void ResolveFallbacks() override;
    void TakePlayerOut() override;
    void StopKiller() override;
    void PlayDeathScene() override;
};

class Skarrow_AlfDeadByZub : public DeathTrigger {
public:
    Story::ObjectRef UIFlashLight, UI, Player, PlayerFlashLight, ZubNPC, DeadCamera;
    Skarrow_AlfDeadByZub() : DeathTrigger({DeathFires::Enter, "Player", "deadByZub", DeathAfterwards::Stays}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void ResolveFallbacks() override;
    void TakePlayerOut() override;
    void StopKiller() override;
    void PlayDeathScene() override;
};

class DeadByBlackyTrigger : public DeathTrigger {
public:
    Story::ObjectRef UI, UIFlashLight, Player, PlayerFlashLight, FootStepSAudioSource, Blacky, BlackySkeleton,
        BlackyNPC, DeadByBlackyCut;
    DeadByBlackyTrigger()
        : DeathTrigger({DeathFires::Inside, "Player", "deadByBlacky", DeathAfterwards::DestroysObject}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void ResolveFallbacks() override;
    void TakePlayerOut() override;
    void StopKiller() override;
    void PlayDeathScene() override;
};

// In a flashlight scene every player-side field and the death scene fall back to their twins.
class DeadByGasTrigger : public DeathTrigger {
public:
    Story::ObjectRef UI, UIFlashLight, Player, PlayerFlashLight, PauseMenu, PauseMenuFlashLight, PlayerModel,
        PlayerModelFlashLight, FootStepSAudioSource, FootStepSAudioSourceFlashLight, PlayerDeadByGasCut,
        PlayerDeadByGasCutFlashLight;
    std::string levelNum;  ///< appended to "deadByGas"
    DeadByGasTrigger() : DeathTrigger({DeathFires::Inside, "Player", "deadByGas", DeathAfterwards::DestroysObject}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void ResolveFallbacks() override;
    const std::string* Suffix() const override { return &levelNum; }
    void TakePlayerOut() override;
    void PlayDeathScene() override;
};

class DeadByNewBornTrigger : public DeathTrigger {
public:
    Story::ObjectRef UI, UIFlashLight, Player, PlayerFlashLight, NewBorn, DeadByNewBornCut;
    std::string levelNumber;  ///< appended to "deadByAI"
    DeadByNewBornTrigger()
        : DeathTrigger({DeathFires::Inside, "Player", "deadByAI", DeathAfterwards::DestroysObject}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void ResolveFallbacks() override;
    const std::string* Suffix() const override { return &levelNumber; }
    void TakePlayerOut() override;
    void StopKiller() override;
    void PlayDeathScene() override;
};

class DeadByVrumbleTrigger : public DeathTrigger {
public:
    Story::ObjectRef UI, Player, PlayerFlashLight, DeadByVrumbleCut;
    DeadByVrumbleTrigger() : DeathTrigger({DeathFires::Inside, "Player", nullptr, DeathAfterwards::DestroysObject}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void ResolveFallbacks() override;
    void TakePlayerOut() override;
    void PlayDeathScene() override;
};

class Skarrow_DeadBySpikesTrigger : public DeathTrigger {
public:
    Story::ObjectRef UIFlashLight, UI, Player, PlayerFlashLight, DeadCut;
    Skarrow_DeadBySpikesTrigger()
        : DeathTrigger({DeathFires::Inside, "Player", nullptr, DeathAfterwards::DeactivatesObject}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void ResolveFallbacks() override;
    void TakePlayerOut() override;
    void PlayDeathScene() override;
};

// The mini-game's chaser is taken away only once its death scene is showing.
class DeadByBlackyTriggerMiniGameTFL : public DeathTrigger {
public:
    Story::ObjectRef UIJoystick, Player, PlayerFlashLight, BlackyNPC, DeadByBlackyCut;
    DeadByBlackyTriggerMiniGameTFL()
        : DeathTrigger({DeathFires::Enter, "Player", nullptr, DeathAfterwards::Stays, /*stopsKillerLast=*/true}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void ResolveFallbacks() override;
    void TakePlayerOut() override;
    void StopKiller() override;
    void PlayDeathScene() override;
};

// Fired by a scripted character's marker: the player loses the ending choice.
class DeadByBlackyTriggerOneTFL : public DeathTrigger {
public:
    Story::ObjectRef EndingChoice, DeadByBlackyCutOne;
    DeadByBlackyTriggerOneTFL() : DeathTrigger({DeathFires::Enter, "Point", nullptr, DeathAfterwards::Stays}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void TakePlayerOut() override;
    void PlayDeathScene() override;
};

// The mini-game avatar's death.
class Killider : public DeathTrigger {
public:
    Story::ObjectRef Cut;
    Killider() : DeathTrigger({DeathFires::Inside, "PlayerMiniGame", nullptr, DeathAfterwards::DestroysObject}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void PlayDeathScene() override;
};

// No volume: some other script activates its object, and it plays its cut in that first frame.
class Skarrow_DeadByBlackyInChapterThreeDLC : public DeathTrigger {
public:
    Story::ObjectRef Cut;
    Skarrow_DeadByBlackyInChapterThreeDLC()
        : DeathTrigger({DeathFires::FirstFrame, nullptr, nullptr, DeathAfterwards::DestroysObject}) {}

protected:
    void Fields(gloam::Schema& s) override;
    void PlayDeathScene() override;
};

// Inside a death scene: removes the level's game-play objects before the scene's first frame, then
// itself.
class BadEndDestroyList : public gloam::Component {
public:
    Story::ObjectRef GAME, MiniGame, InputUI;

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
};

// Inside a death scene: removes the free camera, both players and their controls in its first frame,
// then itself.
class CutBadEnd : public gloam::Component {
public:
    Story::ObjectRef FreeCam, Player, PlayerTwo, UI, UIFlashLight;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};
