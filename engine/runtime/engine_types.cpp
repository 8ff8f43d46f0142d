/*
 * Fills one registry by calling the registration function of each engine part in turn, all on the
 * registry the caller passes in.
 */
#include "engine/runtime/engine_types.h"

#include "engine/animation/animation_system.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/platform/ad_mediation_sdk.h"
#include "engine/ui/widgets.h"
#include "engine/render/render_types.h"

namespace gloam {

void RegisterEngineTypes(TypeRegistry& registry) {
    // Each engine part adds its Register call here.
    RegisterAssetTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterAudioTypes(registry);
    RegisterUiTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterNavigationTypes(registry);
    RegisterRenderTypes(registry);
    // Registered directly by type and name, where the types above come in through a function of
    // their part.
    registry.AddAsset<AdMediationSettings>("AdMediationSettings");
}

}  // namespace gloam
