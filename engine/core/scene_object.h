#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace gloam {

class World;

inline constexpr const char* kUntagged = "Untagged";

// An object of the scene: name, tag, layer, active flag, transform and components. Objects are owned
// by their world; everything else holds them through Ref.
class SceneObject : public Object {
public:
    ~SceneObject() override;

    World& GetWorld() const { return *world_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);  ///< [0, 31]; other values are refused with a warning

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Deactivating calls OnDisable at once on the live components of this object and its children
    // and ends their routines; activating calls OnCreate (the first time) and OnEnable.
    void SetActive(bool active);

    // Survives scene loads (set on the root of this object's tree).
    bool Persistent() const;

    // The instance number, unique within the run: dumps and state hashes name objects by it.
    std::uint64_t InstanceId() const { return instanceId_; }

    template <class T>
    T& AddComponent() {
        TypeInfo& info = TypeInfoOf<T>();
        // Copies of this object need a way to make the type even when no module registered it.
        if (!info.makeComponent) info.makeComponent = [] { return std::unique_ptr<Component>(new T()); };
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        Attach(std::move(owned), info);
        return ref;
    }
    // Adds a registered type by its name; nullptr (and an error log line) when it is unknown or abstract.
    Component* AddComponent(std::string_view typeName);
    Component& AddComponent(std::unique_ptr<Component> component, const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    // Visits this object and then its descendants depth first, in child order, while `visit` returns
    // true; an inactive object and its subtree are skipped unless asked for. False when a visit stopped it.
    template <class F>
    bool VisitTree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (const Transform* child : transform_.Children())
            if (!child->Owner().VisitTree(includeInactive, visit)) return false;
        return true;
    }

    // This object first, then its descendants depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // This object first, then each ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->Owner().GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent() const {
        std::vector<T*> out;
        for (const Transform* t = &transform_; t; t = t->Parent())
            for (T* c : t->Owner().GetComponents<T>()) out.push_back(c);
        return out;
    }

    // The first component of exactly the type registered under `typeName` (not a subclass registered
    // under another name); nullptr when there is none or nobody registered the name.
    Component* GetComponentByTypeName(std::string_view typeName) const;
    bool HasComponentOfTypeName(std::string_view typeName) const { return GetComponentByTypeName(typeName) != nullptr; }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Finding sees active objects only.
    static SceneObject* Find(std::string_view nameOrPath);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);

private:
    friend class World;
    friend class ObjectBatch;
    friend class Transform;
    friend class Component;

    SceneObject(World* world, std::string name, std::uint64_t instanceId);
    void Attach(std::unique_ptr<Component> component, const TypeInfo& type);

    World* world_;
    Transform transform_;
    std::string tag_ = kUntagged;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inWorld_ = false;  ///< committed to the world (staged objects of a load are not yet)
    bool persistent_ = false;
    bool destroying_ = false;
    std::uint64_t instanceId_;
    std::size_t slot_ = 0;  ///< index in the world's object list once committed
    std::uint64_t order_ = 0;  ///< place in creation order, given on commit
    bool found_ = false;       ///< listed in the world's tag index
    double destroyAt_ = -1.0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace gloam
