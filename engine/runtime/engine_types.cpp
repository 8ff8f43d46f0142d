#include "engine/runtime/engine_types.h"

#include "engine/assets/texture.h"
#include "engine/core/type_registry.h"
#include "engine/render/render_types.h"

namespace gloam {

void RegisterEngineTypes(TypeRegistry& registry) {
    // Each engine part adds its Register call here.
    RegisterAssetTypes(registry);
    RegisterRenderTypes(registry);
}

}  // namespace gloam
