/*
 * Adds the ambient creature components to the registry it is given, tying each class to a string.
 * It keeps no state of its own, and RegisterCharacters calls it right after the universal enemy's
 * registration.
 */
#include "engine/core/type_registry.h"
#include "game/ai/characters/activate_rat.h"
#include "game/ai/characters/characters_module.h"
#include "game/ai/characters/distance_activate.h"
#include "game/ai/characters/example_shoot.h"
#include "game/ai/characters/fps_interaction.h"
#include "game/ai/characters/shadow_box.h"
#include "game/ai/characters/spawner.h"
#include "game/ai/characters/wander_targets.h"

// The ambient creatures: spawners, the distance activator, wander targets, the rat's moods, the
// shadow box and the small interaction examples.
void RegisterAmbientCreatures(gloam::TypeRegistry& registry) {
    registry.AddComponent<Spawner>("Spawner");
    // Content files name a component by this string in "type", so it must keep this spelling even
    // if the class is renamed.
    registry.AddComponent<DistanseActivate>("DistanseActivate");
    registry.AddComponent<TargetHorizontal>("TargetHorizontal");
    registry.AddComponent<TargetXYZ>("TargetXYZ");
    registry.AddComponent<ActivateRat>("ActivateRat");
    registry.AddComponent<ShadowBox>("ShadowBox");
    registry.AddComponent<ExampleShoot>("ExampleShoot");
    registry.AddComponent<FPSInteraction>("FPSInteraction");
    registry.AddComponent<StepsHandlerExample>("StepsHandlerExample");
}
