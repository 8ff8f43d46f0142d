/*
 * Loads LevelName when the component starts, so a disabled one waits until it is enabled.
 */
#include "game/menus/load_level.h"

#include "engine/core/world.h"

void LoadLevel::Describe(gloam::Schema& s) {
    s.Field("LevelName", LevelName);
    s.ReachesScene({"LevelName", LevelName});
}

void LoadLevel::OnStart() { gloam::Scenes::Load(LevelName); }
