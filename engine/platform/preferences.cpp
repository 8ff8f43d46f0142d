/*
 * Holds typed values under string keys in one map and carries them to and from a JSON file. The
 * constructor loads the file into the map; after that the getters, setters and deletes touch only
 * memory, and nothing reaches the disk until Save writes the whole map out. A readable but
 * malformed file is renamed out of the way so that a later Save starts a fresh one; if it cannot
 * be read or renamed, keepOffFile_ stays set and Save refuses. The static functions at the end
 * forward to the current world's store.
 */
#include "engine/platform/preferences.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace gloam {

// The file holds one object: each key maps to {"int": 1280}, {"float": 0.5} or {"string": "1280x720"}.

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    // Saves killed before their rename leave their temporary files; the file itself is old or new.
    if (const int removed = RemoveStaleTemporaryFiles(file_); removed > 0)
        Log::Info(file_.string() + ": removed " + std::to_string(removed) + " temporary file" +
                  (removed == 1 ? "" : "s") + " of interrupted saves");
    Load();
}

// Fills values_ all or nothing: entries collect in a local map that replaces values_ only after
// the last one has passed, so one bad entry leaves the store empty rather than half read.
void PreferenceStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        // Unreadable is not broken: leave the file alone and never write over it.
        Log::Warning(file_.string() + ": cannot read the preferences; using the defaults");
        keepOffFile_ = true;
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Closed before SetAside may rename the file, which Windows refuses while the stream holds it
    // open.
    in.close();
    // With exceptions turned off, a syntax error comes back as a discarded value. An empty file
    // ends up there too, since empty text is not JSON.
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) return SetAside("not valid JSON");
    if (!root.is_object()) return SetAside("expected an object of keys");
    std::map<std::string, Value, std::less<>> read;
    for (const auto& [key, entry] : root.items()) {
        const std::string where = "\"" + key + "\": ";
        if (!entry.is_object() || entry.size() != 1) return SetAside(where + "expected {\"int\"|\"float\"|\"string\": value}");
        const std::string type = entry.begin().key();
        const nlohmann::json& value = entry.begin().value();
        // The range is checked before the value is narrowed to int: 2147483648, one past the top,
        // is refused. A float entry may hold a whole number, so {"float": 1} reads as 1.0, while
        // 1e39 is more than a float can hold and makes the whole file count as broken.
        if (type == "int" && value.is_number_integer() && value >= INT32_MIN && value <= INT32_MAX)
            read.emplace(key, value.get<int>());
        else if (type == "float" && value.is_number() && std::abs(value.get<double>()) <= std::numeric_limits<float>::max())
            read.emplace(key, value.get<float>());
        else if (type == "string" && value.is_string())
            read.emplace(key, value.get<std::string>());
        else
            return SetAside(where + "\"" + type + "\" does not hold a value of that type");
    }
    values_ = std::move(read);
}

// Leaves values_ alone, which is still empty because Load has not filled it yet. After a
// successful rename nothing is left at file_, so Save is free to write there.
void PreferenceStore::SetAside(const std::string& problem) {
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    // An earlier broken file keeps its name; this one gets the next free number.
    for (int n = 1; std::filesystem::exists(aside); ++n) {
        // Built again from file_ each round so that the suffixes do not pile up: with .corrupt and
        // .corrupt.1 taken, the name becomes .corrupt.2.
        aside = file_;
        aside += ".corrupt." + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        keepOffFile_ = true;
        Log::Warning(file_.string() + ": broken preferences (" + problem + "); using the defaults; it could not be set aside (" +
                     ec.message() + "), so it will not be written");
        return;
    }
    Log::Warning(file_.string() + ": broken preferences (" + problem + "); using the defaults; the file was kept as " +
                 aside.string());
}

// The pointer leads into the map and is good only until that key is erased. The map's transparent
// comparison lets a string_view be looked up without building a string.
const PreferenceStore::Value* PreferenceStore::Lookup(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool PreferenceStore::HasKey(std::string_view key) const { return Lookup(key) != nullptr; }

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    const Value* v = Lookup(key);
    // The stored type must match exactly and nothing is converted: after SetFloat("x", 2.0f),
    // GetInt("x", 7) gives 7.
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    const Value* v = Lookup(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    const Value* v = Lookup(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}

void PreferenceStore::SetInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }

void PreferenceStore::SetFloat(std::string_view key, float value) {
    // The file could not hold it, and reading it back would find the file broken.
    if (!std::isfinite(value)) {
        Log::Warning("preference \"" + std::string(key) + "\" not set: " + std::to_string(value) + " is not a finite number");
        // The key keeps whatever value it had before.
        return;
    }
    values_.insert_or_assign(std::string(key), value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void PreferenceStore::DeleteKey(std::string_view key) {
    // Erases through the iterator, because map::erase accepts a string_view only from C++23 on. An
    // absent key is no error.
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

// Empties memory only; the file keeps its old contents until the next Save.
void PreferenceStore::DeleteAll() { values_.clear(); }

// Rebuilds the whole document from values_, so keys deleted since the load vanish from the file.
// An empty store writes an empty object, which Load accepts.
bool PreferenceStore::Save() {
    if (file_.empty()) return true;
    if (keepOffFile_) {
        Log::Error(file_.string() + ": preferences not saved: the file there could not be read or set aside");
        return false;
    }
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        // The doubled braces make an object with one member, the shape Load demands. A float
        // widens to double without loss: 0.1f is written as 0.10000000149011612 and reads back as
        // the same float.
        if (const int* i = std::get_if<int>(&value)) root[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value)) root[key] = {{"float", *f}};
        else root[key] = {{"string", std::get<std::string>(value)}};
    }
    // Text that is not UTF-8 is written with replacement characters rather than refused.
    const std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string problem = WriteFileAtomically(file_, text);
    if (!problem.empty()) {
        Log::Error("preferences not saved: " + problem);
        return false;
    }
    return true;
}

namespace {

// Null both when there is no current world and when that world has no store; the functions below
// treat the two alike. It is looked up on every call, so a change of world takes effect at once.
PreferenceStore* Current() {
    World* world = World::CurrentOrNull();
    return world ? world->GetSystem<PreferenceStore>() : nullptr;
}

}  // namespace

bool Preferences::HasKey(std::string_view key) {
    const PreferenceStore* s = Current();
    return s && s->HasKey(key);
}
int Preferences::GetInt(std::string_view key, int fallback) {
    const PreferenceStore* s = Current();
    return s ? s->GetInt(key, fallback) : fallback;
}
float Preferences::GetFloat(std::string_view key, float fallback) {
    const PreferenceStore* s = Current();
    return s ? s->GetFloat(key, fallback) : fallback;
}
std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    const PreferenceStore* s = Current();
    return s ? s->GetString(key, fallback) : std::string(fallback);
}
void Preferences::SetInt(std::string_view key, int value) {
    if (PreferenceStore* s = Current()) s->SetInt(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    if (PreferenceStore* s = Current()) s->SetFloat(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    if (PreferenceStore* s = Current()) s->SetString(key, value);
}
void Preferences::DeleteKey(std::string_view key) {
    if (PreferenceStore* s = Current()) s->DeleteKey(key);
}
void Preferences::DeleteAll() {
    if (PreferenceStore* s = Current()) s->DeleteAll();
}
bool Preferences::Save() {
    PreferenceStore* s = Current();
    // With no store there is nothing to write, so this counts as success, as it does for a store
    // without a file.
    return !s || s->Save();
}

}  // namespace gloam
