/*
 * Each action resolves its variable at the moment it is invoked and writes through SetValue, so a
 * result equal to the current value announces nothing.
 */
#include "game/framework/Modules/Scriptable/scriptable_actions.h"

namespace CorvaneFramework {

void SetBoolVariableValue::Describe(gloam::Schema& s) {
    // The base call describes the operand `value`; without it only the variable would be
    // described.
    BoolScriptableAction::Describe(s);
    s.Field("variable", variable);
}

void SetBoolVariableValue::Invoke() {
    if (auto* v = variable.Get()) v->SetValue(value);
}

void ToggleBoolVariableAction::Invoke() {
    // The negated value differs from the current one, so a toggle is announced whenever the
    // variable is set.
    if (auto* v = variable.Get()) v->SetValue(!v->Value());
}

void HalveFloatVariable::Describe(gloam::Schema& s) {
    FloatScriptableAction::Describe(s);
    s.Field("targetVariable", targetVariable);
}

void HalveFloatVariable::Invoke() {
    // With `value` 2, 10 becomes 5; with `value` 4 it becomes 2.5.
    if (auto* v = targetVariable.Get()) v->SetValue(v->Value() / value);
}

void MultiplyFloatVariable::Describe(gloam::Schema& s) {
    FloatScriptableAction::Describe(s);
    s.Field("targetVariable", targetVariable);
}

void MultiplyFloatVariable::Invoke() {
    if (auto* v = targetVariable.Get()) v->SetValue(v->Value() * value);
}

}  // namespace CorvaneFramework
