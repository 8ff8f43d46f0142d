#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/json_document.h"
#include "engine/core/tree_copy.h"
#include "engine/core/world.h"

namespace gloam {

// Told where each component and data asset read from a file was written, for tools that report on
// content after loading it (the content check).
class ContentObserver {
public:
    virtual ~ContentObserver() = default;
    // `pointer` is the component's place in `doc` ("/objects/3/components/0"); `context` names its
    // object as load errors do ("objects[3] \"Door\": ").
    virtual void ComponentRead(const JsonDocument& doc, const std::string& pointer, const std::string& context,
                               Component& component) = 0;
    virtual void AssetRead(const JsonDocument& doc, DataAsset& asset) = 0;
};

// The game's content folder: data assets (assets/NAME.json), scenes (scenes/NAME.json), templates
// (templates/NAME.json) and the build list (build.json). It is the world's system for everything
// loaded by name.
class Content : public EngineSystem {
public:
    Content(World& world, std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    // Reads build.json ({"scenes": [names in build order]}) into the world's build list.
    void LoadBuildList();

    // The data asset of that name, loaded and enabled on first use; throws ContentError. Without
    // assets/NAME.json it is the first file asset found (textures/NAME.png, sounds/NAME.wav, ...), so
    // an asset's name is unique across the kinds of asset.
    DataAsset& LoadAsset(const std::string& name);

    // Replaces the running scene by `name`. On any error the running scene stays as it was and the
    // error is logged; returns whether the scene was loaded.
    bool LoadScene(const std::string& name);
    // The same, throwing the ContentError instead of logging it.
    void LoadSceneOrThrow(const std::string& name);
    // The "settings" object of the running scene's file (empty when it has none), for systems.
    const Json& SceneSettings() const { return sceneSettings_; }

    bool TemplateExists(const std::string& name) const;
    const JsonDocument& Template(const std::string& name);
    // Builds a template at a world position and rotation, optionally under a parent. The first use
    // of a template reads its file into a prototype that no scene shows (its objects are never
    // committed: no callbacks, not found, no physics); every instance is a copy of the prototype.
    // While an observer is set, each instance is read from the file instead, so that the observer
    // is told of its components.
    SceneObject& InstantiateOrThrow(const std::string& templateName, Vec3 position, Quat rotation,
                                    Transform* parent = nullptr);
    // The same, reading the instance from the template's file every time.
    SceneObject& InstantiateFromFileOrThrow(const std::string& templateName, Vec3 position, Quat rotation,
                                            Transform* parent = nullptr);

    // Told of every component and data asset read from a file from now on; nullptr (the default) for none.
    void SetObserver(ContentObserver* observer) { observer_ = observer; }
    ContentObserver* Observer() const { return observer_; }

    // "scenes/NAME.json" and so on; throws ContentError for a name that could leave the folder.
    static std::string Label(const char* folder, const std::string& name);

private:
    DataAsset* LoadFileAsset(const std::string& name);
    std::filesystem::path PathOf(const char* folder, const std::string& name) const;

    World& world_;
    std::filesystem::path root_;
    Json sceneSettings_ = Json::object();
    std::map<std::string, std::unique_ptr<JsonDocument>> templates_;
    // Each template read, as the root of a batch that is never committed.
    struct Prototype {
        std::unique_ptr<ObjectBatch> batch;
        SceneObject* root = nullptr;
    };
    SceneObject& PrototypeOf(const std::string& templateName);
    std::map<std::string, Prototype, std::less<>> prototypes_;
    ObjectBatch instances_{world_};  ///< empty between instantiations; kept for its capacity
    ContentObserver* observer_ = nullptr;
};

// Data assets by name, for components (the configuration, the input actions): nullptr and one
// error line when the asset is missing, broken or of another type.
class Resources {
public:
    template <class T>
    static T* Load(const std::string& name) {
        DataAsset* asset = LoadAny(name);
        T* typed = dynamic_cast<T*>(asset);
        if (asset && !typed) WrongType(name, *asset);
        return typed;
    }

private:
    static DataAsset* LoadAny(const std::string& name);
    static void WrongType(const std::string& name, const DataAsset& asset);
};

// Instantiation for components. A template that is missing or broken logs the error and gives nullptr.
// A copy of a live tree copies every described field; references inside the copied tree point at the
// copy, others are kept. Copies keep the original's names.
SceneObject* Instantiate(const TemplateRef& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
SceneObject& Instantiate(SceneObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
SceneObject& Instantiate(SceneObject& original);

}  // namespace gloam
