#pragma once

#include <cstdint>
#include <string>

#include "engine/core/data_asset.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"

namespace CorvaneFramework {

// A one-operation command that designers wire as an asset. Actions read and write their variables
// through Value, so saving and change notification apply; an empty variable skips the action.
class ScriptableAction : public gloam::DataAsset {
public:
    virtual void Invoke() = 0;
};

template <class T>
class GenericScriptableAction : public ScriptableAction {
public:
    T value{};  ///< the operand

    void Describe(gloam::Schema& s) override { s.Field("value", value); }
};

class BoolScriptableAction : public GenericScriptableAction<bool> {};
class IntScriptableAction : public GenericScriptableAction<std::int32_t> {};
class FloatScriptableAction : public GenericScriptableAction<float> {};
class StringScriptableAction : public GenericScriptableAction<std::string> {};
class VoidScriptableAction : public ScriptableAction {};

class SetBoolVariableValue : public BoolScriptableAction {
public:
    gloam::Ref<BoolVariable> variable;

    void Describe(gloam::Schema& s) override;
    void Invoke() override;
};

class ToggleBoolVariableAction : public ScriptableAction {
public:
    gloam::Ref<BoolVariable> variable;

    void Describe(gloam::Schema& s) override { s.Field("variable", variable); }
    void Invoke() override;
};

// Divides by `value`: it halves only when `value` is 2.
class HalveFloatVariable : public FloatScriptableAction {
public:
    gloam::Ref<FloatVariable> targetVariable;

    void Describe(gloam::Schema& s) override;
    void Invoke() override;
};

class MultiplyFloatVariable : public FloatScriptableAction {
public:
    gloam::Ref<FloatVariable> targetVariable;

    void Describe(gloam::Schema& s) override;
    void Invoke() override;
};

}  // namespace CorvaneFramework
