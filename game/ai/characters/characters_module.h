#pragma once

namespace gloam {
class TypeRegistry;
}

// The characters beside the hostile AI: the simple wander-and-chase enemy and the ambient creatures
// with their spawners, wander targets and hiding places.
void RegisterCharacters(gloam::TypeRegistry& registry);

// Each family registers its own components (universal_enemy_module.cpp, creatures_module.cpp).
void RegisterUniversalEnemy(gloam::TypeRegistry& registry);
void RegisterAmbientCreatures(gloam::TypeRegistry& registry);
