#pragma once

#include <functional>
#include <string>

#include "engine/assets/json_document.h"
#include "engine/core/describe.h"

namespace gloam {

class Component;
class DataAsset;
class SceneObject;

// How a file's references become objects: ids name objects of the same file (or, when copying,
// objects of the world); assets are named and loaded on first reference.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual SceneObject* ResolveObject(const Json& id) = 0;  ///< nullptr when nothing has that id
    // Throws ContentError when the asset cannot be loaded.
    virtual DataAsset* ResolveAsset(const std::string& name) = 0;
    virtual bool TemplateExists(const std::string& name) = 0;
};

// How references are written: the id under which an object is named in the output.
class RefWriter {
public:
    virtual ~RefWriter() = default;
    virtual Json ObjectId(const SceneObject& object) = 0;
    // Whether secret fields are written as kSecretText: true for dumps, false for copies, which
    // must carry the value over.
    virtual bool HidesSecrets() const { return false; }
};

inline constexpr const char* kSecretText = "<secret>";

// Reads described fields from JSON. Errors are ContentErrors of the form
// `scenes/x.json:14: objects[3] "Door": DoorUse.UseDisabledTime: expected a number`.
class FieldDecoder {
public:
    // `context` prefixes each error after the file and line (`objects[3] "Door": `).
    FieldDecoder(const JsonDocument& doc, RefResolver& refs, std::string context)
        : doc_(doc), refs_(refs), context_(std::move(context)) {}

    // Sets the fields named in `fields` (a JSON object at `pointer`); `path` names the owner ("DoorUse").
    // Unknown names are errors; fields not named keep their defaults.
    void Decode(const Json& fields, const std::string& pointer, const std::function<void(Schema&)>& describe,
                const std::string& path);
    void DecodeValue(const Json& value, const std::string& pointer, FieldRef field, const std::string& path);

private:
    [[noreturn]] void Fail(const std::string& pointer, const std::string& path, const std::string& problem) const;
    void DecodeRef(const Json& value, const std::string& pointer, FieldRef field, const std::string& path);
    SceneObject* ResolveDescendant(const Json& value, const std::string& pointer, const std::string& path);

    const JsonDocument& doc_;
    RefResolver& refs_;
    std::string context_;
};

Json EncodeFields(const std::function<void(Schema&)>& describe, RefWriter& refs);
Json EncodeValue(FieldRef field, RefWriter& refs);
// A float written with the fewest digits that read back as the same float (0.1f is "0.1"); values
// JSON has no number for are the strings "Infinity", "-Infinity" and "NaN", which fields read back.
Json FloatJson(float value);

// An object's components as scene files list them: [{"type", "enabled", "fields"}], in order.
Json ComponentsJson(const SceneObject& object, RefWriter& refs);

// The component reference format: {"object": id, "type": "DoorUse"} plus "index" when the object
// carries several components of that type.
Json ComponentRefJson(const Component& component, RefWriter& refs);

}  // namespace gloam
