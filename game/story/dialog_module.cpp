/*
 * Registers the story's trigger volumes and the objective changer with the engine's type registry,
 * each under a string that matches its class name. The strings are separate literals, so renaming
 * a class leaves its registered name as it was. The shared bases DialogVolume and
 * ObjectiveTextTrigger are abstract and have no entry.
 */
#include "game/story/dialog_module.h"

#include "engine/core/type_registry.h"
#include "game/story/dialog_triggers.h"
#include "game/story/objective_triggers.h"
#include "game/story/quest_changer.h"

void RegisterDialogs(gloam::TypeRegistry& registry) {
    registry.AddComponent<DialogTrigger>("DialogTrigger");
    registry.AddComponent<DialogBirdTrigger>("DialogBirdTrigger");
    registry.AddComponent<Skarrow_CanalizationDialogTrigger>("Skarrow_CanalizationDialogTrigger");
    registry.AddComponent<Skarrow_CharlZDialogTrigger>("Skarrow_CharlZDialogTrigger");
    registry.AddComponent<Dialog89_Trigger>("Dialog89_Trigger");
    registry.AddComponent<CompanionDialogTrigger>("CompanionDialogTrigger");
    registry.AddComponent<CompanionKickTrigger>("CompanionKickTrigger");

    registry.AddComponent<QuestChanger>("QuestChanger");

    registry.AddComponent<FennaDeadTrigger>("FennaDeadTrigger");
    registry.AddComponent<ZubDeadTrigger>("ZubDeadTrigger");
    registry.AddComponent<SpawnMuboTrigger>("SpawnMuboTrigger");
}
