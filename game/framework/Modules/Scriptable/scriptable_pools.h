#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/describe.h"
#include "engine/core/scene_object.h"

namespace CorvaneFramework {

// A last-in, first-out store of inactive items with four hooks: create, on take, on return, on destroy.
template <class T>
class ObjectPool {
public:
    struct Hooks {
        std::function<T()> create;
        std::function<void(T&)> onTake;
        std::function<void(T&)> onReturn;
        std::function<void(T&)> onDestroy;
    };

    ObjectPool() = default;
    ObjectPool(Hooks hooks, bool collectionCheck, std::int32_t defaultCapacity, std::int32_t maxSize)
        : hooks_(std::move(hooks)), collectionCheck_(collectionCheck), maxSize_(std::max(maxSize, 0)) {
        stored_.reserve(static_cast<std::size_t>(std::max(defaultCapacity, 0)));
    }

    // The most recently stored item, or a new one when none is stored; then the on-take hook.
    T Get() {
        T item{};
        if (stored_.empty()) {
            if (hooks_.create) item = hooks_.create();
        } else {
            item = std::move(stored_.back());
            stored_.pop_back();
        }
        if (hooks_.onTake) hooks_.onTake(item);
        return item;
    }

    // The on-return hook, then the item is stored, or destroyed when maxSize items are stored already.
    // With the collection check, an item already stored is refused (false) and nothing changes.
    bool Release(T item) {
        if (collectionCheck_ && std::find(stored_.begin(), stored_.end(), item) != stored_.end()) return false;
        if (hooks_.onReturn) hooks_.onReturn(item);
        if (stored_.size() < static_cast<std::size_t>(maxSize_)) stored_.push_back(std::move(item));
        else if (hooks_.onDestroy) hooks_.onDestroy(item);
        return true;
    }

    // Drops stored items for which `gone` holds, without hooks (things destroyed elsewhere).
    template <class P>
    void Forget(P gone) {
        std::erase_if(stored_, gone);
    }

    std::size_t CountInactive() const { return stored_.size(); }
    const std::vector<T>& Stored() const { return stored_; }

private:
    Hooks hooks_;
    bool collectionCheck_ = false;
    std::int32_t maxSize_ = 0;
    std::vector<T> stored_;
};

// A pool as a data asset: its store is rebuilt, empty, each time the asset is enabled.
template <class T>
class ScriptablePool : public gloam::DataAsset {
public:
    bool collectionCheck = false;      ///< refuse releasing an item that is already stored
    std::int32_t maxSize = 10;         ///< the most inactive items kept; more are destroyed
    std::int32_t defaultCapacity = 10; ///< initial capacity of the store
    ObjectPool<T> pool;                ///< built when enabled

    void Describe(gloam::Schema& s) override {
        s.Field("collectionCheck", collectionCheck);
        s.Field("maxSize", maxSize);
        s.Field("defaultCapacity", defaultCapacity);
    }
    void OnEnable() override {
        pool = ObjectPool<T>({[this] { return CreatePooledItem(); }, [this](T& t) { OnTakeFromPool(t); },
                              [this](T& t) { OnReturnedToPool(t); }, [this](T& t) { OnDestroyPoolObject(t); }},
                             collectionCheck, defaultCapacity, maxSize);
    }

    virtual T Get() = 0;
    virtual void Release(T instance) = 0;
    virtual T CreatePooledItem() = 0;
    virtual void OnReturnedToPool(T& instance) = 0;
    virtual void OnTakeFromPool(T& instance) = 0;
    virtual void OnDestroyPoolObject(T& instance) = 0;
};

// Pools copies of a template. Stored copies are inactive and detached; a copy destroyed elsewhere (with
// its scene) is forgotten rather than handed out.
class GameObjectPool : public ScriptablePool<gloam::Ref<gloam::SceneObject>> {
public:
    gloam::TemplateRef prefab;

    void Describe(gloam::Schema& s) override;

    // An active copy; empty only when the template cannot be made.
    gloam::Ref<gloam::SceneObject> Get() override;
    // Releasing an object already stored, with collectionCheck on, logs an error and changes nothing.
    void Release(gloam::Ref<gloam::SceneObject> instance) override;
    gloam::Ref<gloam::SceneObject> CreatePooledItem() override;
    void OnReturnedToPool(gloam::Ref<gloam::SceneObject>& instance) override;
    void OnTakeFromPool(gloam::Ref<gloam::SceneObject>& instance) override;
    void OnDestroyPoolObject(gloam::Ref<gloam::SceneObject>& instance) override;
};

}  // namespace CorvaneFramework
