#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/scene_event.h"

namespace CorvaneFramework {

// A one-operation yes/no test that designers combine with AND and OR.
class ScriptableCondition : public gloam::DataAsset {
public:
    virtual bool Get() = 0;
};

// True when every listed condition is; stops at the first false. Empty entries are skipped, so an
// empty list is true.
class AndCondition : public ScriptableCondition {
public:
    std::vector<gloam::Ref<ScriptableCondition>> conditions;

    void Describe(gloam::Schema& s) override { s.Field("conditions", conditions); }
    bool Get() override;
};

// True when any listed condition is; stops at the first true. Empty entries are skipped, so an
// empty list is false.
class OrCondition : public ScriptableCondition {
public:
    std::vector<gloam::Ref<ScriptableCondition>> conditions;

    void Describe(gloam::Schema& s) override { s.Field("conditions", conditions); }
    bool Get() override;
};

// Checks its condition when enabled, and every frame once `refreshCooldown` seconds have passed
// since it was made (the timer is never reset).
class ConditionListener : public gloam::Component {
public:
    gloam::SceneEvent<> OnConditionTrue;
    gloam::SceneEvent<> OnConditionFalse;
    gloam::Ref<ScriptableCondition> condition;
    float refreshCooldown = 0.0f;  ///< seconds before periodic checking starts
    bool disableIfFalse = false;   ///< deactivate this object when a check finds the condition false
    float _timer = 0.0f;           ///< seconds since the component was made

    void Describe(gloam::Schema& s) override;
    void OnEnable() override;
    void OnFrame() override;
    // Public, so that scene events can force a check. An empty condition checks nothing.
    void CheckCondition();
};

}  // namespace CorvaneFramework
