/*
 * Passes one registry to both character families' registration functions in turn.
 */
#include "game/ai/characters/characters_module.h"

void RegisterCharacters(gloam::TypeRegistry& registry) {
    RegisterUniversalEnemy(registry);
    RegisterAmbientCreatures(registry);
}
