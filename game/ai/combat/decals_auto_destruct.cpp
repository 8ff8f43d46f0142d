/*
 * Requests the owner's delayed destruction once, at start, so later changes to destructionTime
 * have no effect.
 */
#include "game/ai/combat/decals_auto_destruct.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

void DecalsAutoDestruct::Describe(gloam::Schema& s) { s.Field("destructionTime", destructionTime); }

void DecalsAutoDestruct::OnStart() { gloam::Destroy(Owner(), destructionTime); }
