#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/core/data_asset.h"
#include "engine/core/math.h"

namespace CorvaneFramework {

// The named input actions of the on-screen controls, loaded as "INPUT_DATA": the controls write
// their state under an action name and the game reads it back by the same name. The maps are
// authored with every name the game reads.
class InputData : public gloam::DataAsset {
public:
    std::map<std::string, bool> boolActionsMap;
    std::map<std::string, float> floatActionsMap;
    std::map<std::string, gloam::Vec2> vector2ActionsMap;

    void Describe(gloam::Schema& s) override;

    void Set(const std::string& name, float value) { floatActionsMap[name] = value; }
    void Set(const std::string& name, bool value) { boolActionsMap[name] = value; }
    void Set(const std::string& name, float x, float y) { vector2ActionsMap[name] = {x, y}; }
    void Set(const std::string& name, gloam::Vec2 value) { vector2ActionsMap[name] = value; }

    // An action that is not in its map reads as 0, false or (0, 0), with one warning per name.
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    gloam::Vec2 GetVector2(const std::string& name) const;

private:
    void WarnMissing(const char* kind, const std::string& name) const;
    mutable std::set<std::string> warned_;
};

}  // namespace CorvaneFramework
