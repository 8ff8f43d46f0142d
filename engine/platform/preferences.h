#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/world.h"

namespace gloam {

// The device's preference store: integers, floats and strings under string keys, kept across runs
// in one JSON file. A key holds one value of one type; setting it again with another type replaces
// it, and reading it as another type gives the default.
//
// The file is read once, when the store is made. A missing file is an empty store; a broken one
// logs one warning naming the file, is renamed to NAME.corrupt (so nothing is lost and nothing
// overwrites it) and the store starts empty. Save writes a uniquely named temporary file in the
// same folder, flushes it, renames it over the old file and flushes the folder, so a crash at any
// moment leaves either the old or the new file whole; the temporary files of saves killed before
// their rename are removed when the next store on that file is made.
class PreferenceStore : public EngineSystem {
public:
    static constexpr const char* kFileName = "preferences.json";

    // An empty `file` keeps the store in memory only (runs and tests without a config folder).
    explicit PreferenceStore(std::filesystem::path file);

    const std::filesystem::path& File() const { return file_; }

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store to its file; false, with an error naming the file logged, when that failed
    // (the old file is then untouched). Without a file it does nothing and succeeds.
    bool Save();

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    void SetAside(const std::string& problem);
    const Value* Lookup(std::string_view key) const;

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    // The file could not be set aside after it was found broken: never overwrite it.
    bool keepOffFile_ = false;
};

// The current world's preference store, for components. Without one, reads give the defaults and
// writes are dropped.
class Preferences {
public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

}  // namespace gloam
