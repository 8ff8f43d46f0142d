#pragma once

namespace gloam {

class TypeRegistry;

// Registers the component and asset types of every engine part, so that scene files can name them.
// The executable and the tests call it once, before the game's own registration.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace gloam
