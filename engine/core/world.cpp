/*
 * Owns the scene objects, data assets, delayed calls and routines of one world, and drives
 * component callbacks through a frame. State changes funnel into a few sync steps:
 * RefreshActivation settles the active flags of a tree, SyncFound keeps the tag and type indexes
 * in line, and SyncLive sends OnEnable or OnDisable and enters components in the start queue or
 * the pass lists. Callbacks may change the world while it is being walked, so many loops go by
 * index, by handle or to a fixed count, and removal is often deferred. Exceptions from callbacks
 * are logged and the frame goes on.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace gloam {

namespace {

// The newest world made. Each world remembers the one before it and puts it back when destroyed,
// so worlds are meant to nest.
World* current = nullptr;

bool CallEarlier(const auto& a, const auto& b) {
    // std heap functions keep the largest first; invert so the earliest call is at the front.
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

template <class T>
T* Lookup(Handle h) {
    return static_cast<T*>(ObjectTable::Lookup(h));
}

// Lists a parent before its children; DestroyNow walks the result backwards to release children
// first.
void CollectTree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) CollectTree(child->Owner(), out);
}

}  // namespace

ObjectBatch::~ObjectBatch() = default;

// Links the object to its parent directly, with no activation and no index work: until Commit the
// object is outside the world and none of its callbacks run.
SceneObject& ObjectBatch::Create(std::string name, SceneObject* parent) {
    objects_.push_back(world_->NewObject(std::move(name)));
    SceneObject& o = *objects_.back();
    if (parent) {
        o.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o.transform_);
    }
    return o;
}

void ObjectBatch::Reserve(SceneObject& object, std::size_t components, std::size_t children) {
    object.components_.reserve(components);
    object.transform_.children_.reserve(children);
}

World::World() : previous_(current) {
    current = this;
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
}

const std::string& World::LayerName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < 32 ? layerNames_[layer] : none;
}

// An empty name is refused up front, because layers without a name hold empty strings and the
// first of them would match.
int World::LayerByName(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (layerNames_[i] == name) return i;
    return -1;
}

void World::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layerNames_[layer] = std::move(name);
}

// Teardown order matters. Objects go first, while systems and assets still exist for their
// OnDisable and OnDestroy; every asset then gets OnDisable before any asset is freed.
World::~World() {
    for (SceneObject* root : Roots()) DestroyNow(*root);
    for (auto& r : routines_) r->root.Reset();
    routines_.clear();
    for (auto& [name, asset] : assetOrder_) {
        try {
            asset->OnDisable();
        } catch (const std::exception& e) {
            Log::Error("data asset \"" + name + "\": OnDisable: " + e.what());
        }
    }
    // Stops KeepSystem from filling the cache again while the systems are being destroyed.
    keepSystems_ = false;
    systemCache_.clear();
    systems_.clear();
    objects_.clear();
    assets_.clear();
    if (current == this) current = previous_;
}

World& World::Current() {
    if (!current) throw std::logic_error("no world is running");
    return *current;
}

World* World::CurrentOrNull() { return current; }

std::unique_ptr<SceneObject> World::NewObject(std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name), nextInstanceId_++));
}

// Takes ownership and gives the object its two numbers: slot_ is its place in objects_ and changes
// when RunDestruction closes gaps, while order_ is kept for life and serves as its key in the find
// indexes.
void World::AddToWorld(std::unique_ptr<SceneObject> object) {
    object->inWorld_ = true;
    object->slot_ = objects_.size();
    object->order_ = nextObjectOrder_++;
    objects_.push_back(std::move(object));
    ++objectCount_;
}

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = NewObject(std::move(name));
    SceneObject& o = *owned;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    }
    // Must come before RefreshActivation, which ignores objects that are not in the world.
    AddToWorld(std::move(owned));
    RefreshActivation(o);
    return o;
}

// Moves a whole batch into the world before any callback runs, so an OnCreate can already reach
// every object of its own tree. Activation then goes root by root: with two roots, the first tree
// gets its OnCreate and OnEnable calls before the second becomes active.
void World::Commit(ObjectBatch& batch) {
    // Gathered before the move below, which leaves the batch's pointers null. The raw pointers
    // stay good because the objects themselves do not move.
    ScratchLists<SceneObject*>::Lease roots(treeLists_);
    for (auto& o : batch.objects_)
        if (!o->transform_.parent_) roots->push_back(o.get());
    for (auto& o : batch.objects_) AddToWorld(std::move(o));
    batch.objects_.clear();
    // Held as a handle, since the parent may be gone by now; the roots then simply stay roots.
    if (Transform* parent = Lookup<Transform>(batch.attachTo_)) {
        for (SceneObject* root : *roots) {
            // Read before the parent is set, because afterwards the same local values would be
            // taken relative to the new parent.
            const Vec3 p = root->transform_.Position();
            const Quat q = root->transform_.Rotation();
            root->transform_.parent_ = parent;
            parent->children_.push_back(&root->transform_);
            if (batch.worldPositionStays_) {
                root->transform_.SetPosition(p);
                root->transform_.SetRotation(q);
            }
        }
    }
    for (SceneObject* root : *roots) RefreshActivation(*root);
}

// Recomputes the active flags of a tree and then tells the components. All flags and find indexes
// are settled before the first callback, so a callback that searches the world sees the final
// state of the whole tree. An object that was inactive and stays so, such as a child switched off
// by itself under a parent being switched off, lands in neither list and gets no callback.
void World::RefreshActivation(SceneObject& root) {
    if (!root.inWorld_) return;
    ScratchLists<SceneObject*>::Lease activatedList(treeLists_);
    ScratchLists<SceneObject*>::Lease deactivatedList(treeLists_);
    std::vector<SceneObject*>& activated = *activatedList;
    std::vector<SceneObject*>& deactivated = *deactivatedList;
    const Transform* parent = root.transform_.Parent();
    const bool parentActive = !parent || parent->Owner().activeInHierarchy_;
    auto walk = [&](auto& self, SceneObject& o, bool above) -> void {
        const bool now = above && o.activeSelf_;
        if (now != o.activeInHierarchy_) {
            o.activeInHierarchy_ = now;
            (now ? activated : deactivated).push_back(&o);
        }
        for (Transform* child : o.transform_.Children()) self(self, child->Owner(), now);
    };
    walk(walk, root, parentActive);
    for (SceneObject* o : deactivated) SyncFound(*o);
    for (SceneObject* o : activated) SyncFound(*o);

    for (SceneObject* o : deactivated) {
        // Indexed, with the size read anew each time, because a callback may add components to the
        // object.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.routineCount_ > 0) StopRoutines(c, -1);
            SyncLive(c);
        }
    }
    for (SceneObject* o : activated) {
        // The active flag is tested again for each component: when one of them switches the object
        // off, the rest must not be created or enabled by this pass.
        for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
            Component& c = *o->components_[i];
            if (c.destroying_) continue;
            if (!c.created_) {
                // Set before the call, so OnCreate runs once per component even if it throws or
                // triggers another activation.
                c.created_ = true;
                try {
                    c.OnCreate();
                } catch (...) {
                    ReportCallbackError(c, "OnCreate");
                }
            }
            SyncLive(c);
        }
    }
}

// Brings live_ in line with the conditions it depends on, and sends a callback when it flips.
// Callers change a condition first and then call this; calling it with nothing changed does
// nothing.
void World::SyncLive(Component& c) {
    const SceneObject& o = *c.owner_;
    const bool want = c.enabled_ && c.created_ && !c.destroying_ && o.inWorld_ && o.activeInHierarchy_;
    if (want == c.live_) return;
    // Stored before the callback, so a nested call sees the new state and does not send the same
    // callback again.
    c.live_ = want;
    if (want) {
        BecameLive(c);
        try {
            c.OnEnable();
        } catch (...) {
            ReportCallbackError(c, "OnEnable");
        }
    } else {
        BecameDead(c);
        try {
            c.OnDisable();
        } catch (...) {
            ReportCallbackError(c, "OnDisable");
        }
    }
}

namespace {

// Indexed by pass list: 0 is the frame pass, 1 physics, 2 GUI. RunPass and listSlot_ use the same
// numbers.
constexpr std::uint8_t kListBits[3] = {Component::kWantsFrame, Component::kWantsPhysics, Component::kWantsGui};

}  // namespace

// A component that has not started goes to the start queue and joins no pass list yet;
// RunStartAndFrame calls this again once started_ is set. The queue holds handles, as the
// component may be destroyed while it waits.
void World::BecameLive(Component& c) {
    if (!c.started_) {
        if (!c.pendingStart_) {
            c.pendingStart_ = true;
            pendingStart_.push_back(c.GetHandle());
        }
        return;
    }
    for (int k = 0; k < 3; ++k) {
        // A slot still held from before a switch off is reused. The hole counted at that time is
        // not taken back, so `holes` can overstate the gaps; CompactLists needs it just to tell
        // zero from nonzero.
        if (!(c.wants_ & kListBits[k]) || c.listSlot_[k] >= 0) continue;
        c.listSlot_[k] = static_cast<std::int32_t>(lists_[k].items.size());
        lists_[k].items.push_back(&c);
    }
}

void World::BecameDead(Component& c) {
    // The entries stay until the next compaction, so that a component switched off and on again
    // within a frame keeps its place (and its turn in a pass under way).
    for (int k = 0; k < 3; ++k)
        if (c.listSlot_[k] >= 0) ++lists_[k].holes;
}

void World::UnlistAll(Component& c) {
    for (int k = 0; k < 3; ++k) Unlist(c, k);
}

// Blanks the entry instead of erasing it, so the positions a running pass relies on do not shift.
// Needed before a component is freed, as the lists hold raw pointers.
void World::Unlist(Component& c, int list) {
    const std::int32_t slot = c.listSlot_[list];
    if (slot < 0) return;
    lists_[list].items[static_cast<std::size_t>(slot)] = nullptr;
    c.listSlot_[list] = -1;
    ++lists_[list].holes;
}

// Closes the gaps in place and keeps the order of the rest. A list of A, an empty entry, a
// switched-off B and C becomes A and C: C moves from slot 3 to 1, and B gets slot -1 so that it is
// listed anew when it goes live.
void World::CompactLists() {
    // Moving entries while any pass is running, an outer one included, would make that pass skip
    // or repeat components.
    if (livePasses_ > 0) return;
    for (int k = 0; k < 3; ++k) {
        LiveList& l = lists_[k];
        if (l.holes == 0) continue;
        std::size_t out = 0;
        for (Component* c : l.items) {
            if (!c) continue;
            if (!c->live_) {
                c->listSlot_[k] = -1;
                continue;
            }
            c->listSlot_[k] = static_cast<std::int32_t>(out);
            l.items[out++] = c;
        }
        l.items.resize(out);
        l.holes = 0;
    }
}

// Calls one callback on every live component of a list. Items are read by index because a callback
// can append to the vector and move its storage. The component is used again after its callback,
// so a callback must not free its own component outright; Destroy just queues it.
template <class F>
void World::RunPass(int list, const char* callback, F&& call) {
    std::vector<Component*>& items = lists_[list].items;
    const std::uint8_t bit = kListBits[list];
    ++livePasses_;
    // Components listed during the pass wait for the next one.
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = items[i];
        if (!c || !c->live_) continue;
        try {
            call(*c);
        } catch (...) {
            ReportCallbackError(*c, callback);
        }
        // A component whose bit is clear after the call leaves the list and costs nothing in later
        // passes.
        if (!(c->wants_ & bit)) Unlist(*c, list);
    }
    --livePasses_;
    CompactLists();
}

// Must be called from inside a catch block: the bare throw picks up the exception being handled,
// and with none active it ends the program.
void World::ReportCallbackError(const Component& c, const char* callback) {
    const std::string where = c.TypeName() + "." + callback + " on \"" + c.Owner().Name() + "\"";
    try {
        throw;
    } catch (const MissingReference& e) {
        Log::Warning("MissingReference in " + where + ": " + e.what());
    } catch (const std::exception& e) {
        Log::Error("exception in " + where + ": " + e.what());
    } catch (...) {
        Log::Error("unknown exception in " + where);
    }
}

// Advances the clocks and returns how many physics steps the scaled time now covers. With a step
// of 0.02, an empty accumulator and a delta of 0.05, it returns 2 and carries 0.01 over to the
// next frame.
int World::AdvanceTime(float unscaledDt) {
    TimeState& t = time_;
    ++t.frameCount;
    // A negative delta counts as zero, and so does NaN, since the comparison is then false.
    t.unscaledDeltaTime = unscaledDt > 0.0f ? unscaledDt : 0.0f;
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += t.unscaledDeltaTime;
    t.accumulator += t.deltaTime;
    int steps = 0;
    const double step = t.fixedDeltaTime;
    // The small tolerance keeps rounding from pushing a step that is due into the next frame. It
    // can leave the accumulator a hair below zero, which the test after the loop sets back to
    // zero.
    while (t.accumulator + 1e-7 >= step && steps < t.maxStepsPerFrame) {
        t.accumulator -= step;
        ++steps;
    }
    // A frame too long for the step cap drops the rest rather than spiralling.
    if (t.accumulator + 1e-7 >= step || t.accumulator < 0.0) t.accumulator = 0.0;
    return steps;
}

// Components run before the systems, so whatever they change in OnPhysicsStep is in place when the
// systems step.
void World::RunPhysicsStep() {
    time_.inPhysicsStep = true;
    RunPass(1, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
    for (const auto& s : systems_) s->PhysicsStep(time_.fixedDeltaTime);
    time_.inPhysicsStep = false;
}

// Starts the waiting components and then runs the frame pass, so a component gets its OnStart
// before its first OnFrame, and both in the same frame.
void World::RunStartAndFrame() {
    // Components that go live during these OnStarts are queued for the next frame.
    starting_.swap(pendingStart_);
    for (Handle h : starting_) {
        Component* c = Lookup<Component>(h);
        if (!c) continue;
        c->pendingStart_ = false;
        // One switched off before its turn is dropped here with pendingStart_ cleared, so going
        // live later queues it again.
        if (!c->live_ || c->started_) continue;
        // Must precede BecameLive, which would otherwise put the component back in the start queue
        // instead of the pass lists.
        c->started_ = true;
        BecameLive(*c);
        try {
            c->OnStart();
        } catch (...) {
            ReportCallbackError(*c, "OnStart");
        }
    }
    starting_.clear();
    RunPass(0, "OnFrame", [](Component& c) { c.OnFrame(); });
}

void World::RunGui(Gui& gui) {
    RunPass(2, "OnGui", [&gui](Component& c) { c.OnGui(gui); });
}

void World::SendApplicationPause(bool paused) {
    // Rare, so it walks the objects rather than keeping a list of every live component.
    std::vector<Handle> targets;
    // Collects handles first, because the callbacks below may add or remove objects; each target
    // is then looked up and checked again just before its call.
    for (const auto& o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroying_)
            for (const auto& c : o->components_)
                if (c->live_) targets.push_back(c->GetHandle());
    for (Handle h : targets) {
        Component* c = Lookup<Component>(h);
        if (!c || !c->live_) continue;
        try {
            c->OnApplicationPause(paused);
        } catch (...) {
            ReportCallbackError(*c, "OnApplicationPause");
        }
    }
}

// Due times follow scaled time, and a negative delay counts as zero. The sequence number settles
// ties: two calls made at time 10 with a delay of 2 are both due at 12 and run in the order they
// were scheduled.
void World::ScheduleCall(Component& c, NameId method, float seconds) {
    calls_.push_back({time_.time + std::max(0.0f, seconds), callSeq_++, c.GetHandle(), method});
    std::push_heap(calls_.begin(), calls_.end(), [](const auto& a, const auto& b) { return CallEarlier(a, b); });
}

// A negative method selects every call of the component. kNoName is negative too, so a failed
// FindName must be caught by the caller if one method was meant.
void World::CancelCalls(const Component& c, NameId method) {
    const Handle h = c.GetHandle();
    const auto matches = [&](const DelayedCall& d) { return d.target == h && (method < 0 || d.method == method); };
    const auto before = calls_.size();
    std::erase_if(calls_, matches);
    // Erasing from the middle breaks the heap order that RunScheduled pops by, so the heap is
    // rebuilt.
    if (calls_.size() != before)
        std::make_heap(calls_.begin(), calls_.end(), [](const auto& a, const auto& b) { return CallEarlier(a, b); });
    // A call due this frame but not yet made is still pending: an earlier call of the frame may cancel it.
    for (DelayedCall& d : dueCalls_)
        if (matches(d)) d.target = {};
}

bool World::IsCallPending(const Component& c, NameId method) const {
    const Handle h = c.GetHandle();
    const auto matches = [&](const DelayedCall& d) { return d.target == h && (method < 0 || d.method == method); };
    return std::any_of(calls_.begin(), calls_.end(), matches) ||
           std::any_of(dueCalls_.begin(), dueCalls_.end(), matches);
}

// Runs the routine up to its first suspension before returning. The id comes back even if the
// routine has already ended by then; reading it is fine because a finished instance stays in
// routines_ until the sweep in RunScheduled.
RoutineId World::StartRoutine(Component& c, Routine routine, NameId name) {
    if (!routine.Valid()) return {};
    if (!c.owner_->activeInHierarchy_ || c.destroying_) {
        Log::Warning("routine \"" + NameOf(name) + "\" of " + c.TypeName() + " not started: \"" + c.owner_->Name() +
                     "\" is inactive");
        return {};
    }
    auto owned = std::make_unique<RoutineInstance>();
    RoutineInstance& r = *owned;
    r.world = this;
    r.owner = &c;
    r.name = name;
    r.id = RoutineId{nextRoutineId_++};
    r.root = std::move(routine);
    // The promise must know its instance before the first resume, since the routine's body starts
    // running there.
    r.root.GetHandle().promise().instance = &r;
    r.leaf = r.root.GetHandle();
    routines_.push_back(std::move(owned));
    ++c.routineCount_;
    ResumeRoutine(r);
    return r.id;
}

// Marks the routine as ended and settles both counters once, however often it is called. The entry
// stays in routines_, so callers may loop over that list while finishing routines.
void World::FinishRoutine(RoutineInstance& r) {
    if (r.stopped) return;
    r.stopped = true;
    --r.owner->routineCount_;
    ++stoppedRoutines_;
    // A routine stopped from inside itself is still on the stack; ResumeRoutine frees it on return.
    if (!r.running) r.root.Reset();
}

// A negative name stops all routines of the component; destruction and deactivation use that.
void World::StopRoutines(const Component& c, NameId name) {
    if (c.routineCount_ == 0) return;
    for (auto& r : routines_)
        if (r->owner == &c && !r->stopped && (name < 0 || r->name == name)) FinishRoutine(*r);
}

void World::StopRoutine(const Component& c, RoutineId id) {
    for (auto& r : routines_)
        if (r->owner == &c && r->id == id && !r->stopped) FinishRoutine(*r);
}

// Matches the name exactly: unlike in StopRoutines, a negative name here finds unnamed routines
// rather than all of them.
bool World::IsRoutineRunning(const Component& c, NameId name) const {
    if (c.routineCount_ == 0) return false;
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const auto& r) { return r->owner == &c && !r->stopped && r->name == name; });
}

// Ended routines stay listed until the sweep, so they are subtracted: five entries with two
// stopped count as three.
std::size_t World::RunningRoutineCount() const { return routines_.size() - stoppedRoutines_; }

bool World::RoutineReady(const RoutineInstance& r) const {
    // No wait ends in the frame that began it: one begun in frame 7 is first considered in frame
    // 8, even with a time of zero.
    if (time_.frameCount <= r.wait.fromFrame) return false;
    switch (r.wait.kind) {
        case WaitKind::ScaledTime: return time_.time + kTimeEpsilon >= r.wait.resumeAt;
        case WaitKind::UnscaledTime: return time_.unscaledTime + kTimeEpsilon >= r.wait.resumeAt;
        case WaitKind::Until: return r.wait.until();
        case WaitKind::NextFrame:
        case WaitKind::None: return true;
    }
    return true;
}

// Continues the routine at its leaf, the innermost coroutine, and deals with the outcome: stopped
// during the run, suspended again, or finished with or without an error.
void World::ResumeRoutine(RoutineInstance& r) {
    r.running = true;
    // The old wait is cleared first, because the resumed code may store a new one in the same
    // place.
    if (r.wait.kind == WaitKind::Until) r.wait.until = nullptr;
    r.wait.kind = WaitKind::None;
    r.leaf.resume();
    // Cleared before FinishRoutine below, which frees the coroutine frame just when the routine is
    // not running.
    r.running = false;
    if (r.stopped) {
        r.root.Reset();
        return;
    }
    auto h = r.root.GetHandle();
    if (!h.done()) return;
    if (auto error = h.promise().error) {
        const std::string callback = "routine " + (r.name >= 0 ? NameOf(r.name) : std::string("(unnamed)"));
        try {
            std::rethrow_exception(error);
        } catch (...) {
            ReportCallbackError(*r.owner, callback.c_str());
        }
    }
    FinishRoutine(r);
}

// Runs due calls, then ready routines, then drops the ended ones. Due calls are first taken off
// the heap as a group, which keeps the heap free for calls scheduled meanwhile.
void World::RunScheduled() {
    // Delayed calls that are due, in due order; calls scheduled while these run wait for the next frame.
    dueCalls_.clear();
    while (!calls_.empty() && calls_.front().due <= time_.time + kTimeEpsilon) {
        std::pop_heap(calls_.begin(), calls_.end(), [](const auto& a, const auto& b) { return CallEarlier(a, b); });
        dueCalls_.push_back(calls_.back());
        calls_.pop_back();
    }
    for (std::size_t i = 0; i < dueCalls_.size(); ++i) {
        // Emptied before the call, so the method no longer counts as pending while it runs and may
        // schedule itself again.
        const DelayedCall call = std::exchange(dueCalls_[i], {});
        Component* c = Lookup<Component>(call.target);
        if (!c) continue;
        const TypeInfo::MethodEntry* m = c->type_->FindMethod(call.method);
        if (!m) continue;
        try {
            m->call(*c);
        } catch (...) {
            ReportCallbackError(*c, NameOf(call.method).c_str());
        }
    }
    dueCalls_.clear();

    // Fixed before the loop: routines started by a resumed one have already run to their first
    // suspension and wait for the next frame.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineInstance& r = *routines_[i];
        if (r.stopped || r.running) continue;
        bool ready = false;
        try {
            // The condition of an Until wait is caller's code and may throw; that ends the
            // routine, so it is not tried again each frame.
            ready = RoutineReady(r);
        } catch (...) {
            ReportCallbackError(*r.owner, ("routine " + NameOf(r.name) + " wait").c_str());
            FinishRoutine(r);
            continue;
        }
        if (ready) ResumeRoutine(r);
    }
    if (stoppedRoutines_ > 0) {
        std::erase_if(routines_, [](const auto& r) { return r->stopped; });
        stoppedRoutines_ = 0;
    }
}

// A negative destroyAt_ means not queued, so each target has one entry at most. At time 10, a
// delay of 5 sets 15; a further request with delay 1 brings it down to 11, and one with delay 8
// leaves it there.
template <class T>
void World::QueueDestroy(T& target, bool isObject, float delay) {
    const double due = time_.time + std::max(0.0f, delay);
    if (target.destroyAt_ >= 0.0) {
        // Already queued: a later request never postpones an earlier one.
        target.destroyAt_ = std::min(target.destroyAt_, due);
        return;
    }
    target.destroyAt_ = due;
    destroyQueue_.push_back({target.GetHandle(), isObject});
}

// True when the object or any ancestor is due, since destroying an ancestor takes the whole tree
// with it.
bool World::DestroyDue(const SceneObject& object) const {
    if (destroyQueue_.empty()) return false;
    for (const Transform* t = &object.transform_; t; t = t->Parent())
        if (DestroyDue(t->Owner().destroyAt_)) return true;
    return false;
}

void World::Destroy(SceneObject& object, float delay) { QueueDestroy(object, true, delay); }

void World::Destroy(Component& component, float delay) { QueueDestroy(component, false, delay); }

// Carries out the requests that are due and keeps the rest. The queue is swapped out first because
// OnDestroy may queue more while it is walked. Entries whose target no longer exists are dropped.
void World::RunDestruction() {
    if (!destroyQueue_.empty()) {
        std::vector<PendingDestroy>& queue = destroyingNow_;
        std::vector<PendingDestroy>& later = destroyLater_;
        queue.swap(destroyQueue_);
        const double now = time_.time + kTimeEpsilon;
        for (const PendingDestroy& p : queue) {
            if (p.isObject) {
                auto* o = Lookup<SceneObject>(p.target);
                if (!o) continue;
                if (o->destroyAt_ <= now) DestroyNow(*o);
                else later.push_back(p);
            } else {
                auto* c = Lookup<Component>(p.target);
                if (!c) continue;
                if (c->destroyAt_ <= now) DestroyNow(*c);
                else later.push_back(p);
            }
        }
        // Requests made by OnDestroy callbacks above wait for the next frame's end.
        destroyQueue_.insert(destroyQueue_.begin(), later.begin(), later.end());
        queue.clear();
        later.clear();
    }
    // Closing gaps costs a walk over all objects, so it waits until more than 64 slots are empty
    // and they are over half the list. With 100 empty slots of 180 it runs and leaves 80; with 60
    // of 70 it does not.
    if (deadObjectSlots_ > 64 && deadObjectSlots_ * 2 > objects_.size()) {
        std::erase_if(objects_, [](const auto& o) { return !o; });
        // ReleaseObject finds an object by slot_, so the numbers must follow the move.
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
        deadObjectSlots_ = 0;
    }
}

// Destroys one component at once. The flag set first makes repeated calls harmless and takes the
// component out of the find indexes before any callback. OnDisable comes before OnDestroy, and
// OnDestroy is skipped if OnCreate was never reached.
void World::DestroyNow(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    SyncFound(c);
    if (c.routineCount_ > 0) StopRoutines(c, -1);
    SyncLive(c);
    if (c.created_) {
        try {
            c.OnDestroy();
        } catch (...) {
            ReportCallbackError(c, "OnDestroy");
        }
    }
    UnlistAll(c);
    auto& list = c.owner_->components_;
    // Searched for after the callbacks, which may have changed the owner's component list.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

// Destroys a tree in phases, each finished for the whole tree before the next: mark, disable,
// OnDestroy, detach, release. During any OnDestroy every object of the tree therefore still
// exists, but searches no longer return it.
void World::DestroyNow(SceneObject& object) {
    if (object.destroying_) return;
    ScratchLists<SceneObject*>::Lease treeList(treeLists_);
    std::vector<SceneObject*>& tree = *treeList;
    CollectTree(object, tree);
    for (SceneObject* o : tree) {
        o->destroying_ = true;
        // Marks the components as well, so a callback that destroys one of them has no effect and
        // cannot free it during the walk.
        for (auto& c : o->components_) c->destroying_ = true;
        SyncFound(*o);
    }
    for (SceneObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.routineCount_ > 0) StopRoutines(c, -1);
            SyncLive(c);
        }
    for (SceneObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.created_) continue;
            try {
                c.OnDestroy();
            } catch (...) {
                ReportCallbackError(c, "OnDestroy");
            }
        }
    if (Transform* parent = object.transform_.parent_) {
        std::erase(parent->children_, &object.transform_);
        object.transform_.parent_ = nullptr;
    }
    for (SceneObject* o : tree)
        for (auto& c : o->components_) UnlistAll(*c);
    // Children first, so no object outlives the parent that lists it.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) ReleaseObject(**it);
}

// Frees the object but leaves its slot empty, so the slots of the others stay right. The checks
// make sure the slot really holds this object.
void World::ReleaseObject(SceneObject& object) {
    if (!object.inWorld_ || object.slot_ >= objects_.size() || objects_[object.slot_].get() != &object) return;
    objects_[object.slot_].reset();
    ++deadObjectSlots_;
    --objectCount_;
}

// Marks the root, because UnloadScene looks at roots and keeps or destroys whole trees.
void World::MarkPersistent(SceneObject& object) {
    SceneObject& root = object.transform_.Root().Owner();
    root.persistent_ = true;
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_)
        if (o && !o->destroying_ && !o->transform_.parent_) roots.push_back(o.get());
    return roots;
}

// Walks the list Roots returned, a copy, as DestroyNow empties slots in objects_.
void World::UnloadScene() {
    for (SceneObject* root : Roots())
        if (!root->persistent_) DestroyNow(*root);
}

// Finds an active object by name or path. For "/Room/Door/Handle", a root named Room is looked up
// and "Door/Handle" is searched below it. If that Room has no such active child, the search goes
// on with the next object of that name.
SceneObject* World::Find(std::string_view path) const {
    const bool fromRoot = !path.empty() && path.front() == '/';
    if (fromRoot) path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& o : objects_)
            if (o && o->activeInHierarchy_ && !o->destroying_ && o->Name() == path &&
                (!fromRoot || !o->transform_.parent_))
                return o.get();
        return nullptr;
    }
    // A path names a chain of children; its first name is looked for among the roots when the path
    // starts with '/', and among all objects otherwise.
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest = path.substr(slash + 1);
    for (const auto& o : objects_) {
        if (!o || !o->activeInHierarchy_ || o->destroying_ || o->Name() != head) continue;
        if (fromRoot && o->transform_.parent_) continue;
        if (Transform* t = o->transform_.Find(rest); t && t->Owner().activeInHierarchy_) return &t->Owner();
    }
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    auto it = tagIndex_.find(tag);
    return it == tagIndex_.end() ? nullptr : it->second.First();
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    if (auto it = tagIndex_.find(tag); it != tagIndex_.end())
        it->second.ForEach([&](SceneObject* o) { out.push_back(o); });
    return out;
}

// Numbers are shared by all worlds of the process, while each world has its own cache indexed by
// them. Relaxed order is enough, as nothing but the uniqueness of the number matters.
std::size_t World::NewSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void World::KeepSystem(std::size_t slot, void* system) const {
    if (!keepSystems_) return;
    // Grows on demand: keeping slot 5 in a cache of 2 makes it 6 entries long.
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1);
    systemCache_[slot] = {system, true};
}

// Object order first, then the component's own order. Removal from an index uses the same key, so
// neither number may change while the component is listed.
FindKey World::KeyOf(const Component& c) { return {c.owner_->order_, c.order_}; }

// Remembers, per concrete component type, which type indexes it belongs to. `checked` counts the
// indexes already tested, so a new index costs one Matches call per concrete type, not one per
// component.
World::TypeMembership& World::MembershipOf(const Component& c) const {
    TypeMembership& m = memberships_[std::type_index(typeid(c))];
    for (; m.checked < typeIndexes_.size(); ++m.checked)
        if (typeIndexes_[m.checked]->Matches(c)) m.in.push_back(typeIndexes_[m.checked].get());
    return m;
}

World::TypeIndex& World::NewTypeIndex(TypeIndex made) const {
    typeIndexes_.push_back(std::make_unique<TypeIndex>(std::move(made)));
    TypeIndex* index = typeIndexes_.back().get();
    for (const auto& o : objects_) {
        if (!o || !o->found_) continue;
        for (const auto& c : o->components_) {
            if (!c->found_) continue;
            const TypeMembership& m = MembershipOf(*c);
            // MembershipOf tests indexes in the order they were made, so a match with the new one
            // is the last entry.
            if (!m.in.empty() && m.in.back() == index) index->found.Add(KeyOf(*c), c.get());
        }
    }
    return *index;
}

// The first request for a type scans the world; later ones cost a hash lookup. The list returned
// is the index itself, which SyncFound goes on updating, so its contents change as components come
// and go.
const FindList<Component>& World::ComponentsOfType(std::type_index type, bool (*matches)(const Component&)) const {
    if (auto it = typeIndexByType_.find(type); it != typeIndexByType_.end()) return it->second->found;
    TypeIndex& index = NewTypeIndex(TypeIndex{matches, nullptr, {}});
    typeIndexByType_.emplace(type, &index);
    return index.found;
}

const FindList<Component>* World::ComponentsOfTypeName(std::string_view typeName) const {
    // Only a registered name has an entry; looking one up makes nothing, so asking for names of
    // controllers that are not built yet costs a hash lookup and leaves no index behind.
    const TypeInfo* info = TypeRegistry::Global().Find(typeName);
    if (!info || !info->registered) return nullptr;
    if (auto it = typeIndexByName_.find(info); it != typeIndexByName_.end()) return &it->second->found;
    TypeIndex& index = NewTypeIndex(TypeIndex{nullptr, info, {}});
    typeIndexByName_.emplace(info, &index);
    return &index.found;
}

// Copies the pointers out of the index, so the caller can change the world while walking the
// result.
std::vector<Component*> World::FindObjectsOfTypeName(std::string_view typeName) const {
    std::vector<Component*> out;
    ForEachObjectOfTypeName(typeName, [&](Component* c) { out.push_back(c); });
    return out;
}

Component* World::FindObjectOfTypeName(std::string_view typeName) const {
    const FindList<Component>* found = ComponentsOfTypeName(typeName);
    return found ? found->First() : nullptr;
}

// Puts an object in the tag index, or takes it out, when it starts or stops being findable, then
// does the same for its components. found_ is stored first because the component version reads it
// from the owner.
void World::SyncFound(SceneObject& o) {
    const bool want = o.inWorld_ && o.activeInHierarchy_ && !o.destroying_;
    if (want == o.found_) return;
    o.found_ = want;
    const FindKey key{o.order_, 0};
    if (want) {
        auto it = tagIndex_.find(o.tag_);
        if (it == tagIndex_.end()) it = tagIndex_.emplace(o.tag_, FindList<SceneObject>{}).first;
        it->second.Add(key, &o);
    } else if (auto it = tagIndex_.find(o.tag_); it != tagIndex_.end()) {
        it->second.Remove(key);
    }
    for (const auto& c : o.components_) SyncFound(*c);
}

void World::SyncFound(Component& c) {
    const bool want = c.owner_->found_ && !c.destroying_;
    if (want == c.found_) return;
    c.found_ = want;
    // With no type index made yet there is nothing to keep; the first one made scans once.
    if (typeIndexes_.empty()) return;
    const FindKey key = KeyOf(c);
    for (TypeIndex* index : MembershipOf(c).in) {
        if (want) index->found.Add(key, &c);
        else index->found.Remove(key);
    }
}

// An object outside the index just takes the new tag, and SyncFound files it under that later. A
// listed one must be removed while tag_ still holds the old tag, since that is how its list is
// found.
void World::Retag(SceneObject& o, std::string tag) {
    if (!o.found_) {
        o.tag_ = std::move(tag);
        return;
    }
    o.found_ = false;
    if (auto it = tagIndex_.find(o.tag_); it != tagIndex_.end()) it->second.Remove({o.order_, 0});
    o.tag_ = std::move(tag);
    auto it = tagIndex_.find(o.tag_);
    if (it == tagIndex_.end()) it = tagIndex_.emplace(o.tag_, FindList<SceneObject>{}).first;
    it->second.Add({o.order_, 0}, &o);
    o.found_ = true;
}

// Just records the name, and a later request replaces an earlier one. A bad request is logged and
// leaves an earlier one standing.
void World::RequestSceneLoad(std::string name) {
    if (name.empty()) {
        Log::Error("a scene load was requested with no scene name");
        return;
    }
    requestedScene_ = std::move(name);
}

void World::RequestSceneLoad(int buildIndex) {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildList_.size()) {
        Log::Error("no scene at build index " + std::to_string(buildIndex) + " (the build list has " +
                   std::to_string(buildList_.size()) + ")");
        return;
    }
    requestedScene_ = buildList_[static_cast<std::size_t>(buildIndex)];
}

DataAsset* World::FindAsset(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second.get();
}

// A name taken already is given to the new asset: the old one goes (its Refs read empty). Keeping
// both would leave the order list pointing at whichever the map refused to hold.
DataAsset& World::AddAsset(std::string name, std::unique_ptr<DataAsset> asset, const TypeInfo& type) {
    RemoveAsset(name);
    DataAsset& ref = *asset;
    asset->type_ = &type;
    asset->SetName(name);
    // Both the name and the raw pointer are taken here, before the next line moves them into the
    // map.
    assetOrder_.emplace_back(name, asset.get());
    assets_.emplace(std::move(name), std::move(asset));
    return ref;
}

void World::RemoveAsset(std::string_view name) {
    auto it = assets_.find(name);
    if (it == assets_.end()) return;
    // The order list holds raw pointers, so its entry goes before the map frees the asset.
    std::erase_if(assetOrder_, [&](const auto& entry) { return entry.second == it->second.get(); });
    assets_.erase(it);
}

// These act on the world the target belongs to, not on World::Current(), so they stay correct when
// several worlds exist.
void Destroy(SceneObject& object, float delay) { object.GetWorld().Destroy(object, delay); }
void Destroy(Component& component, float delay) { component.GetWorld().Destroy(component, delay); }
void DontDestroyOnLoad(SceneObject& object) { object.GetWorld().MarkPersistent(object); }

}  // namespace gloam
