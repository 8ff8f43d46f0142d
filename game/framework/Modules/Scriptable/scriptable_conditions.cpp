/*
 * Evaluates condition assets and turns the answer into scene events. AND and OR call Get on their
 * entries, which may themselves be AND or OR, so a check walks a tree and stops early where the
 * answer is settled. ConditionListener starts that walk on enabling, from its frame timer or from
 * a scene message.
 */
#include "game/framework/Modules/Scriptable/scriptable_conditions.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace CorvaneFramework {

bool AndCondition::Get() {
    for (const auto& c : conditions)
        if (auto* condition = c.Get(); condition && !condition->Get()) return false;
    return true;
}

bool OrCondition::Get() {
    for (const auto& c : conditions)
        if (auto* condition = c.Get(); condition && condition->Get()) return true;
    return false;
}

void ConditionListener::Describe(gloam::Schema& s) {
    s.Field("OnConditionTrue", OnConditionTrue);
    s.Field("OnConditionFalse", OnConditionFalse);
    s.Field("condition", condition);
    s.Field("refreshCooldown", refreshCooldown);
    s.Field("disableIfFalse", disableIfFalse);
    s.Field("_timer", _timer);
    s.Message("CheckCondition", &ConditionListener::CheckCondition);
}

// This first check ignores refreshCooldown.
void ConditionListener::OnEnable() { CheckCondition(); }

// With a cooldown of 1 and frames of 0.25 s, checks start on the fourth frame and then run every
// frame; a cooldown of 0 checks from the first.
void ConditionListener::OnFrame() {
    _timer += gloam::Time::DeltaTime();
    // Frame times add up a little short of round numbers.
    if (_timer + gloam::kTimeEpsilon >= refreshCooldown) CheckCondition();
}

void ConditionListener::CheckCondition() {
    ScriptableCondition* test = condition.Get();
    if (!test) return;
    if (test->Get()) {
        if (!OnConditionTrue.Empty()) OnConditionTrue.Invoke();
        return;
    }
    if (!OnConditionFalse.Empty()) OnConditionFalse.Invoke();
    // Comes after the event, so the OnConditionFalse handlers run before this object is
    // deactivated.
    if (disableIfFalse) Owner().SetActive(false);
}

}  // namespace CorvaneFramework
