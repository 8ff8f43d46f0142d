/*
 * Keeps one scene object's own state and passes on to its World what other objects depend on: tag
 * changes, activation and lookups. Setters store or check the value here, then call the world only
 * when something changed. Adding a component, by type, by name or ready made, ends in Attach,
 * which links it to this object and may run its OnCreate. The static finders ask the current
 * world.
 */
#include "engine/core/scene_object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace gloam {

SceneObject::SceneObject(World* world, std::string name, std::uint64_t instanceId)
    : world_(world), transform_(this), instanceId_(instanceId) {
    SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    // A refused layer leaves the old one in place: 31 is stored, while 32 and -1 only log.
    if (layer < 0 || layer > 31) {
        Log::Warning("layer " + std::to_string(layer) + " is outside 0 to 31 on \"" + Name() + "\"");
        return;
    }
    layer_ = layer;
}

void SceneObject::SetTag(std::string tag) {
    // An equal tag returns before the world is asked to do any work.
    if (tag_ == tag) return;
    world_->Retag(*this, std::move(tag));
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The flag is stored in any case, but a staged object or one being destroyed triggers no
    // callbacks from here.
    if (inWorld_ && !destroying_) world_->RefreshActivation(*this);
}

bool SceneObject::Persistent() const {
    const Transform* t = &transform_;
    while (t->Parent()) t = t->Parent();
    // Only the root's flag counts; one set on a child is ignored.
    return t->Owner().persistent_;
}

void SceneObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    Component* c = component.get();
    c->owner_ = this;
    // The address is kept, so the TypeInfo must outlive the component.
    c->type_ = &type;
    type.EnsureTables(*c);
    c->order_ = world_->nextComponentOrder_++;
    components_.push_back(std::move(component));
    world_->SyncFound(*c);
    if (inWorld_ && activeInHierarchy_ && !destroying_) {
        // Set before the call, so a component whose OnCreate throws still counts as created and is
        // not left half attached: the error is reported and SyncLive follows.
        c->created_ = true;
        try {
            c->OnCreate();
        } catch (...) {
            World::ReportCallbackError(*c, "OnCreate");
        }
        world_->SyncLive(*c);
    }
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
    // Taken before the move, which leaves the pointer null.
    Component& ref = *component;
    Attach(std::move(component), type);
    return ref;
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::Global().Find(typeName);
    if (!info || !info->makeComponent) {
        Log::Error("cannot add component \"" + std::string(typeName) + "\" to \"" + Name() +
                   (info ? "\": the type is abstract or a data asset" : "\": no such component type"));
        return nullptr;
    }
    return &AddComponent(info->makeComponent(), *info);
}

Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
    const TypeInfo* info = TypeRegistry::Global().Find(typeName);
    if (!info || !info->registered) return nullptr;
    for (const auto& c : components_)
        if (!c->destroying_ && std::type_index(typeid(*c)) == info->type) return c.get();
    return nullptr;
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) { return World::Current().Find(nameOrPath); }

SceneObject* SceneObject::FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view tag) {
    return World::Current().FindAllWithTag(tag);
}

}  // namespace gloam
