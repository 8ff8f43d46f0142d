/*
 * Supplies the scene-object side of the pool: Get and Release first purge dead entries, then call
 * the generic store, which calls back into the hooks below to create, activate, reset or destroy a
 * copy.
 */
#include "game/framework/Modules/Scriptable/scriptable_pools.h"

#include "engine/assets/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace CorvaneFramework {

namespace {

bool Gone(const gloam::Ref<gloam::SceneObject>& o) { return !o; }

}  // namespace

void GameObjectPool::Describe(gloam::Schema& s) {
    ScriptablePool::Describe(s);
    s.Field("prefab", prefab);
}

gloam::Ref<gloam::SceneObject> GameObjectPool::Get() {
    // Without this, the store could pop a reference to a destroyed object instead of creating a
    // new copy.
    pool.Forget(Gone);
    return pool.Get();
}

void GameObjectPool::Release(gloam::Ref<gloam::SceneObject> instance) {
    if (!instance) return;
    // Dead entries would count towards maxSize: with 10 stored, 3 of them dead, and a maxSize of
    // 10, the purge leaves 7 and this instance is kept rather than destroyed.
    pool.Forget(Gone);
    if (!pool.Release(instance))
        gloam::Log::Error("GameObjectPool \"" + Name() + "\": \"" + instance->Name() +
                          "\" is released but already in the pool");
}

gloam::Ref<gloam::SceneObject> GameObjectPool::CreatePooledItem() {
    return gloam::Instantiate(prefab, gloam::Vec3(0.0f), gloam::kIdentity);
}

void GameObjectPool::OnReturnedToPool(gloam::Ref<gloam::SceneObject>& instance) {
    gloam::Transform& t = instance->GetTransform();
    // Detached first, so that the zero local rotation is also the world rotation. Position and
    // scale stay as they were.
    t.SetParent(nullptr);
    t.SetLocalEulerAngles(gloam::Vec3(0.0f));
    instance->SetActive(false);
}

void GameObjectPool::OnTakeFromPool(gloam::Ref<gloam::SceneObject>& instance) {
    // The reference is empty when creation failed.
    if (instance) instance->SetActive(true);
}

void GameObjectPool::OnDestroyPoolObject(gloam::Ref<gloam::SceneObject>& instance) {
    if (instance) gloam::Destroy(*instance);
}

}  // namespace CorvaneFramework
