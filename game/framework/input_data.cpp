/*
 * Describes the three maps of named input actions and reads single actions from them. Each getter
 * looks its name up through Read and, when the name is absent, reports it through WarnMissing and
 * returns the zero value.
 */
#include "game/framework/input_data.h"

#include "engine/core/log.h"

namespace CorvaneFramework {

namespace {

// Uses find because operator[] would insert the missing name and cannot be used on a const map.
// `found` tells a stored 0 or false from an absent entry.
template <class Map>
typename Map::mapped_type Read(const Map& map, const std::string& name, bool& found) {
    auto it = map.find(name);
    found = it != map.end();
    return found ? it->second : typename Map::mapped_type{};
}

}  // namespace

void InputData::Describe(gloam::Schema& s) {
    s.Field("boolActionsMap", boolActionsMap);
    s.Field("floatActionsMap", floatActionsMap);
    s.Field("vector2ActionsMap", vector2ActionsMap);
}

float InputData::GetFloat(const std::string& name) const {
    bool found = false;
    const float value = Read(floatActionsMap, name, found);
    if (!found) WarnMissing("float", name);
    return value;
}

bool InputData::GetBool(const std::string& name) const {
    bool found = false;
    const bool value = Read(boolActionsMap, name, found);
    if (!found) WarnMissing("bool", name);
    return value;
}

gloam::Vec2 InputData::GetVector2(const std::string& name) const {
    bool found = false;
    const gloam::Vec2 value = Read(vector2ActionsMap, name, found);
    if (!found) WarnMissing("vector", name);
    return value;
}

void InputData::WarnMissing(const char* kind, const std::string& name) const {
    // The insert succeeds once per key, and the key includes the kind: "bool:Fire" and
    // "float:Fire" each warn once.
    if (!warned_.insert(std::string(kind) + ":" + name).second) return;
    gloam::Log::Warning("input data \"" + Name() + "\" has no " + kind + " action \"" + name + "\"");
}

}  // namespace CorvaneFramework
