/*
 * Enters the rendering components and assets in a type registry, each under the text name passed
 * with it, so that they can be found by that name.
 */
#include "engine/render/render_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen_label.h"
#include "engine/render/text_mesh.h"
#include "engine/render/video_player.h"

namespace gloam {

void RegisterRenderTypes(TypeRegistry& registry) {
    // The string, not the C++ class name, is the registered name: renaming a class leaves it
    // alone, while editing the string changes the name itself.
    registry.AddComponent<Camera>("Camera");
    registry.AddComponent<Blur>("Blur");
    registry.AddComponent<DepthOfField>("DepthOfField");
    registry.AddComponent<Light>("Light");
    registry.AddComponent<MeshRenderer>("MeshRenderer");
    registry.AddComponent<ParticleSystem>("ParticleSystem");
    registry.AddComponent<TextMesh>("TextMesh");
    registry.AddComponent<VideoPlayer>("VideoPlayer");
    registry.AddComponent<ScreenLabel>("ScreenLabel");
    registry.AddAsset<SkyMaterial>("SkyMaterial");
    registry.AddAsset<VideoClip>("VideoClip");
    registry.AddFileAsset<Model>("Model", "models", {".gltf", ".glb"});
}

}  // namespace gloam
