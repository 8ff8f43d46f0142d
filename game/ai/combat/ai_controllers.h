#pragma once

#include <array>
#include <string_view>

namespace gloam {
class SceneObject;
}

// The registered type names of the AI controller family. Damage code asks for them by name rather
// than by C++ type, so that a controller registered later is a receiver the day it lands.
inline constexpr std::array<std::string_view, 5> kAiControllerTypes = {
    "AdvancedAiEnemy", "AdvancedAiCompanion", "AdvancedAiDefender", "AdvancedAiNpcAggressive", "AdvancedAiNpcPassive",
};

// Whether `object` itself (not its children or parents) carries one of the AI controllers.
bool CarriesAiController(const gloam::SceneObject& object);
