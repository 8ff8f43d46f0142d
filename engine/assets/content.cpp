/*
 * Turns JSON files under a content folder into scenes, data assets and template instances in a
 * World. A SceneBuilder works in two passes: Build creates the objects and components of a tree
 * and queues their field values, then DecodeFields reads that queue once the ids are known.
 * Objects gather in an ObjectBatch and join the world at Commit, so a scene that fails to read
 * leaves the running one in place. Templates are parsed once and kept; instantiating one copies a
 * prototype built from it, or builds from the document again while an observer is set. Functions
 * ending in OrThrow report bad content as a ContentError, which LoadScene, Resources::LoadAny and
 * the TemplateRef form of Instantiate log and turn into false or null.
 */
#include "engine/assets/content.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/field_codec.h"
#include "engine/core/log.h"

namespace gloam {

namespace {

// A content name becomes part of a file path, so separators are refused and a name stays inside
// its folder; refusing a leading '.' also rules out "..". Bytes outside ASCII fail the test too.
bool SafeName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

// `node` must already be known to be an object. The first key outside `allowed` throws, so a
// misspelled key is reported with the accepted ones instead of being ignored.
void CheckKeys(const JsonDocument& doc, const Json& node, const std::string& pointer, const std::string& context,
               std::initializer_list<const char*> allowed) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (known) continue;
        std::string list;
        for (const char* a : allowed) list += list.empty() ? a : std::string(", ") + a;
        throw ContentError(doc.Where(PointerChild(pointer, it.key())) + context + "unknown key \"" + it.key() +
                           "\" (expected one of " + list + ")");
    }
}

// Assets refer to other assets by name, never to scene objects.
class AssetRefs : public RefResolver {
public:
    explicit AssetRefs(Content& content) : content_(content) {}
    SceneObject* ResolveObject(const Json&) override { return nullptr; }
    // Calls back into LoadAsset, so reading one asset loads the assets it names, to whatever depth
    // they refer to each other.
    DataAsset* ResolveAsset(const std::string& name) override { return &content_.LoadAsset(name); }
    bool TemplateExists(const std::string& name) override { return content_.TemplateExists(name); }

private:
    Content& content_;
};

// Builds the objects of a scene file or a template into a batch: first every object and
// component, then every component's fields, so that references may point forward.
class SceneBuilder : public RefResolver {
public:
    // `content` may be null: assets already in the world still resolve then, but templates, and
    // assets that would have to be loaded, are refused.
    SceneBuilder(Content* content, World& world, ObjectBatch& batch) : content_(content), world_(world), batch_(batch) {}

    // Builds the root of the named template, so that the template cannot include itself.
    void InsideTemplate(const std::string& name) { templateStack_.push_back(name); }

    SceneObject& Build(const JsonDocument& doc, const Json& node, const std::string& pointer,
                       const std::string& label, SceneObject* parent, const std::string& scope);
    void DecodeFields();
    SceneObject* ResolveObject(const Json& id) override {
        // The key is the id's JSON text behind its scope, so the string "5" (dumped with its
        // quotes) and the integer 5 are different ids. An id from another scope is not found and
        // gives null.
        if (auto it = ids_.find(scope_ + id.dump()); it != ids_.end()) return it->second;
        return nullptr;
    }
    DataAsset* ResolveAsset(const std::string& name) override {
        if (DataAsset* loaded = world_.FindAsset(name)) return loaded;
        if (!content_) throw ContentError("no content folder to load the data asset \"" + name + "\" from");
        return &content_->LoadAsset(name);
    }
    bool TemplateExists(const std::string& name) override { return content_ && content_->TemplateExists(name); }

private:
    // One "fields" object waiting for the second pass. `doc` and `fields` are borrowed, so the
    // document must outlive DecodeFields: template documents stay in Content's cache, and a
    // scene's document lives until its load returns.
    struct Pending {
        const JsonDocument* doc;
        const Json* fields;
        std::string pointer;
        std::string context;
        std::string scope;
        Component* component;
    };

    void ApplyPlacement(const JsonDocument& doc, const Json& node, const std::string& pointer,
                        const std::string& context, SceneObject& o);
    void BuildComponents(const JsonDocument& doc, const Json& list, const std::string& pointer,
                         const std::string& context, SceneObject& o, const std::string& scope);
    void BuildChildren(const JsonDocument& doc, const Json& list, const std::string& pointer,
                       const std::string& label, SceneObject& o, const std::string& scope);
    void BuildOverrides(const JsonDocument& doc, const Json& list, const std::string& pointer,
                        const std::string& context, SceneObject& o, const std::string& scope);

    Content* content_;
    World& world_;
    ObjectBatch& batch_;
    std::unordered_map<std::string, SceneObject*> ids_;
    std::vector<Pending> pending_;
    // The scope that ResolveObject looks ids up in; DecodeFields sets it for each queued entry,
    // since entries from several files share one queue.
    std::string scope_;
    // Counts up over the builder's whole life, so two instances of one template get different
    // scopes and their equal ids don't collide.
    int templateScopes_ = 0;
    std::vector<std::string> templateStack_;  ///< templates being built, outermost first
};

// Makes one object with its subtree and returns its root. A node with "template" first builds the
// template's root through this same method, then applies its own keys on top; any other node
// starts from a new object. `label` is the readable place for messages, `pointer` the JSON place,
// and `scope` the prefix for ids.
SceneObject& SceneBuilder::Build(const JsonDocument& doc, const Json& node, const std::string& pointer,
                                 const std::string& label, SceneObject* parent, const std::string& scope) {
    const std::string bare = label + ": ";
    if (!node.is_object()) throw ContentError(doc.Where(pointer) + bare + "expected an object");
    CheckKeys(doc, node, pointer, bare,
              {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
               "template", "overrides"});
    // Gives the fallback when the key is absent, so an instance that leaves out "name" or "tag"
    // keeps what its template set.
    auto text = [&](const char* key, const std::string& fallback) {
        if (!node.contains(key)) return fallback;
        if (!node[key].is_string())
            throw ContentError(doc.Where(PointerChild(pointer, key)) + bare + key + ": expected a string");
        return node[key].get<std::string>();
    };

    SceneObject* made = nullptr;
    if (node.contains("template")) {
        const std::string name = text("template", "");
        if (!content_) throw ContentError(doc.Where(pointer) + bare + "templates need a content folder");
        // The stack holds just the templates now being built, so A inside B inside A is caught
        // before it recurses without end, while two A's side by side are fine.
        if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end())
            throw ContentError(doc.Where(PointerChild(pointer, "template")) + bare + "template \"" + name +
                               "\" includes itself");
        if (!content_->TemplateExists(name)) {
            // Named here, as any other field of the object is, rather than only by the template's path.
            const std::string who = node.contains("name") ? label + " \"" + text("name", "") + "\": " : bare;
            throw ContentError(doc.Where(PointerChild(pointer, "template")) + who + "template: " +
                               (SafeName(name) ? "no template \"" + name + "\" in templates/"
                                               : "\"" + name + "\" is not a content name"));
        }
        const JsonDocument& t = content_->Template(name);
        templateStack_.push_back(name);
        // The template's ids get a scope of their own: the first instance in a scene reads under
        // "#1/", and a template nested in it under "#1/#2/". The instance's own "id" is entered
        // below under the outer `scope`, which is how the including file refers to it.
        made = &Build(t, t.Root(), "", "root", parent,
                      scope + "#" + std::to_string(++templateScopes_) + "/");
        templateStack_.pop_back();
    } else {
        made = &batch_.Create("Object", parent);
    }
    SceneObject& o = *made;
    o.SetName(text("name", o.Name()));
    // From here on messages carry the object's name as well, which was not settled before the
    // template and "name" were read.
    const std::string context = label + " \"" + o.Name() + "\": ";

    if (node.contains("id")) {
        const Json& id = node["id"];
        if (!id.is_string() && !id.is_number_integer())
            throw ContentError(doc.Where(PointerChild(pointer, "id")) + context + "id: expected a string or an integer");
        // emplace doesn't replace an existing entry, so a second use of an id within one scope is
        // an error rather than a silent change of what references point to.
        if (!ids_.emplace(scope + id.dump(), &o).second)
            throw ContentError(doc.Where(PointerChild(pointer, "id")) + context + "id " + id.dump() +
                               " is used by another object");
    }
    o.SetTag(text("tag", o.Tag()));
    if (node.contains("layer")) {
        const Json& layer = node["layer"];
        // Stays -1, and so fails the range test below, for anything that is neither an integer nor
        // a string, 3.0 included. An integer such as 4294967299, which would narrow to 3 in 32
        // bits, is clamped to 32 and refused.
        int value = -1;
        // Read as 64 bits, so that a huge number cannot wrap around into the range.
        if (layer.is_number_integer()) value = static_cast<int>(std::clamp<std::int64_t>(layer.get<std::int64_t>(), -1, 32));
        else if (layer.is_string()) value = world_.LayerByName(layer.get<std::string>());
        if (value < 0 || value > 31)
            throw ContentError(doc.Where(PointerChild(pointer, "layer")) + context + "layer: " + layer.dump() +
                               " is not a layer number 0 to 31 or a layer name");
        o.SetLayer(value);
    }
    if (node.contains("active")) {
        if (!node["active"].is_boolean())
            throw ContentError(doc.Where(PointerChild(pointer, "active")) + context + "active: expected true or false");
        o.SetActive(node["active"].get<bool>());
    }
    // Placement is decoded at once and not queued, as positions, rotations and scales hold no
    // references to other objects.
    ApplyPlacement(doc, node, pointer, context, o);
    // On an instance, these components and the children below are added to those the template has
    // already made; they don't replace them.
    if (node.contains("components"))
        BuildComponents(doc, node["components"], PointerChild(pointer, "components"), context, o, scope);
    if (node.contains("children"))
        BuildChildren(doc, node["children"], PointerChild(pointer, "children"), label, o, scope);
    if (node.contains("overrides")) {
        if (!node.contains("template"))
            throw ContentError(doc.Where(PointerChild(pointer, "overrides")) + context +
                               "overrides: only an object made from a template has fields to override");
        // Comes last, when the template's components exist and their fields are already queued.
        // Passing the outer `scope` makes references in the overrides look among the including
        // file's ids.
        BuildOverrides(doc, node["overrides"], PointerChild(pointer, "overrides"), context, o, scope);
    }
    return o;
}

// An instance of a template that sets some fields of its root's components to other values than the
// template does (a second monster that is cleverer, a door that opens the other way). The fields are
// decoded after the template's own, so they win; references in them point into the including file.
void SceneBuilder::BuildOverrides(const JsonDocument& doc, const Json& list, const std::string& pointer,
                                  const std::string& context, SceneObject& o, const std::string& scope) {
    if (!list.is_array())
        throw ContentError(doc.Where(pointer) + context + "overrides: expected [{\"type\": \"ComponentType\", \"fields\": {...}}]");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& node = list[i];
        const std::string at = PointerChild(pointer, i);
        const std::string where = context + "overrides[" + std::to_string(i) + "]: ";
        if (!node.is_object() || !node.contains("type") || !node["type"].is_string())
            throw ContentError(doc.Where(at) + where + "expected {\"type\": \"ComponentType\", \"fields\": {...}}");
        CheckKeys(doc, node, at, where, {"type", "enabled", "fields"});
        const std::string type = node["type"].get<std::string>();
        Component* target = nullptr;
        // The first component of that type is taken, so with two of the same type on the root the
        // later one can't be reached by an override.
        for (const auto& c : o.Components())
            if (c->TypeName() == type) {
                target = c.get();
                break;
            }
        if (!target)
            throw ContentError(doc.Where(PointerChild(at, "type")) + where + "the template's root has no " + type +
                               " to override");
        if (node.contains("enabled")) {
            if (!node["enabled"].is_boolean())
                throw ContentError(doc.Where(PointerChild(at, "enabled")) + context + type +
                                   ".enabled: expected true or false");
            target->SetEnabled(node["enabled"].get<bool>());
        }
        // Appending is what makes the override win: DecodeFields goes through the queue in order,
        // and a field written twice keeps the later value. With nested templates the outermost
        // file is queued last.
        if (node.contains("fields"))
            pending_.push_back({&doc, &node["fields"], PointerChild(at, "fields"), context, scope, target});
    }
}

// Each value starts from the transform's present one and is written back only when its key is
// there, so an instance that gives just "position" keeps its template's rotation and scale.
void SceneBuilder::ApplyPlacement(const JsonDocument& doc, const Json& node, const std::string& pointer,
                                  const std::string& context, SceneObject& o) {
    FieldDecoder decoder(doc, *this, context);
    Transform& t = o.GetTransform();
    if (node.contains("position")) {
        Vec3 p = t.LocalPosition();
        decoder.DecodeValue(node["position"], PointerChild(pointer, "position"), MakeFieldRef(p), "position");
        t.SetLocalPosition(p);
    }
    if (node.contains("rotation")) {
        Quat q = t.LocalRotation();
        decoder.DecodeValue(node["rotation"], PointerChild(pointer, "rotation"), MakeFieldRef(q), "rotation");
        t.SetLocalRotation(q);
    }
    if (node.contains("scale")) {
        Vec3 s = t.LocalScale();
        decoder.DecodeValue(node["scale"], PointerChild(pointer, "scale"), MakeFieldRef(s), "scale");
        t.SetLocalScale(s);
    }
}

void SceneBuilder::BuildComponents(const JsonDocument& doc, const Json& list, const std::string& pointer,
                                   const std::string& context, SceneObject& o, const std::string& scope) {
    if (!list.is_array()) throw ContentError(doc.Where(pointer) + context + "components: expected an array");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& node = list[i];
        const std::string at = PointerChild(pointer, i);
        const std::string where = context + "components[" + std::to_string(i) + "]: ";
        if (!node.is_object() || !node.contains("type") || !node["type"].is_string())
            throw ContentError(doc.Where(at) + where + "expected {\"type\": \"ComponentType\", \"fields\": {...}}");
        CheckKeys(doc, node, at, where, {"type", "enabled", "fields"});
        const std::string type = node["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Global().Find(type);
        // Two failures share this test: a name the registry doesn't know, and a known type without
        // a factory for components. The message tells them apart.
        if (!info || !info->makeComponent)
            throw ContentError(doc.Where(PointerChild(at, "type")) + where +
                               (info ? "\"" + type + "\" is not a component type that can be added"
                                     : "unknown component type \"" + type + "\""));
        Component& c = o.AddComponent(info->makeComponent(), *info);
        // The observer hears of the component before its fields are decoded, so it sees the values
        // the component was made with, not those in the file.
        if (content_ && content_->Observer()) content_->Observer()->ComponentRead(doc, at, context, c);
        if (node.contains("enabled")) {
            if (!node["enabled"].is_boolean())
                throw ContentError(doc.Where(PointerChild(at, "enabled")) + context + type +
                                   ".enabled: expected true or false");
            c.SetEnabled(node["enabled"].get<bool>());
        }
        // Only queued here: a field may refer to an object further down the file, which has no
        // entry in `ids_` yet.
        if (node.contains("fields"))
            pending_.push_back({&doc, &node["fields"], PointerChild(at, "fields"), context, scope, &c});
    }
}

void SceneBuilder::BuildChildren(const JsonDocument& doc, const Json& list, const std::string& pointer,
                                 const std::string& label, SceneObject& o, const std::string& scope) {
    if (!list.is_array())
        throw ContentError(doc.Where(pointer) + label + " \"" + o.Name() + "\": children: expected an array");
    // Children share their parent's scope, so an id must be unique in the whole file and not just
    // among siblings. Labels grow with depth, as in "objects[0].children[2]".
    for (std::size_t i = 0; i < list.size(); ++i)
        Build(doc, list[i], PointerChild(pointer, i), label + ".children[" + std::to_string(i) + "]", &o, scope);
}

// The second pass. Call it once, after the last Build: the queue isn't emptied, so a second call
// would decode everything again.
void SceneBuilder::DecodeFields() {
    for (const Pending& p : pending_) {
        scope_ = p.scope;
        Component* c = p.component;
        // Describe lists the component's fields to the decoder, which matches them with the JSON;
        // the type name is handed along with them.
        FieldDecoder(*p.doc, *this, p.context).Decode(*p.fields, p.pointer, [c](Schema& s) { c->Describe(s); },
                                                      c->TypeName());
    }
    scope_.clear();
}

}  // namespace

Content::Content(World& world, std::filesystem::path root) : world_(world), root_(std::move(root)) {}

// Every path built from a content name in this class starts with this check or follows one, so a
// bad name throws before the disk is touched. The result doubles as the relative path and as the
// file's name in messages.
std::string Content::Label(const char* folder, const std::string& name) {
    if (!SafeName(name))
        throw ContentError(std::string(folder) + ": \"" + name +
                           "\" is not a content name (letters, digits, spaces, '_', '-' and '.'; no leading '.')");
    return std::string(folder) + "/" + name + ".json";
}

std::filesystem::path Content::PathOf(const char* folder, const std::string& name) const {
    return root_ / Label(folder, name);
}

void Content::LoadBuildList() {
    const auto path = root_ / "build.json";
    if (!std::filesystem::exists(path)) throw ContentError("build.json: no build list in " + root_.string());
    const JsonDocument doc = JsonDocument::Load(path, "build.json");
    const Json& root = doc.Root();
    if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array())
        throw ContentError(doc.Where("") + "expected {\"scenes\": [scene names in build order]}");
    // Collected in full before the world is told, so a bad entry leaves the previous build list as
    // it was. The order matters: a scene's position here is its index.
    std::vector<std::string> scenes;
    for (std::size_t i = 0; i < root["scenes"].size(); ++i) {
        const Json& s = root["scenes"][i];
        if (!s.is_string()) throw ContentError(doc.Where(PointerChild("/scenes", i)) + "scenes[" + std::to_string(i) +
                                               "]: expected a scene name");
        scenes.push_back(s.get<std::string>());
    }
    world_.SetBuildList(std::move(scenes));
}

// Returns the asset the world already holds under this name, or reads it. Assets are thus shared,
// and a change to the file isn't seen while the asset stays loaded.
DataAsset& Content::LoadAsset(const std::string& name) {
    if (DataAsset* loaded = world_.FindAsset(name)) return *loaded;
    const std::string label = Label("assets", name);
    const auto path = root_ / label;
    // The JSON file comes first; a file of a registered file type is looked for only when there is
    // none, so "assets/Rock.json" hides any other file asset named Rock.
    if (!std::filesystem::exists(path)) {
        if (DataAsset* fromFile = LoadFileAsset(name)) return *fromFile;
        throw ContentError(label + ": no such data asset");
    }
    const JsonDocument doc = JsonDocument::Load(path, label);
    const Json& root = doc.Root();
    if (!root.is_object() || !root.contains("type") || !root["type"].is_string())
        throw ContentError(doc.Where("") + "expected {\"type\": \"AssetType\", \"fields\": {...}}");
    CheckKeys(doc, root, "", "", {"type", "fields"});
    const std::string type = root["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    if (!info || !info->isAsset || !info->makeAsset)
        throw ContentError(doc.Where("/type") +
                           (info ? "\"" + type + "\" is not a data asset type that can be loaded"
                                 : "unknown data asset type \"" + type + "\""));
    // Listed before its fields are read, so that assets referring to each other resolve.
    DataAsset& asset = world_.AddAsset(name, info->makeAsset(), *info);
    if (root.contains("fields")) {
        try {
            AssetRefs refs(*this);
            FieldDecoder(doc, refs, "").Decode(root["fields"], "/fields", [&](Schema& s) { asset.Describe(s); }, type);
        } catch (...) {
            // Taken off the list again, or the next LoadAsset would find the half-read asset and
            // return it as if it were loaded.
            world_.RemoveAsset(name);
            throw;
        }
    }
    if (observer_) observer_->AssetRead(doc, asset);
    // A standard exception from OnEnable is logged and the asset is kept: its data has been read,
    // and other assets may already point to it.
    try {
        asset.OnEnable();
    } catch (const std::exception& e) {
        Log::Error("data asset \"" + name + "\": OnEnable: " + e.what());
    }
    return asset;
}

// Tries each file type's folder with each of its extensions and takes the first file found, so the
// registry's order decides between files of the same name. The extension is joined on as it is,
// without adding a dot. Null means no file matched.
DataAsset* Content::LoadFileAsset(const std::string& name) {
    for (const TypeInfo* info : TypeRegistry::Global().FileAssetTypes()) {
        for (const std::string& extension : info->fileExtensions) {
            // The name was checked by Label("assets", name) before.
            const std::string label = info->fileFolder + "/" + name + extension;
            const auto path = root_ / label;
            // A folder that happens to have the asset's name and extension is passed over.
            if (!std::filesystem::is_regular_file(path)) continue;
            DataAsset& asset = world_.AddAsset(name, info->makeAsset(), *info);
            try {
                info->loadFile(asset, path, label);
            } catch (...) {
                world_.RemoveAsset(name);
                throw;
            }
            return &asset;
        }
    }
    return nullptr;
}

bool Content::TemplateExists(const std::string& name) const {
    // SafeName must come first: PathOf throws on a bad name, while this method is to answer false.
    return SafeName(name) && (templates_.count(name) || std::filesystem::exists(PathOf("templates", name)));
}

const JsonDocument& Content::Template(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return *it->second;
    const std::string label = Label("templates", name);
    const auto path = root_ / label;
    if (!std::filesystem::exists(path)) throw ContentError(label + ": no such template");
    // Held through a pointer, so the returned reference and the ones queued by a SceneBuilder stay
    // valid while the map grows.
    auto doc = std::make_unique<JsonDocument>(JsonDocument::Load(path, label));
    const JsonDocument& ref = *doc;
    templates_.emplace(name, std::move(doc));
    return ref;
}

// Everything that reads the file comes before UnloadScene, so an error there leaves the current
// scene running and the layer names restored. Data assets loaded on the way stay in the world.
void Content::LoadSceneOrThrow(const std::string& name) {
    const std::string label = Label("scenes", name);
    const auto path = root_ / label;
    if (!std::filesystem::exists(path)) throw ContentError(label + ": no such scene");
    const JsonDocument doc = JsonDocument::Load(path, label);
    const Json& root = doc.Root();
    if (!root.is_object()) throw ContentError(doc.Where("") + "expected {\"objects\": [...]}");
    CheckKeys(doc, root, "", "", {"objects", "layers", "settings"});

    std::vector<std::pair<int, std::string>> layers;
    if (root.contains("layers")) {
        const Json& l = root["layers"];
        if (!l.is_object()) throw ContentError(doc.Where("/layers") + "layers: expected {\"8\": \"Player\", ...}");
        for (auto it = l.begin(); it != l.end(); ++it) {
            int n = -1;
            try {
                // stoi accepts more than a plain number, so the text is compared with the number
                // written back: "08" and "8x" both read as 8 and are refused. A key that is no
                // number, or too large, throws and leaves n at -1.
                n = std::stoi(it.key());
            } catch (...) {
            }
            if (n < 0 || n > 31 || std::to_string(n) != it.key() || !it.value().is_string())
                throw ContentError(doc.Where(PointerChild("/layers", it.key())) + "layers: \"" + it.key() +
                                   "\" must be a layer number 0 to 31 naming a string");
            // Gathered first and applied after the loop, so a bad entry throws before any layer
            // has been renamed.
            layers.emplace_back(n, it.value().get<std::string>());
        }
    }
    // Layer names are needed while the objects are read; they are restored if the load fails.
    std::vector<std::string> previousNames;
    for (int i = 0; i < 32; ++i) previousNames.push_back(world_.LayerName(i));
    for (auto& [n, layerName] : layers) world_.SetLayerName(n, layerName);

    ObjectBatch batch(world_);
    try {
        SceneBuilder builder(this, world_, batch);
        if (root.contains("objects")) {
            const Json& objects = root["objects"];
            if (!objects.is_array()) throw ContentError(doc.Where("/objects") + "objects: expected an array");
            for (std::size_t i = 0; i < objects.size(); ++i)
                builder.Build(doc, objects[i], PointerChild("/objects", i), "objects[" + std::to_string(i) + "]",
                              nullptr, "");
        }
        // Runs after all the root objects are built, so a field of the first may refer to the
        // last.
        builder.DecodeFields();
    } catch (...) {
        for (int i = 0; i < 32; ++i) world_.SetLayerName(i, previousNames[static_cast<std::size_t>(i)]);
        throw;
    }

    world_.UnloadScene();
    // -1 stands for a scene that isn't in the build list. If the list names it twice, the later
    // position is used.
    int index = -1;
    const auto& build = world_.BuildList();
    for (std::size_t i = 0; i < build.size(); ++i)
        if (build[i] == name) index = static_cast<int>(i);
    // The active scene and its settings are set before Commit, as the callbacks run there may ask
    // for them. The settings are copied out because `doc` ends with this method.
    world_.SetActiveScene({name, index});
    sceneSettings_ = root.contains("settings") ? root["settings"] : Json::object();
    world_.Commit(batch);
    // Systems are told last, when the new scene's objects are in the world.
    for (const auto& system : world_.Systems()) system->SceneLoaded();
}

// Only a ContentError becomes false; any other exception passes on to the caller.
bool Content::LoadScene(const std::string& name) {
    try {
        LoadSceneOrThrow(name);
        return true;
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return false;
    }
}

namespace {

// Puts a built root at a world position and rotation (under `parent` when given) and commits its
// batch, so that its objects get their callbacks.
SceneObject& Place(World& world, ObjectBatch& batch, SceneObject& root, Vec3 position, Quat rotation,
                   Transform* parent) {
    // Set before the attach, while the root's local values still count as world values; done after
    // it, they would be taken relative to `parent`. The scale is left as the template or the
    // original has it.
    root.GetTransform().SetLocalPosition(position);
    root.GetTransform().SetLocalRotation(rotation);
    batch.AttachTo(parent, true);
    world.Commit(batch);
    return root;
}

// One copier for every copy made on this thread: a copy runs no callbacks, so copies never nest.
TreeCopier& Copier() {
    thread_local TreeCopier copier;
    return copier;
}

}  // namespace

// Builds the template's object tree at its first use and keeps it to be copied. Its batch is never
// committed, so the prototype doesn't join the world, and it is stored beside the root because it
// holds the objects.
SceneObject& Content::PrototypeOf(const std::string& templateName) {
    if (auto it = prototypes_.find(templateName); it != prototypes_.end()) return *it->second.root;
    const JsonDocument& doc = Template(templateName);
    auto batch = std::make_unique<ObjectBatch>(world_);
    SceneBuilder builder(this, world_, *batch);
    builder.InsideTemplate(templateName);
    SceneObject& root = builder.Build(doc, doc.Root(), "", "root", nullptr, "");
    builder.DecodeFields();
    // Entered only once the fields are decoded, so a template that fails leaves no entry and is
    // tried again at the next call.
    prototypes_.emplace(templateName, Prototype{std::move(batch), &root});
    return root;
}

SceneObject& Content::InstantiateOrThrow(const std::string& templateName, Vec3 position, Quat rotation,
                                         Transform* parent) {
    // A copy doesn't go through BuildComponents, so an observer would miss its ComponentRead
    // calls; with one set, the objects are built from the document each time.
    if (observer_) return InstantiateFromFileOrThrow(templateName, position, rotation, parent);
    SceneObject& prototype = PrototypeOf(templateName);
    // The batch is empty again once committed, before any callback of the new objects runs, so an
    // instantiation from one of those callbacks finds it free.
    try {
        SceneObject& root = Copier().Copy(prototype, instances_);
        return Place(world_, instances_, root, position, rotation, parent);
    } catch (...) {
        // `instances_` is shared by all instantiations, so whatever a failed copy left in it has
        // to go, or it would be committed along with the next one.
        instances_.Drop();
        throw;
    }
}

SceneObject& Content::InstantiateFromFileOrThrow(const std::string& templateName, Vec3 position, Quat rotation,
                                                 Transform* parent) {
    const JsonDocument& doc = Template(templateName);
    // A batch of its own, unlike the shared `instances_`, as this path builds objects from the
    // document instead of copying the prototype.
    ObjectBatch batch(world_);
    SceneBuilder builder(this, world_, batch);
    builder.InsideTemplate(templateName);
    SceneObject& root = builder.Build(doc, doc.Root(), "", "root", nullptr, "");
    builder.DecodeFields();
    return Place(world_, batch, root, position, rotation, parent);
}

SceneObject& Instantiate(SceneObject& original, Vec3 position, Quat rotation, Transform* parent) {
    // The copy goes into the original's own world, so this form needs neither a running world nor
    // a content folder.
    World& world = original.GetWorld();
    ObjectBatch batch(world);
    SceneObject& root = Copier().Copy(original, batch);
    return Place(world, batch, root, position, rotation, parent);
}

namespace {

// Finds the Content registered as a system of the running world. Its absence is a ContentError as
// well, so the callers below handle it in the same catch as a missing file.
Content& CurrentContent() {
    Content* content = World::Current().GetSystem<Content>();
    if (!content) throw ContentError("the running world has no content folder");
    return *content;
}

}  // namespace

DataAsset* Resources::LoadAny(const std::string& name) {
    try {
        return &CurrentContent().LoadAsset(name);
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

void Resources::WrongType(const std::string& name, const DataAsset& asset) {
    Log::Error("assets/" + name + ".json: the data asset is a " + asset.TypeName() + ", not the type asked for");
}

// The form for game code: an empty reference or bad content is logged and gives null, so the
// result must be checked before use.
SceneObject* Instantiate(const TemplateRef& source, Vec3 position, Quat rotation, Transform* parent) {
    if (source.Empty()) {
        Log::Error("Instantiate: the template reference is empty");
        return nullptr;
    }
    try {
        return &CurrentContent().InstantiateOrThrow(source.name, position, rotation, parent);
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

// The copy gets the original's parent, position and rotation, and so starts as its sibling in the
// same place.
SceneObject& Instantiate(SceneObject& original) {
    const Transform& t = original.GetTransform();
    return Instantiate(original, t.Position(), t.Rotation(), t.Parent());
}

}  // namespace gloam
