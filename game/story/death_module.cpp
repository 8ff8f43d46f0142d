/*
 * Makes the death triggers and the two clean-up components known to the type registry, each under
 * a string equal to its class name. The shared base DeathTrigger is left out because it is
 * abstract and cannot be created.
 */
#include "game/story/death_module.h"

#include "engine/core/type_registry.h"
#include "game/story/death_triggers.h"

void RegisterDeathTriggers(gloam::TypeRegistry& registry) {
    // The string is independent of the C++ name, so renaming a class does not change the name it
    // is registered under.
    registry.AddComponent<AlfDeadByFire>("AlfDeadByFire");
    registry.AddComponent<AlfDeadByTank>("AlfDeadByTank");
    registry.AddComponent<Skarrow_AlfDeadByZub>("Skarrow_AlfDeadByZub");
    registry.AddComponent<DeadByBlackyTrigger>("DeadByBlackyTrigger");
    registry.AddComponent<DeadByGasTrigger>("DeadByGasTrigger");
    registry.AddComponent<DeadByNewBornTrigger>("DeadByNewBornTrigger");
    registry.AddComponent<DeadByVrumbleTrigger>("DeadByVrumbleTrigger");
    registry.AddComponent<Skarrow_DeadBySpikesTrigger>("Skarrow_DeadBySpikesTrigger");
    registry.AddComponent<DeadByBlackyTriggerMiniGameTFL>("DeadByBlackyTriggerMiniGameTFL");
    registry.AddComponent<DeadByBlackyTriggerOneTFL>("DeadByBlackyTriggerOneTFL");
    registry.AddComponent<Killider>("Killider");
    registry.AddComponent<Skarrow_DeadByBlackyInChapterThreeDLC>("Skarrow_DeadByBlackyInChapterThreeDLC");

    // The clean-up inside death scenes.
    registry.AddComponent<BadEndDestroyList>("BadEndDestroyList");
    registry.AddComponent<CutBadEnd>("CutBadEnd");
}
