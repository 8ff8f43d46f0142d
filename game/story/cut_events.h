#pragma once

#include "engine/core/transform.h"
#include "engine/ui/widgets.h"
#include "game/story/story_actions.h"

// Cut events: components on the children of a cutscene object, which the cutscene's animation
// activates at the chosen moment. Each rearranges the level once, in the first frame its object is
// active (the next dialog and cutscene triggers, the player and its controls back, props the cutscene
// replaced removed), and then takes itself out: by destroying itself, for good, or by deactivating its
// object or disabling itself, so that another script can bring it back for another run. Every field
// may be empty; an empty one (or an empty list entry) skips its step.

using CutEvent = CorvaneFramework::ActOnceOnActivation;

class CutTwoEventS : public CutEvent {
public:
    Story::ObjectRef Dialog2_Trigger, FuseBoxTrigger;
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

// In levels without the plain companion its flashlight twin comes instead, and the flashlight
// companion's stand-in (`BlackyFlashLight`) is removed rather than shown.
class CutThreeEventS : public CutEvent {
public:
    Story::ObjectRef Companion, Companion_FlashLight, BlackyFlashLight, Director_Sitting, CutFourTrigger;
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

// The alarm after the fuse box: lights, gas, the secret door, the next dialogs, and the first cheat
// mode unlocked on the level's cheat controller.
class CutFourEventS : public CutEvent {
public:
    Story::ControllerRef LightAlertOne, LightAlertTwo, LightAlertThree, LightAlertFour;
    Story::ObjectRef Dialog6_Trigger, Gas, Dialog3_Trigger, Dialog7_Trigger;
    Story::ControllerRef SecretDoor;
    Story::ObjectRef SecretDialog_Trigger, Dialog8_Trigger, PlayerLight;
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class CutThirteenEventS : public CutEvent {
public:
    Story::ObjectRef Companion, WuddleSittingTwo, CutFourteenTrigger;
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class CutFourteenEventS : public CutEvent {
public:
    Story::ObjectRef Companion, DoorGamePlay;
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class CutElevenEventS : public CutEvent {
public:
    Story::ObjectRef FreeCam, CheatController, MetalDoor, MetalDoorTwo;
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

// Brings the player back out of the canalization cut at the generator room, with the next objective.
class Skarrow_CanalizationCutOneEvents : public CutEvent {
public:
    gloam::Ref<gloam::Text> QuestOneText, QuestOnePartTwoText;  ///< the objective display's two labels
    Story::ObjectRef UI, UIFlashLight, PlayerObject;
    gloam::Ref<gloam::Transform> Player;  ///< the player's body inside PlayerObject
    Story::ObjectRef NewBorn, Dialog12_Trigger, CodeDoorForCut, CodeDoorOld;
    Skarrow_CanalizationCutOneEvents() : CutEvent(Removes::DeactivatesObject) {}
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class Skarrow_CanalizationCutThreeEvents : public CutEvent {
public:
    Story::ObjectRef NewBorn;
    Skarrow_CanalizationCutThreeEvents() : CutEvent(Removes::DisablesComponent) {}
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class Skarrow_CatacombsCutTwo : public CutEvent {
public:
    gloam::Ref<gloam::Text> QuestOneText, QuestOnePartTwoText;  ///< the objective display's two labels
    Story::ObjectRef Dialog18_Trigger, Dialog17_Trigger, EndChapterTrigger;
    Story::ObjectList UIs = Story::ObjectList(2);  ///< two empty entries until the scene sets them
    Story::ObjectRef Player;
    Skarrow_CatacombsCutTwo() : CutEvent(Removes::DeactivatesObject) {}
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class Skarrow_PreCatacombsCutTwo : public CutEvent {
public:
    Story::ObjectRef Dialog20_Trigger, EndLevelTrigger;
    Story::ObjectList UIs = Story::ObjectList(2);  ///< two empty entries until the scene sets them
    Story::ObjectRef Player;
    Skarrow_PreCatacombsCutTwo() : CutEvent(Removes::DeactivatesObject) {}
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class Skarrow_CutThreeSpawner : public CutEvent {
public:
    Story::ObjectRef PlayerUI, Player, MuboXyinki, DialogFiveTrigger;
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class Skarrow_PlayerSpawner : public CutEvent {
public:
    Story::ObjectRef PlayerUI, PlayerUIFlashLight, Player;
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};

class Skarrow_PlayerDespawner : public CutEvent {
public:
    Story::ObjectRef PlayerUI, Player;
    void Describe(gloam::Schema& s) override;

protected:
    void Act() override;
};
