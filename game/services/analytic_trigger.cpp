/*
 * Turns the player's entry into a trigger volume into one design event that carries the active
 * scene's name.
 */
#include "game/services/analytic_trigger.h"

#include "engine/core/scene_object.h"
#include "engine/physics/colliders.h"
#include "engine/core/world.h"
#include "game/framework/global_data.h"
#include "game/services/analytic_events.h"

namespace Tesslar {

void AnalyticTrigger::Describe(gloam::Schema& s) {
    s.Field("ID", ID);
    s.Field("levelEnd", levelEnd);
    s.ReachesTag(playerTag);
}

void AnalyticTrigger::OnTriggerEnter(gloam::Collider& other) {
    if (!other.Owner().CompareTag(playerTag)) return;
    const std::string& scene = gloam::Scenes::ActiveName();
    auto& analytics = CorvaneFramework::GlobalData::Analytics();
    // A level end does not send `ID`, and its complete flag is true because quitting is not
    // reported from here.
    if (levelEnd) analytics.SendDesignEvent("finish_level", CorvaneFramework::FinishLevelParameters(scene, true));
    else analytics.SendDesignEvent("level_trigger", CorvaneFramework::LevelTriggerParameters(scene, ID));
}

}  // namespace Tesslar
