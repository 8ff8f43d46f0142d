/*
 * Binds each variable type to the matching typed getter and setter of the save service. SaveValue
 * runs as a change listener on saving variables, and Load calls the TryLoad methods, falling back
 * to the default when they return false.
 */
#include "game/framework/Modules/Scriptable/scriptable_variables.h"

#include "game/framework/global_data.h"

namespace CorvaneFramework {

// The save key of a variable is its asset's name.

void BoolVariable::SaveValue() { GlobalData::Saves().SetBool(Name(), Value()); }
// Event channels keep their reported mark as a bool under their own asset name, so a saving bool
// variable needs a name no analytic channel uses.
bool BoolVariable::TryLoadFromSaveSystem(bool& value) { return GlobalData::Saves().TryGetBool(Name(), value); }

// Value() may itself trigger loading; EnsureLoaded sets isLoaded before it calls Load, so a save
// made during that load's announcement does not start another.
void IntVariable::SaveValue() { GlobalData::Saves().SetInt(Name(), Value()); }
bool IntVariable::TryLoadFromSaveSystem(std::int32_t& value) { return GlobalData::Saves().TryGetInt(Name(), value); }

void FloatVariable::SaveValue() { GlobalData::Saves().SetFloat(Name(), Value()); }
bool FloatVariable::TryLoadFromSaveSystem(float& value) { return GlobalData::Saves().TryGetFloat(Name(), value); }

void LongVariable::SaveValue() { GlobalData::Saves().SetLong(Name(), Value()); }
bool LongVariable::TryLoadFromSaveSystem(std::int64_t& value) { return GlobalData::Saves().TryGetLong(Name(), value); }

void StringVariable::SaveValue() { GlobalData::Saves().SetString(Name(), Value()); }
bool StringVariable::TryLoadFromSaveSystem(std::string& value) {
    return GlobalData::Saves().TryGetString(Name(), value);
}

}  // namespace CorvaneFramework
