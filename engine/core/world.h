#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/find_index.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/type_registry.h"

namespace gloam {

// Scaled-time comparisons allow for the float frame times adding up short of a round number.
inline constexpr double kTimeEpsilon = 1e-5;

// A platform part (input, physics, navigation, animation, audio, user interface, rendering) that the
// frame loop drives at its place in the frame. Owned by the world.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void SampleInput() {}                        ///< step 1
    virtual void PhysicsStep(float /*fixedDt*/) {}       ///< step 3, after the components' OnPhysicsStep
    virtual void DeliverPointer() {}                     ///< step 4
    virtual void Advance(float /*dt*/, float /*unscaledDt*/) {}  ///< step 7
    virtual void Present() {}                            ///< step 8
    virtual void SceneLoaded() {}                        ///< after a new scene's objects are live
};

struct RoutineInstance {
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Free(block, size); }

    World* world = nullptr;
    Component* owner = nullptr;
    NameId name = -1;  ///< -1 for unnamed routine objects
    RoutineId id;
    Routine root;
    std::coroutine_handle<> leaf;
    RoutineWait wait;
    bool running = false;
    bool stopped = false;
};

// Scene objects built by a load or an instantiation but not yet in the world: they get no callbacks
// and are not found until the world commits them. Whatever is not committed is dropped silently.
class ObjectBatch {
public:
    explicit ObjectBatch(World& world) : world_(&world) {}
    ~ObjectBatch();
    ObjectBatch(const ObjectBatch&) = delete;
    ObjectBatch& operator=(const ObjectBatch&) = delete;

    // `parent` must be an object of this batch, or nullptr for a root of the batch.
    SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    // Makes room in an object of the batch for that many components and children, so that building
    // a copy of a known tree grows neither list step by step.
    void Reserve(SceneObject& object, std::size_t components, std::size_t children);
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    // Drops what the batch holds, keeping its storage for the next batch built in it.
    void Drop() {
        objects_.clear();
        attachTo_ = {};
        worldPositionStays_ = true;
    }
    // On commit, the batch's roots become children of `parent` (a committed object).
    void AttachTo(Transform* parent, bool worldPositionStays) {
        attachTo_ = parent ? parent->GetHandle() : Handle{};
        worldPositionStays_ = worldPositionStays;
    }

private:
    friend class World;
    World* world_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    Handle attachTo_;
    bool worldPositionStays_ = true;
};

// Lists that a piece of the frame fills and empties again, kept with their capacity so that doing
// the work again allocates nothing. Work that may nest (a callback inside it starting the same work
// again) gets a list per level of nesting.
template <class T>
class ScratchLists {
public:
    class Lease {
    public:
        explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.Acquire()) {}
        ~Lease() {
            list_.clear();
            --owner_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() const { return list_; }
        std::vector<T>* operator->() const { return &list_; }

    private:
        ScratchLists& owner_;
        std::vector<T>& list_;
    };

private:
    std::vector<T>& Acquire() {
        if (depth_ == lists_.size()) lists_.push_back(std::make_unique<std::vector<T>>());
        return *lists_[depth_++];
    }
    std::vector<std::unique_ptr<std::vector<T>>> lists_;  ///< boxed, so a list stays put as more are made
    std::size_t depth_ = 0;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;  ///< -1 when the scene is not in the build list
};

// One running game: objects, clocks, scheduled calls and routines, data assets and the platform
// systems. The world constructed last is the current one; static helpers (Time, finding, Destroy,
// messages) act on it.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // Objects
    SceneObject& CreateObject(std::string name = "New Object", Transform* parent = nullptr);
    void Commit(ObjectBatch& batch);
    void Destroy(SceneObject& object, float delay = 0.0f);
    void Destroy(Component& component, float delay = 0.0f);
    void MarkPersistent(SceneObject& object);
    std::vector<SceneObject*> Roots() const;
    std::size_t ObjectCount() const { return objectCount_; }

    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    // Components of type T on active objects, enabled or not, in creation order. Each type asked for
    // gets an index of its own on first use, kept up to date from then on.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        ComponentsOfType(typeid(T), &IsA<T>).ForEach([&](Component* c) { out.push_back(CastTo<T>(c)); });
        return out;
    }
    template <class T>
    T* FindObjectOfType() const {
        Component* c = ComponentsOfType(typeid(T), &IsA<T>).First();
        return c ? CastTo<T>(c) : nullptr;
    }
    // The same without building a list: `f(T*)` for each, in creation order. `f` must not add,
    // remove, activate or deactivate components of that type.
    template <class T, class F>
    void ForEachObjectOfType(F&& f) const {
        ComponentsOfType(typeid(T), &IsA<T>).ForEach([&](Component* c) { f(CastTo<T>(c)); });
    }
    // Components whose type is registered under `typeName`, found the same way (an index of their
    // own, no walk of the objects). The type is matched exactly: a subclass registered under another
    // name is not one of them. A name nobody registered finds nothing.
    std::vector<Component*> FindObjectsOfTypeName(std::string_view typeName) const;
    Component* FindObjectOfTypeName(std::string_view typeName) const;
    template <class F>
    void ForEachObjectOfTypeName(std::string_view typeName, F&& f) const {
        if (const FindList<Component>* found = ComponentsOfTypeName(typeName)) found->ForEach(f);
    }

    // The record of what the characters decided, for --trace and tests.
    TraceLog& Trace() { return trace_; }
    const TraceLog& Trace() const { return trace_; }

    // Clocks and the frame's phases, called by the runtime in frame order.
    TimeState& Clock() { return time_; }
    const TimeState& Clock() const { return time_; }
    // Step 2: advances the clocks by `unscaledDt` and returns the number of physics steps due.
    int AdvanceTime(float unscaledDt);
    // Step 3, once per due step: OnPhysicsStep, then each system's PhysicsStep.
    void RunPhysicsStep();
    // Step 5: OnStart for components that have not started, then OnFrame for every live component.
    void RunStartAndFrame();
    // Step 6: delayed calls, then routines whose waits have ended.
    void RunScheduled();
    // Step 8 (called by the user-interface system with its GUI).
    void RunGui(Gui& gui);
    // Step 9: deferred destruction whose time has come.
    void RunDestruction();
    void SendApplicationPause(bool paused);

    // Reports from platform systems to every component of an active object, enabled or not, except
    // what is about to be destroyed.
    template <class F>
    void Report(SceneObject& object, const char* callback, F&& call) {
        if (!object.activeInHierarchy_ || object.destroying_ || DestroyDue(object)) return;
        const std::size_t n = object.components_.size();
        for (std::size_t i = 0; i < n && object.activeInHierarchy_; ++i) {
            Component* c = object.components_[i].get();
            if (c->destroying_ || !c->created_ || DestroyDue(c->destroyAt_)) continue;
            try {
                call(*c);
            } catch (...) {
                ReportCallbackError(*c, callback);
            }
        }
    }
    static void ReportCallbackError(const Component& c, const char* callback);
    // Whether a requested destruction of the object (or of an ancestor, which takes it along), or
    // of the component or its object, is due at this frame's end. Destruction waits for the end of
    // the frame, but what is about to go hears no more reports meanwhile: a volume that removed
    // itself in one physics step is silent in the frame's later steps. The test costs nothing
    // while no destruction waits, as in most frames.
    bool DestroyDue(const SceneObject& object) const;
    bool DestroyDue(const Component& c) const { return DestroyDue(c.destroyAt_) || DestroyDue(*c.owner_); }

    // Scenes: requests take effect at the end of the frame.
    const SceneInfo& ActiveScene() const { return activeScene_; }
    void SetActiveScene(SceneInfo info) { activeScene_ = std::move(info); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    void SetBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    void RequestSceneLoad(std::string name);
    void RequestSceneLoad(int buildIndex);
    bool HasSceneRequest() const { return !requestedScene_.empty(); }
    std::string TakeSceneRequest() { return std::exchange(requestedScene_, {}); }
    // Destroys every object that does not survive scene loads, with its callbacks.
    void UnloadScene();

    // Data assets, kept for the run.
    DataAsset* FindAsset(std::string_view name) const;
    DataAsset& AddAsset(std::string name, std::unique_ptr<DataAsset> asset, const TypeInfo& type);
    // Drops an asset whose loading failed, before anything could hold it.
    void RemoveAsset(std::string_view name);
    template <class F>
    void ForEachAsset(F&& f) const {
        for (const auto& [name, asset] : assetOrder_) f(name, *asset);
    }

    // Layer names, 0 to 31 ("Default" is 0, "Ignore Raycast" is 2); scenes may name more.
    const std::string& LayerName(int layer) const;
    // The layer of that name, or -1.
    int LayerByName(std::string_view name) const;
    void SetLayerName(int layer, std::string name);

    // Systems
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        systems_.push_back(std::move(owned));
        systemCache_.clear();
        return ref;
    }
    // The first system that is a T, or nullptr. Physics and navigation queries ask for their system
    // on every call, so each type's answer is kept in a slot of its own until a system is added.
    template <class T>
    T* GetSystem() const {
        const std::size_t slot = SystemSlot<T>();
        if (slot < systemCache_.size() && systemCache_[slot].known) return static_cast<T*>(systemCache_[slot].system);
        T* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        KeepSystem(slot, found);
        return found;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return systems_; }

    // Scheduling, used through Component.
    void ScheduleCall(Component& c, NameId method, float seconds);
    void CancelCalls(const Component& c, NameId method);  ///< method -1: all of them
    bool IsCallPending(const Component& c, NameId method) const;
    RoutineId StartRoutine(Component& c, Routine routine, NameId name);
    void StopRoutines(const Component& c, NameId name);  ///< name -1: all of them
    void StopRoutine(const Component& c, RoutineId id);
    bool IsRoutineRunning(const Component& c, NameId name) const;
    std::size_t RunningRoutineCount() const;

private:
    friend class Component;
    friend class SceneObject;
    friend class Transform;
    friend class ObjectBatch;

    struct DelayedCall {
        double due;
        std::uint64_t seq;
        Handle target;
        NameId method;
    };
    struct PendingDestroy {
        Handle target;
        bool isObject;
    };

    // The components of one C++ type and its subclasses (`matches`), or of exactly one registered
    // type (`exact`, when `matches` is null).
    struct TypeIndex {
        bool (*matches)(const Component&);
        const TypeInfo* exact = nullptr;
        FindList<Component> found;
        bool Matches(const Component& c) const { return matches ? matches(c) : std::type_index(typeid(c)) == exact->type; }
    };
    // The type indexes a component's dynamic type belongs to, checked against the indexes made so far.
    struct TypeMembership {
        std::size_t checked = 0;
        std::vector<TypeIndex*> in;
    };
    template <class T>
    static bool IsA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    template <class T>
    static T* CastTo(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
        else return dynamic_cast<T*>(c);
    }
    struct CachedSystem {
        void* system = nullptr;  ///< the T* found, for the type of this slot
        bool known = false;
    };
    // Each system type asked for gets a slot number for the run, the same in every world.
    static std::size_t NewSystemSlot();
    template <class T>
    static std::size_t SystemSlot() {
        static const std::size_t slot = NewSystemSlot();
        return slot;
    }
    void KeepSystem(std::size_t slot, void* system) const;

    const FindList<Component>& ComponentsOfType(std::type_index type, bool (*matches)(const Component&)) const;
    // Null for a name that is not registered.
    const FindList<Component>* ComponentsOfTypeName(std::string_view typeName) const;
    // Lists the components found now into a new index, in creation order: the one scan an index costs.
    TypeIndex& NewTypeIndex(TypeIndex index) const;
    TypeMembership& MembershipOf(const Component& c) const;
    static FindKey KeyOf(const Component& c);
    // Brings the finding indexes in line with the object's (or component's) state: an object is
    // found while committed, active in the hierarchy and not being destroyed; a component while its
    // object is found and it is not being destroyed, enabled or not.
    void SyncFound(SceneObject& object);
    void SyncFound(Component& c);
    void Retag(SceneObject& object, std::string tag);

    std::unique_ptr<SceneObject> NewObject(std::string name);
    void AddToWorld(std::unique_ptr<SceneObject> object);
    // Brings the lifecycle of `root`'s subtree in line with its parents' and its own active flags.
    void RefreshActivation(SceneObject& root);
    void SyncLive(Component& c);
    void BecameLive(Component& c);
    void BecameDead(Component& c);
    bool DestroyDue(double at) const {
        return !destroyQueue_.empty() && at >= 0.0 && at <= time_.time + kTimeEpsilon;
    }
    template <class T>
    void QueueDestroy(T& target, bool isObject, float delay);
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void ReleaseObject(SceneObject& object);
    void Unlist(Component& c, int list);
    void UnlistAll(Component& c);
    void CompactLists();
    // Calls `call` on every component of `list` (one of the frame, physics and GUI lists); a component
    // whose base callback ran (it does not override it) leaves the list for good.
    template <class F>
    void RunPass(int list, const char* callback, F&& call);
    void FinishRoutine(RoutineInstance& r);
    void ResumeRoutine(RoutineInstance& r);
    bool RoutineReady(const RoutineInstance& r) const;

    TimeState time_;
    std::uint64_t nextInstanceId_ = 1;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::size_t objectCount_ = 0;
    std::size_t deadObjectSlots_ = 0;
    std::uint64_t nextObjectOrder_ = 1;
    std::uint64_t nextComponentOrder_ = 1;

    // Finding by tag and by component type reads these instead of walking the objects.
    std::unordered_map<std::string, FindList<SceneObject>, StringHash, std::equal_to<>> tagIndex_;
    mutable std::vector<std::unique_ptr<TypeIndex>> typeIndexes_;
    mutable std::unordered_map<std::type_index, TypeIndex*> typeIndexByType_;
    mutable std::unordered_map<const TypeInfo*, TypeIndex*> typeIndexByName_;
    mutable std::unordered_map<std::type_index, TypeMembership> memberships_;

    // Started live components that want OnFrame, OnPhysicsStep and OnGui, each in the order they went live.
    struct LiveList {
        std::vector<Component*> items;
        std::size_t holes = 0;
    };
    LiveList lists_[3];
    int livePasses_ = 0;  ///< nesting of passes over the lists; compaction waits for 0
    std::vector<Handle> pendingStart_;

    std::vector<DelayedCall> calls_;  ///< a min-heap on (due, seq)
    // The calls being made this frame, in due order; each is emptied as it is made or cancelled.
    std::vector<DelayedCall> dueCalls_;
    std::uint64_t callSeq_ = 0;
    std::vector<std::unique_ptr<RoutineInstance>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::size_t stoppedRoutines_ = 0;

    std::vector<PendingDestroy> destroyQueue_;
    // The requests being carried out at this frame's end, and those not yet due.
    std::vector<PendingDestroy> destroyingNow_;
    std::vector<PendingDestroy> destroyLater_;
    std::vector<Handle> starting_;  ///< the components getting OnStart this frame
    // Objects whose activation changes or that are destroyed, one list per nested change.
    ScratchLists<SceneObject*> treeLists_;

    SceneInfo activeScene_;
    std::vector<std::string> buildList_;
    std::string requestedScene_;

    std::unordered_map<std::string, std::unique_ptr<DataAsset>, StringHash, std::equal_to<>> assets_;
    std::vector<std::pair<std::string, DataAsset*>> assetOrder_;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    mutable std::vector<CachedSystem> systemCache_;
    bool keepSystems_ = true;  ///< false while the world is torn down and its systems go one by one
    std::string layerNames_[32];
    TraceLog trace_;
    World* previous_ = nullptr;
};

// Helpers on the current world, for components.
void Destroy(SceneObject& object, float delay = 0.0f);
void Destroy(Component& component, float delay = 0.0f);
void DontDestroyOnLoad(SceneObject& object);

template <class T>
std::vector<T*> FindObjectsOfType() {
    return World::Current().FindObjectsOfType<T>();
}
template <class T>
T* FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
}
inline std::vector<Component*> FindObjectsOfTypeName(std::string_view typeName) {
    return World::Current().FindObjectsOfTypeName(typeName);
}

class Scenes {
public:
    static void Load(std::string name) { World::Current().RequestSceneLoad(std::move(name)); }
    static void Load(int buildIndex) { World::Current().RequestSceneLoad(buildIndex); }
    static void Reload() { World::Current().RequestSceneLoad(World::Current().ActiveScene().name); }
    static const std::string& ActiveName() { return World::Current().ActiveScene().name; }
    static int ActiveIndex() { return World::Current().ActiveScene().buildIndex; }
};

}  // namespace gloam
