#pragma once

#include "engine/assets/json_document.h"

namespace gloam {

class World;
class SceneObject;

// Every object (name, tag, layer, active flags, transform, components with every described field)
// and every loaded data asset, as JSON. Objects are named by their instance ids.
Json DumpWorld(const World& world);
Json DumpObject(const SceneObject& object);

}  // namespace gloam
