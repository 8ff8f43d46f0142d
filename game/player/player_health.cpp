#include "game/player/player_health.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

void PlayerHealth::Describe(gloam::Schema& s) {
    s.Field("health", health);
    s.Field("canRespawn", canRespawn);
    s.Field("respawnDelay", respawnDelay);
    s.Message("SubtractHealth", &PlayerHealth::SubtractHealth);
    s.Routine("Respawn", &PlayerHealth::Respawn);
    s.ReachesRoutine("Respawn");
}

void PlayerHealth::SubtractHealth(float healthAmount) { health -= healthAmount; }

void PlayerHealth::OnFrame() {
    if (health > 0.0f) return;
    health = 0.0f;
    Owner().SetLayer(kDeadLayer);
    // Every frame at 0 asks for the reload again; one pending reload answers them all, so a long
    // pause does not pile up waiting routines. The reload ends the routine with the scene.
    if (canRespawn && !IsRoutineRunning("Respawn")) StartRoutine("Respawn");
}

gloam::Routine PlayerHealth::Respawn() {
    co_await gloam::Seconds(respawnDelay);
    gloam::Scenes::Load(gloam::Scenes::ActiveIndex());
}
