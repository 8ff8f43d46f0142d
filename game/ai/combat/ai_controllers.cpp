/*
 * Checks an object against the names in kAiControllerTypes, stopping at the first one it carries.
 */
#include "game/ai/combat/ai_controllers.h"

#include <algorithm>

#include "engine/core/scene_object.h"

bool CarriesAiController(const gloam::SceneObject& object) {
    return std::any_of(kAiControllerTypes.begin(), kAiControllerTypes.end(),
                       [&](std::string_view type) { return object.HasComponentOfTypeName(type); });
}
