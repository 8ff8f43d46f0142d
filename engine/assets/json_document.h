#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace gloam {

using Json = nlohmann::ordered_json;

// A problem with a content file (scene, template, data asset, build list, input script). Its text
// names the file, the line where it is known, the object and the field path.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

// A parsed JSON file that remembers the line of every value, so that errors found after parsing
// (a wrong type, an unknown field) can still point at a line.
class JsonDocument {
public:
    // `label` is how errors name the file ("scenes/crypt.json").
    static JsonDocument Parse(std::string text, std::string label);
    static JsonDocument Load(const std::filesystem::path& path, std::string label);
    // A document made in memory (a copy of live objects); it knows no lines.
    static JsonDocument FromJson(Json root, std::string label);

    const Json& Root() const { return root_; }
    const std::string& Label() const { return label_; }
    // The line of the value at `pointer` ("/objects/3/fields/speed"), or 0 when unknown.
    int LineOf(const std::string& pointer) const;
    // "label:line: " or "label: " when the line is unknown.
    std::string Where(const std::string& pointer) const;

private:
    Json root_;
    std::string label_;
    std::unordered_map<std::string, int> lines_;
};

// Appends a key or index to a JSON pointer.
std::string PointerChild(const std::string& pointer, std::string_view key);
std::string PointerChild(const std::string& pointer, std::size_t index);

}  // namespace gloam
