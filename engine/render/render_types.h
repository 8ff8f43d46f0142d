#pragma once

namespace gloam {

class TypeRegistry;

// The rendering components (cameras, lights, renderers, particles, 3D text, image effects, video)
// and assets (sky materials, video clips, glTF models).
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace gloam
