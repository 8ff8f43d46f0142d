/*
 * Makes the hostile AI components known to the type registry by name and queues the debug
 * overlay's installation as a boot hook.
 */
#include "game/ai/hostile/hostile_module.h"

#include "engine/core/type_registry.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/ai/hostile/advanced_ai_npc_aggressive.h"
#include "game/ai/hostile/ai_debug_overlay.h"
#include "game/ai/hostile/perception_markers.h"

void RegisterHostileAi(gloam::TypeRegistry& registry) {
    registry.AddComponent<AdvancedAiEnemy>("AdvancedAiEnemy");
    // IdleSphere::FindAi looks this component up by the same string, so the two must stay equal.
    registry.AddComponent<AdvancedAiNpcAggressive>("AdvancedAiNpcAggressive");
    registry.AddComponent<Detectable>("Detectable");
    registry.AddComponent<HearAspect>("HearAspect");
    registry.AddComponent<IdleSphere>("IdleSphere");
    registry.AddBootHook(&AiDebugOverlay::Install);
}
