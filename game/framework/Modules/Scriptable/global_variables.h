#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/data_asset.h"

namespace CorvaneFramework {

// The registry of every shared variable, kept complete by the authoring tools; the game never calls
// AddVariable or RemoveVariable.
class GlobalVariablesData : public gloam::DataAsset {
public:
    std::vector<gloam::Ref<gloam::DataAsset>> list;

    void Describe(gloam::Schema& s) override { s.Field("list", list); }
    // Appends unless already listed.
    void AddVariable(gloam::DataAsset& variable);
    // Removes the first occurrence.
    void RemoveVariable(gloam::DataAsset& variable);
};

// Placed in a scene, it keeps the registry, and with it every registered variable, loaded.
class GlobalVariablesReference : public gloam::Component {
public:
    gloam::Ref<GlobalVariablesData> data;

    void Describe(gloam::Schema& s) override { s.Field("data", data); }
};

}  // namespace CorvaneFramework
