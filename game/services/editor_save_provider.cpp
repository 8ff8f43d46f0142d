/*
 * Serves typed key-value lookups from maps in memory. Getters and setters work on `saveData`
 * directly, so a value can be read back at once, without a Save. Save writes no data itself: it
 * counts, lets listeners act and notes the time.
 */
#include "game/services/editor_save_provider.h"

namespace CorvaneFramework {

namespace {

// A missing key overwrites `result` with the type's zero value, so a default the caller put there
// is lost; the return value tells a stored 0 from a missing key.
template <class T>
bool Lookup(const std::map<std::string, T>& map, const std::string& key, T& result) {
    auto it = map.find(key);
    if (it == map.end()) {
        result = T{};
        return false;
    }
    result = it->second;
    return true;
}

}  // namespace

void SaveData::Describe(gloam::Schema& s) {
    s.Field("timestamp", timestamp);
    s.Field("intSaveDict", intSaveDict);
    s.Field("boolSaveDict", boolSaveDict);
    s.Field("floatSaveDict", floatSaveDict);
    s.Field("stringSaveDict", stringSaveDict);
    s.Field("longSaveDict", longSaveDict);
}

void EditorSaveProvider::Describe(gloam::Schema& s) {
    SaveProvider::Describe(s);
    s.Field("Description", Description);
    s.Field("saveData", saveData);
    s.Field("savingEnabled", savingEnabled);
    s.Field("logging", logging);
    s.Field("Checkpoints", Checkpoints);
}

void EditorSaveProvider::Load() {
    // With saving enabled, Load leaves the current data as it is.
    if (!savingEnabled) saveData = SaveData{};
}

void EditorSaveProvider::Save() {
    ++SavesCount;
    // Raised before the time is taken, so listeners can still put their values into the maps as
    // part of this save.
    OnBeforeSave.Raise();
    LastSave = std::chrono::system_clock::now();
}

void EditorSaveProvider::ResetSave() {
    saveData = SaveData{};
    // The save follows the clearing, so values that OnBeforeSave listeners store end up in the
    // fresh data.
    Save();
}

// Each getter searches only the map of its own type: a key stored with SetInt is not found by
// TryGetFloat or TryGetLong.
bool EditorSaveProvider::TryGetInt(const std::string& key, std::int32_t& result) {
    return Lookup(saveData.intSaveDict, key, result);
}
bool EditorSaveProvider::TryGetBool(const std::string& key, bool& result) {
    return Lookup(saveData.boolSaveDict, key, result);
}
bool EditorSaveProvider::TryGetFloat(const std::string& key, float& result) {
    return Lookup(saveData.floatSaveDict, key, result);
}
bool EditorSaveProvider::TryGetString(const std::string& key, std::string& result) {
    return Lookup(saveData.stringSaveDict, key, result);
}
bool EditorSaveProvider::TryGetLong(const std::string& key, std::int64_t& result) {
    return Lookup(saveData.longSaveDict, key, result);
}

// The setters add a missing key and overwrite an existing one.
void EditorSaveProvider::SetLong(const std::string& key, std::int64_t value) { saveData.longSaveDict[key] = value; }
void EditorSaveProvider::SetInt(const std::string& key, std::int32_t value) { saveData.intSaveDict[key] = value; }
void EditorSaveProvider::SetBool(const std::string& key, bool value) { saveData.boolSaveDict[key] = value; }
void EditorSaveProvider::SetFloat(const std::string& key, float value) { saveData.floatSaveDict[key] = value; }
void EditorSaveProvider::SetString(const std::string& key, const std::string& value) {
    saveData.stringSaveDict[key] = value;
}

}  // namespace CorvaneFramework
