#include "engine/core/type_registry.h"
#include "game/ai/characters/characters_module.h"

// The ambient creatures: spawners, the distance activator, wander targets, the rat's moods, the
// shadow box and the small interaction examples.
void RegisterAmbientCreatures(gloam::TypeRegistry&) {}
