/*
 * Adds this module's four components to the given registry, each under a name equal to its class
 * name; a new combat component needs its own line here.
 */
#include "game/ai/combat/combat_module.h"

#include "engine/core/type_registry.h"
#include "game/ai/combat/decals_auto_destruct.h"
#include "game/ai/combat/destroy_ragdoll.h"
#include "game/ai/combat/head_collider.h"
#include "game/ai/combat/projectile.h"

void RegisterCombat(gloam::TypeRegistry& registry) {
    registry.AddComponent<Projectile>("Projectile");
    registry.AddComponent<HeadCollider>("HeadCollider");
    registry.AddComponent<DestroyRagdoll>("DestroyRagdoll");
    registry.AddComponent<DecalsAutoDestruct>("DecalsAutoDestruct");
}
