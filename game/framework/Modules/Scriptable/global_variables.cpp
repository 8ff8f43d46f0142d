/*
 * Edits the variable list by asset identity, so two variables holding equal values still count as
 * separate entries.
 */
#include "game/framework/Modules/Scriptable/global_variables.h"

#include <algorithm>

namespace CorvaneFramework {

void GlobalVariablesData::AddVariable(gloam::DataAsset& variable) {
    if (std::find(list.begin(), list.end(), &variable) == list.end()) list.emplace_back(&variable);
}

void GlobalVariablesData::RemoveVariable(gloam::DataAsset& variable) {
    auto it = std::find(list.begin(), list.end(), &variable);
    // An unlisted variable changes nothing; erasing end() would be undefined.
    if (it != list.end()) list.erase(it);
}

}  // namespace CorvaneFramework
