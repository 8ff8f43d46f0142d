#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/framework/service_providers.h"

namespace CorvaneFramework {

// The stored values, one map per type; a key may hold a value in each map at once.
struct SaveData {
    std::int64_t timestamp = 0;  ///< carried with the data, never written by the game
    std::map<std::string, std::int32_t> intSaveDict;
    std::map<std::string, bool> boolSaveDict;
    std::map<std::string, float> floatSaveDict;
    std::map<std::string, std::string> stringSaveDict;
    std::map<std::string, std::int64_t> longSaveDict;

    void Describe(gloam::Schema& s);
};

struct SaveDataCheckpoint {
    void Describe(gloam::Schema&) {}
};

// The save service kept in memory, inside the provider asset: a run starts from the asset's authored
// content and nothing is written to the device.
class EditorSaveProvider : public SaveProvider {
public:
    std::string Description;       ///< designer's note
    SaveData saveData;
    bool savingEnabled = true;     ///< false: Load starts from empty data
    bool logging = false;          ///< designer switch; the game does not read it
    std::vector<SaveDataCheckpoint> Checkpoints;

    void Describe(gloam::Schema& s) override;

    void Load() override;
    void Save() override;
    void ResetSave() override;
    bool TryGetInt(const std::string& key, std::int32_t& result) override;
    bool TryGetBool(const std::string& key, bool& result) override;
    bool TryGetFloat(const std::string& key, float& result) override;
    bool TryGetString(const std::string& key, std::string& result) override;
    bool TryGetLong(const std::string& key, std::int64_t& result) override;
    void SetLong(const std::string& key, std::int64_t value) override;
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetBool(const std::string& key, bool value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    // Designer actions, not called by the game.
    void ResetData() { saveData = SaveData{}; }
    void ClearCheckpoints() { Checkpoints.clear(); }
};

}  // namespace CorvaneFramework
