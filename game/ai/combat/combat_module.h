#pragma once

namespace gloam {
class TypeRegistry;
}

// What carries damage between creatures and cleans up after it: projectiles, head hit zones, ragdoll and decal removal.
void RegisterCombat(gloam::TypeRegistry& registry);
