#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/story/story_actions.h"

// Trigger volumes that move the story on: most take the player out of play and start a cutscene,
// some swap characters or props, one loads the next level. Each fires for colliders of one tag, at
// the contact reports its row names, and then runs its actions in order. Reports reach a volume
// whether or not the component is enabled, and these volumes do not test it: a volume is switched
// off by deactivating its object. Every field may be empty; an empty one skips its step.

// Which contact reports fire a volume: once on entering, in every physics step while inside, or
// both on entering and on leaving.
enum class CutsceneTriggerFires { Enter, Inside, EnterAndLeave };

class CutsceneTrigger : public gloam::Component {
public:
    void Describe(gloam::Schema& s) final;
    void OnTriggerEnter(gloam::Collider& other) final;
    void OnTriggerStay(gloam::Collider& other) final;
    void OnTriggerLeave(gloam::Collider& other) final;

protected:
    CutsceneTrigger(CutsceneTriggerFires fires, const char* tag) : fires_(fires), tag_(tag) {}
    // The member's fields, in the order its row names them, and the states it plays.
    virtual void Fields(gloam::Schema& s) = 0;
    // The member's actions.
    virtual void Fire() = 0;

private:
    void Report(bool fires, const gloam::Collider& other);

    CutsceneTriggerFires fires_;
    const char* tag_;
};

class CutSTrigger : public CutsceneTrigger {
public:
    Story::ObjectRef Cut;
    CutSTrigger() : CutsceneTrigger(CutsceneTriggerFires::Inside, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class CutCompanionTrigger : public CutsceneTrigger {
public:
    Story::ObjectRef Cut;
    CutCompanionTrigger() : CutsceneTrigger(CutsceneTriggerFires::Inside, "Companion") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class CutFiveTrigger : public CutsceneTrigger {
public:
    Story::ControllerRef WuddleCorpse;  ///< the highlight of the body to examine
    Story::ObjectRef CutFive;
    CutFiveTrigger() : CutsceneTrigger(CutsceneTriggerFires::Inside, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class SandScreamTrigger : public CutsceneTrigger {
public:
    Story::ObjectRef SandScream;
    SandScreamTrigger() : CutsceneTrigger(CutsceneTriggerFires::Inside, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class CutOneTriggerTFL : public CutsceneTrigger {
public:
    Story::ObjectRef UIFlashLight, UI, FlashLightButton, Player, CompanionStanding, StandingCharacterTwo, Cut;
    CutOneTriggerTFL() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class CutFinalOriginalCompanyTrigger : public CutsceneTrigger {
public:
    Story::ObjectRef Blacky, UI, Player, AutoBusGamePlay, CutFinalOriginalCompany, UICutFinal;
    CutFinalOriginalCompanyTrigger() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class CutPhyllTakingNVDTrigger : public CutsceneTrigger {
public:
    Story::ObjectRef UI, Player, Head, PhyllGlases, Battery, PhyllGetUp, CutPhyllTakingNVD;
    CutPhyllTakingNVDTrigger() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

// Stays armed: every entry plays the descent again.
class AlfGoingDownInCaveGap : public CutsceneTrigger {
public:
    Story::ObjectRef UI, Player, UICut, CameraBlackVision, FootStepS, CaveTwo, CaveThree, CaveFour, CaveGap,
        PlayerDLCCut;
    Story::ControllerRef GAME;
    AlfGoingDownInCaveGap() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

// The level ends when the companion's marker arrives; the trigger stays.
class AlfAndCharlZGetUpCatacombS : public CutsceneTrigger {
public:
    Story::ObjectRef UIFlashLight, UI, Player, Companion, EndLevel, CutScene;
    AlfAndCharlZGetUpCatacombS() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Point") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class AlfAndCharlZGetUpLadderAndGetUpCanalization : public CutsceneTrigger {
public:
    Story::ObjectRef UIFlashLight, UI, Player, Companion, NewBorn, LadderGamePlay, PipeSWall20, Cut;
    AlfAndCharlZGetUpLadderAndGetUpCanalization() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Point") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class CharlZFounded : public CutsceneTrigger {
public:
    Story::ObjectRef CharlZLast, Companion, EndLevel, DCP, Dialog_7Trigger;
    Story::ObjectList DialogSTriggerS = Story::ObjectList(2);  ///< two empty entries until the scene sets them
    CharlZFounded() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

// The walking companion is replaced by a standing one; the trigger stays.
class CharlZGoingToTriggerTheForgottenLandS : public CutsceneTrigger {
public:
    Story::ObjectRef CompanionStanding, EndLevel, CompanionNPC;
    CharlZGoingToTriggerTheForgottenLandS() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Point") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class MiniGameTrigger : public CutsceneTrigger {
public:
    Story::ObjectRef Sound, PlayerOneJoystick, PlayerTwoJoystick, PlayerTwo, EndTriggerTwo;
    MiniGameTrigger() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class SpeackFalling : public CutsceneTrigger {
public:
    Story::ObjectRef Speacker, Lightning, SpeackerFalling;
    SpeackFalling() : CutsceneTrigger(CutsceneTriggerFires::Enter, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

class Skarrow_CanalizationUpChapterOFF : public CutsceneTrigger {
public:
    Story::ObjectRef CanalizationUpChapter;
    Skarrow_CanalizationUpChapterOFF() : CutsceneTrigger(CutsceneTriggerFires::Inside, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

// Shows `monstr` instead of `monstr2` once a marker has crossed the volume either way; before that
// (from its first frame) the other way round.
class BelkaAnimationPascalTrigger : public CutsceneTrigger {
public:
    Story::ObjectRef monstr, monstr2;
    BelkaAnimationPascalTrigger() : CutsceneTrigger(CutsceneTriggerFires::EnterAndLeave, "Point") {}
    void OnStart() override;

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};

// Loads the scene named `Level` directly, without the loading screen.
class EndLevel : public CutsceneTrigger {
public:
    std::string Level;
    EndLevel() : CutsceneTrigger(CutsceneTriggerFires::Inside, "Player") {}

protected:
    void Fields(gloam::Schema& s) override;
    void Fire() override;
};
