#include "game/ai/combat/ai_controllers.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

bool CarriesAiController(const gloam::SceneObject& object) {
    // An object holds a handful of components and a hit is rare, so a look at each of them is all
    // this costs; no index of the scene is needed.
    for (const auto& c : object.Components()) {
        const std::string& type = c->TypeName();
        if (std::find(kAiControllerTypes.begin(), kAiControllerTypes.end(), type) != kAiControllerTypes.end())
            return true;
    }
    return false;
}
