#include "engine/assets/content_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "engine/assets/content.h"
#include "engine/core/data_asset.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace gloam {

namespace {

namespace fs = std::filesystem;

using NameSet = std::set<std::string, std::less<>>;

// Everything one Describe declares that the check needs: the names it reaches (with the path and
// the JSON pointer of the field under "fields"), the names it offers and its own operations. Records,
// and lists and maps of them, are described in turn, so that a name inside an AI parameter group is
// found as "animgroup.idleClips".
class CheckSchema : public Schema {
public:
    struct Declared {
        Reach reach;
        std::string path;     ///< "animgroup.idleClips"; empty for a constant in code
        std::string pointer;  ///< "/animgroup/idleClips"; empty for a constant in code
    };

    std::vector<Declared> reaches;
    std::vector<std::pair<ReachKind, OfferedNames>> offers;
    NameSet methods;
    NameSet routines;
    std::vector<std::pair<std::string, ArgKind>> messages;

protected:
    void VisitField(const char* name, FieldRef field) override {
        Nest(prefix_ + name, PointerChild(pointer_, name), field);
    }
    void VisitMethod(const char* name, MethodThunk) override { methods.insert(name); }
    void VisitMessage(const char* name, ArgKind arg, MessageThunk) override { messages.emplace_back(name, arg); }
    void VisitRoutine(const char* name, RoutineThunk) override { routines.insert(name); }
    void VisitReach(const Reach& reach) override {
        Declared d{reach, {}, {}};
        if (reach.kind == ReachKind::Operation && eventArg_) d.reach.arg = *eventArg_;
        if (reach.names.field) {
            d.path = prefix_ + reach.names.field;
            d.pointer = PointerChild(pointer_, reach.names.field);
        }
        reaches.push_back(std::move(d));
    }
    void VisitOffer(ReachKind kind, const OfferedNames& names) override { offers.emplace_back(kind, names); }
    void VisitEventArgument(ArgKind arg) override { eventArg_ = arg; }

private:
    void Nest(const std::string& path, const std::string& pointer, FieldRef field) {
        switch (field.kind) {
            case FieldKind::Record: {
                // An event's argument holds for the records inside it, not for its neighbours.
                const std::optional<ArgKind> outerEventArg = eventArg_;
                const std::string outerPrefix = std::exchange(prefix_, path + ".");
                const std::string outerPointer = std::exchange(pointer_, pointer);
                field.ops->describe(field.ptr, *this);
                prefix_ = outerPrefix;
                pointer_ = outerPointer;
                eventArg_ = outerEventArg;
                return;
            }
            case FieldKind::List: {
                const std::size_t n = field.ops->size(field.ptr);
                // Lists of plain values (a mesh's vertices) hold no declarations.
                if (n == 0 || !Nested(field.ops->element(field.ptr, 0).kind)) return;
                for (std::size_t i = 0; i < n; ++i)
                    Nest(path + "[" + std::to_string(i) + "]", PointerChild(pointer, i), field.ops->element(field.ptr, i));
                return;
            }
            case FieldKind::Map:
                for (const std::string& key : field.ops->keys(field.ptr)) {
                    const FieldRef entry = field.ops->entry(field.ptr, key);
                    if (Nested(entry.kind)) Nest(path + "[\"" + key + "\"]", PointerChild(pointer, key), entry);
                }
                return;
            default:
                return;
        }
    }
    static bool Nested(FieldKind kind) {
        return kind == FieldKind::Record || kind == FieldKind::List || kind == FieldKind::Map;
    }

    std::string prefix_;
    std::string pointer_;
    std::optional<ArgKind> eventArg_;  ///< inside an event: the argument of its calls
};

// What a component or asset offers for reached names of `kind`; nullopt when it offers none.
std::optional<std::vector<std::string>> OfferedBy(Component& component, ReachKind kind) {
    CheckSchema schema;
    component.Describe(schema);
    std::optional<std::vector<std::string>> names;
    for (const auto& [offered, list] : schema.offers) {
        if (offered != kind) continue;
        if (!names) names.emplace();
        list(*names);
    }
    return names;
}

void CollectOffering(SceneObject& object, ReachKind kind, bool descend, std::vector<Component*>& out) {
    for (const auto& c : object.Components())
        if (OfferedBy(*c, kind)) out.push_back(c.get());
    if (!descend) return;
    for (Transform* child : object.GetTransform().Children()) CollectOffering(child->Owner(), kind, true, out);
}

SceneObject* ObjectOf(Object* target) {
    if (auto* o = dynamic_cast<SceneObject*>(target)) return o;
    if (auto* t = dynamic_cast<Transform*>(target)) return &t->Owner();
    if (auto* c = dynamic_cast<Component*>(target)) return &c->Owner();
    return nullptr;
}

void CollectLiveTags(SceneObject& object, NameSet& tags) {
    tags.insert(object.Tag());
    for (Transform* child : object.GetTransform().Children()) CollectLiveTags(child->Owner(), tags);
}

// The tags written in a scene or template file: on its objects and their children.
void CollectWrittenTags(const Json& object, NameSet& tags) {
    if (!object.is_object()) return;
    if (object.contains("tag") && object["tag"].is_string()) tags.insert(object["tag"].get<std::string>());
    if (object.contains("children") && object["children"].is_array())
        for (const Json& child : object["children"]) CollectWrittenTags(child, tags);
}

// The names of the files in `folder` of the content with one of `extensions`, sorted.
std::vector<std::string> FileNames(const fs::path& folder, const std::vector<std::string>& extensions) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const std::string extension = it->path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            names.push_back(it->path().stem().string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Components and data assets as they are read from files, with where they were written.
class ReadRecorder : public ContentObserver {
public:
    struct Site {
        std::shared_ptr<const JsonDocument> doc;
        std::string pointer;  ///< the component's place in the file; "" for a data asset
        std::string context;  ///< `objects[3] "Door": `; "" for a data asset
        Handle read;          ///< the component or the data asset
    };

    explicit ReadRecorder(Content& content) : content_(content) { content_.SetObserver(this); }
    ~ReadRecorder() override { content_.SetObserver(nullptr); }
    ReadRecorder(const ReadRecorder&) = delete;
    ReadRecorder& operator=(const ReadRecorder&) = delete;

    void ComponentRead(const JsonDocument& doc, const std::string& pointer, const std::string& context,
                       Component& component) override {
        sites_.push_back({Keep(doc), pointer, context, component.GetHandle()});
    }
    void AssetRead(const JsonDocument& doc, DataAsset& asset) override {
        sites_.push_back({Keep(doc), "", "", asset.GetHandle()});
    }

    // The sites read since the last call, or those of them read from the file `label`: a template
    // included in a scene is checked as a file of its own.
    std::vector<Site> Take() {
        documents_.clear();
        return std::exchange(sites_, {});
    }
    std::vector<Site> Take(const std::string& label) {
        std::vector<Site> taken;
        for (Site& s : Take())
            if (s.doc->Label() == label) taken.push_back(std::move(s));
        return taken;
    }

private:
    // A copy outlives the load (a scene's document is dropped once the scene is built), for the lines.
    std::shared_ptr<const JsonDocument> Keep(const JsonDocument& doc) {
        auto& kept = documents_[doc.Label()];
        if (!kept) kept = std::make_shared<const JsonDocument>(doc);
        return kept;
    }

    Content& content_;
    std::vector<Site> sites_;
    std::map<std::string, std::shared_ptr<const JsonDocument>> documents_;
};

class Checker {
public:
    Checker(World& world, Content& content) : world_(world), content_(content), recorder_(content) {}

    std::vector<std::string> Run(std::vector<std::string> scenes);

private:
    using Site = ReadRecorder::Site;

    void CheckBuildList();
    void CheckAssets();
    void CheckTemplates();
    void CheckScene(const std::string& name);
    void CollectAnswers();
    void CollectFileTags();

    void CheckSites(const std::vector<Site>& sites, const NameSet& tags);
    std::optional<std::string> Resolve(const Reach& reach, const std::string& name, Component* self,
                                       const std::string& type, const CheckSchema& own, const NameSet& tags) const;
    std::optional<std::string> ResolveOffered(const Reach& reach, const std::string& name, Component* self) const;
    std::optional<std::string> ResolveMessage(const std::string& name, ArgKind arg) const;
    std::optional<std::string> ResolveOperation(const Reach& reach, const std::string& name) const;

    // Runs `load`, turning the error that stops it into a problem; false when it failed.
    template <class F>
    bool Load(const std::string& label, F&& load) {
        try {
            load();
            return true;
        } catch (const ContentError& e) {
            Add(e.what());
        } catch (const std::exception& e) {
            Add(label + ": " + e.what());
        }
        return false;
    }
    void Add(std::string line) { problems_.push_back(std::move(line)); }

    World& world_;
    Content& content_;
    ReadRecorder recorder_;
    std::set<std::pair<std::string, ArgKind>> answers_;  ///< messages some component type answers
    NameSet sceneFileTags_;
    NameSet templateFileTags_;
    std::vector<std::string> problems_;
};

std::vector<std::string> Checker::Run(std::vector<std::string> scenes) {
    CollectAnswers();
    CollectFileTags();
    CheckBuildList();
    if (scenes.empty()) scenes = world_.BuildList();
    CheckAssets();
    CheckTemplates();
    for (const std::string& name : scenes) CheckScene(name);

    // By file, then line; a problem found twice (a name reached from two places of one line) once.
    auto key = [](const std::string& line) {
        const std::size_t colon = line.find(':');
        int number = 0;
        if (colon != std::string::npos) {
            std::size_t i = colon + 1;
            while (i < line.size() && line[i] >= '0' && line[i] <= '9' && number < 100000000)
                number = number * 10 + (line[i++] - '0');
        }
        return std::make_tuple(line.substr(0, colon), number, line);
    };
    std::sort(problems_.begin(), problems_.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    problems_.erase(std::unique(problems_.begin(), problems_.end()), problems_.end());
    return problems_;
}

void Checker::CollectAnswers() {
    for (const TypeInfo* type : TypeRegistry::Global().Registered()) {
        if (!type->makeComponent) continue;
        const std::unique_ptr<Component> instance = type->makeComponent();
        CheckSchema schema;
        instance->Describe(schema);
        for (const auto& m : schema.messages) answers_.insert(m);
    }
}

void Checker::CollectFileTags() {
    // Every object without a tag carries this one.
    sceneFileTags_.insert(kUntagged);
    templateFileTags_.insert(kUntagged);
    auto read = [&](const char* folder, NameSet& tags, bool scene) {
        for (const std::string& name : FileNames(content_.Root() / folder, {".json"})) {
            try {
                const std::string label = Content::Label(folder, name);
                const JsonDocument doc = JsonDocument::Load(content_.Root() / label, label);
                const Json& root = doc.Root();
                if (!scene) CollectWrittenTags(root, tags);
                else if (root.is_object() && root.contains("objects") && root["objects"].is_array())
                    for (const Json& object : root["objects"]) CollectWrittenTags(object, tags);
            } catch (const ContentError&) {
                // Reported when the file itself is loaded.
            }
        }
    };
    read("scenes", sceneFileTags_, true);
    read("templates", templateFileTags_, false);
}

void Checker::CheckBuildList() {
    Load("build.json", [&] { content_.LoadBuildList(); });
}

void Checker::CheckAssets() {
    std::vector<std::string> names = FileNames(content_.Root() / "assets", {".json"});
    for (const TypeInfo* type : TypeRegistry::Global().FileAssetTypes())
        for (const std::string& name : FileNames(content_.Root() / type->fileFolder, type->fileExtensions))
            names.push_back(name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    NameSet tags = sceneFileTags_;
    tags.insert(templateFileTags_.begin(), templateFileTags_.end());
    for (const std::string& name : names) {
        const std::string label = "assets/" + name + ".json";
        // Assets it refers to are read with it, and checked here once.
        Load(label, [&] { content_.LoadAsset(name); });
        CheckSites(recorder_.Take(), tags);
    }
}

void Checker::CheckTemplates() {
    // A name in a template that only a scene can answer is wrong only when no file answers it.
    NameSet tags = sceneFileTags_;
    tags.insert(templateFileTags_.begin(), templateFileTags_.end());
    for (const std::string& name : FileNames(content_.Root() / "templates", {".json"})) {
        const std::string label = "templates/" + name + ".json";
        recorder_.Take();
        SceneObject* root = nullptr;
        if (!Load(label, [&] { root = &content_.InstantiateOrThrow(name, Vec3(0.0f), kIdentity); })) continue;
        CheckSites(recorder_.Take(label), tags);
        world_.Destroy(*root);
        world_.RunDestruction();
    }
}

void Checker::CheckScene(const std::string& name) {
    recorder_.Take();
    std::string label = "scenes/" + name + ".json";
    if (!Load(label, [&] {
            label = Content::Label("scenes", name);
            content_.LoadSceneOrThrow(name);
        }))
        return;
    // The scene's objects, those kept from earlier scenes, and any a template can add.
    NameSet tags = templateFileTags_;
    for (SceneObject* root : world_.Roots()) CollectLiveTags(*root, tags);
    CheckSites(recorder_.Take(label), tags);
}

void Checker::CheckSites(const std::vector<Site>& sites, const NameSet& tags) {
    for (const Site& site : sites) {
        Object* read = ObjectTable::Lookup(site.read);
        auto* component = dynamic_cast<Component*>(read);
        auto* asset = dynamic_cast<DataAsset*>(read);
        if (!component && !asset) continue;
        CheckSchema own;
        if (component) component->Describe(own);
        else asset->Describe(own);
        const std::string& type = component ? component->TypeName() : asset->TypeName();
        const std::string fields = PointerChild(site.pointer, "fields");

        // The line of the field when the file sets it (or the nearest part of it that it sets),
        // else the component's.
        auto where = [&](const std::string& pointer) {
            for (std::string p = fields + pointer; p.size() > fields.size(); p.erase(p.rfind('/')))
                if (site.doc->LineOf(p) > 0) return site.doc->Where(p);
            return site.doc->Where(site.pointer);
        };
        for (const CheckSchema::Declared& d : own.reaches) {
            auto check = [&](const std::string& name, const std::string& path, const std::string& pointer) {
                if (name.empty()) return;
                if (auto problem = Resolve(d.reach, name, component, type, own, tags))
                    Add(where(pointer) + site.context + type + (path.empty() ? "" : "." + path) + ": " + *problem);
            };
            const NameSource& names = d.reach.names;
            if (names.constant) check(names.constant, "", "");
            if (names.one) check(*names.one, d.path, d.pointer);
            if (names.list)
                for (std::size_t i = 0; i < names.list->size(); ++i)
                    check((*names.list)[i], d.path + "[" + std::to_string(i) + "]", PointerChild(d.pointer, i));
        }
    }
}

std::optional<std::string> Checker::Resolve(const Reach& reach, const std::string& name, Component* self,
                                            const std::string& type, const CheckSchema& own,
                                            const NameSet& tags) const {
    const std::string quoted = "\"" + name + "\"";
    switch (reach.kind) {
        case ReachKind::Clip:
        case ReachKind::State:
            return ResolveOffered(reach, name, self);
        case ReachKind::Tag:
            if (tags.contains(name)) return std::nullopt;
            return "no object carries the tag " + quoted;
        case ReachKind::Method:
            if (own.methods.contains(name)) return std::nullopt;
            return type + " has no method " + quoted;
        case ReachKind::Routine:
            if (own.routines.contains(name)) return std::nullopt;
            return type + " has no routine " + quoted;
        case ReachKind::Message:
            return ResolveMessage(name, reach.arg);
        case ReachKind::Scene: {
            const auto& build = world_.BuildList();
            if (std::find(build.begin(), build.end(), name) != build.end()) return std::nullopt;
            return "no scene " + quoted + " in build.json";
        }
        case ReachKind::Operation:
            return ResolveOperation(reach, name);
    }
    return std::nullopt;
}

std::optional<std::string> Checker::ResolveOffered(const Reach& reach, const std::string& name,
                                                   Component* self) const {
    const bool clip = reach.kind == ReachKind::Clip;
    const std::string noun = clip ? "clip" : "state";
    const std::string holder = clip ? "clip player" : "animation controller";
    std::vector<Component*> holders;
    SceneObject* base = nullptr;
    if (reach.hasOn) {
        Object* target = ObjectTable::Lookup(reach.on);
        // An empty reference is skipped at run time, as a missing optional thing is.
        if (!target) return std::nullopt;
        auto* component = dynamic_cast<Component*>(target);
        if (component && OfferedBy(*component, reach.kind)) holders.push_back(component);
        base = ObjectOf(target);
    } else if (self) {
        base = &self->Owner();
    }
    if (!base) return std::nullopt;
    // Without a reference, a clip player may sit on a child (an AI keeps it on its model).
    const bool descend = clip && !reach.hasOn;
    if (holders.empty()) CollectOffering(*base, reach.kind, descend, holders);
    const std::string where = "\"" + base->Name() + "\"" + (descend ? " or its children" : "");
    if (holders.empty()) return "no " + holder + " on " + where + " for the " + noun + " \"" + name + "\"";
    for (Component* h : holders) {
        const auto names = OfferedBy(*h, reach.kind);
        if (std::find(names->begin(), names->end(), name) != names->end()) return std::nullopt;
    }
    const std::string of = holders.size() == 1 ? "\"" + holders.front()->Owner().Name() + "\"" : where;
    return "no " + noun + " \"" + name + "\" in the " + holder + " of " + of;
}

std::optional<std::string> Checker::ResolveMessage(const std::string& name, ArgKind arg) const {
    if (answers_.contains({name, arg})) return std::nullopt;
    std::string others;
    for (const auto& [answered, kind] : answers_)
        if (answered == name) others += std::string(others.empty() ? "" : " or ") + ArgKindName(kind);
    std::string problem = "no component type answers the message \"" + name + "\"";
    if (!others.empty()) problem += std::string(" with ") + ArgKindName(arg) + " (it takes " + others + ")";
    return problem;
}

std::optional<std::string> Checker::ResolveOperation(const Reach& reach, const std::string& name) const {
    auto* target = dynamic_cast<Component*>(ObjectTable::Lookup(reach.on));
    if (!target) return std::nullopt;
    CheckSchema schema;
    target->Describe(schema);
    // As an event calls: a method ignores the argument; a message must take exactly that argument.
    if (schema.methods.contains(name)) return std::nullopt;
    for (const auto& [message, arg] : schema.messages)
        if (message == name && arg == reach.arg) return std::nullopt;
    return target->TypeName() + " on \"" + target->Owner().Name() + "\" has no operation \"" + name + "\" taking " +
           ArgKindName(reach.arg);
}

}  // namespace

std::vector<std::string> CheckContent(World& world, const std::vector<std::string>& scenes) {
    Content* content = world.GetSystem<Content>();
    if (!content) return {"the world has no content folder to check"};
    return Checker(world, *content).Run(scenes);
}

}  // namespace gloam
