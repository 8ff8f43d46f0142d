/*
 * Reports the active scene as level_num, then requests a smart ad: scene "Level3" gives the
 * placement "LEVEL_START_Level3".
 */
#include "game/framework/level_load_handler.h"

#include "engine/core/world.h"
#include "game/framework/global_data.h"

namespace CorvaneFramework {

void LevelLoadHandler::OnStart() {
    const std::string scene = gloam::Scenes::ActiveName();
    GlobalData::Analytics().SendDesignEvent("load_level", {{"level_num", scene}});
    GlobalData::Ads().ShowSmart("LEVEL_START_" + scene);
}

}  // namespace CorvaneFramework
