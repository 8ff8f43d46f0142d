/*
 * Adds the service providers to the type registry as assets and the analytics trigger as a
 * component. Each goes in under its class name without the namespace, which also holds for
 * AnalyticTrigger from the Tesslar namespace.
 */
#include "game/services/services_module.h"

#include "engine/core/type_registry.h"
#include "game/services/analytic_trigger.h"
#include "game/services/editor_ads_provider.h"
#include "game/services/editor_save_provider.h"
#include "game/services/mediation_ads_provider.h"
#include "game/services/mobile_analytic_provider.h"

namespace CorvaneFramework {

void RegisterServices(gloam::TypeRegistry& registry) {
    registry.AddAsset<EditorSaveProvider>("EditorSaveProvider");
    registry.AddAsset<MobileAnalyticProvider>("MobileAnalyticProvider");
    registry.AddAsset<EditorAdsProvider>("EditorAdsProvider");
    registry.AddComponent<Tesslar::AnalyticTrigger>("AnalyticTrigger");
    registry.AddAsset<MediationAdsProvider>("MediationAdsProvider");
}

}  // namespace CorvaneFramework
