// Sending a message by name, next to its floor in the same run: the same receiver body called
// through one virtual call. Both sides of each pair do the same work, `health -= damage` and a hit
// count in a function the compiler may not inline, and each checks after its loop that it made
// exactly the calls it should (the send's returned counts and the receivers' hits). A send should
// cost at most 3x the virtual call. Broadcasts and upward sends also report the heap allocations
// each one makes once warm, which should be none.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/counting_allocator.h"
#include "engine/core/messages.h"
#include "engine/core/world.h"

namespace {

std::size_t AllocationsSoFar() { return gloam::bench::Allocations(); }

using namespace gloam;

class Hittable {
public:
    virtual ~Hittable() = default;
    virtual void GotHit(float damage) = 0;
};

class Target : public Component, public Hittable {
public:
    [[gnu::noinline]] void GotHit(float damage) override {
        health -= damage;
        ++hits;
    }
    void Describe(Schema& s) override { s.Message("GotHit", &Target::GotHit); }
    float health = 100.0f;
    std::int64_t hits = 0;
};

// Components beside the receiver that answer other messages or none, as on a real creature.
class Bystander : public Component {
public:
    void Fall() { ++falls; }
    void Describe(Schema& s) override { s.Message("Fall", &Bystander::Fall); }
    int falls = 0;
};
class Quiet : public Component {};

// A receiver on `o`, alone or after two other components.
Target& AddTarget(SceneObject& o, bool crowded) {
    if (crowded) {
        o.AddComponent<Bystander>();
        o.AddComponent<Quiet>();
    }
    return o.AddComponent<Target>();
}

// The object a send reaches: the receiver alone (range 0 == 0) or after two other components.
Target& MakeTarget(World& world, bool crowded) { return AddTarget(world.CreateObject("target"), crowded); }

std::int64_t Hits(const std::vector<Target*>& targets) {
    std::int64_t hits = 0;
    for (const Target* t : targets) hits += t->hits;
    return hits;
}

// Fails the benchmark unless the receivers were called `expected` times in all, and, for a send,
// unless the sends counted as many calls.
void CheckCalls(benchmark::State& state, const std::vector<Target*>& targets, std::int64_t expected,
                std::int64_t counted) {
    if (Hits(targets) != expected || counted != expected) state.SkipWithError("not every receiver was called once a send");
}

void CheckCalls(benchmark::State& state, const std::vector<Target*>& targets, std::int64_t expected) {
    CheckCalls(state, targets, expected, expected);
}

// Heap allocations per iteration over the loop that began when `before` was read.
void CountAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs/send"] =
        static_cast<double>(AllocationsSoFar() - before) / static_cast<double>(state.iterations());
}

const MessageName& GotHitName() {
    static const MessageName kGotHit("GotHit");
    return kGotHit;
}

// By text: the name is hashed and looked up on each call.
void BM_SendMessageByText(benchmark::State& state) {
    World world;
    Target& t = MakeTarget(world, state.range(0) != 0);
    SceneObject& target = t.Owner();
    std::int64_t calls = 0;
    for (auto _ : state) calls += SendMessage(target, "GotHit", 1.0f);
    benchmark::DoNotOptimize(t.health);
    CheckCalls(state, {&t}, state.iterations(), calls);
}
BENCHMARK(BM_SendMessageByText)->Arg(0)->Arg(1);

// By a name interned once at the call site: each call looks its id up in the receivers' tables.
void BM_SendMessageByName(benchmark::State& state) {
    World world;
    Target& t = MakeTarget(world, state.range(0) != 0);
    SceneObject& target = t.Owner();
    const MessageName& name = GotHitName();
    std::int64_t calls = 0;
    for (auto _ : state) calls += SendMessage(target, name, 1.0f);
    benchmark::DoNotOptimize(t.health);
    CheckCalls(state, {&t}, state.iterations(), calls);
}
BENCHMARK(BM_SendMessageByName)->Arg(0)->Arg(1);

// The floor: the same receiver called through its interface, the pointer hidden from the compiler.
void BM_SendMessageFloorVirtualCall(benchmark::State& state) {
    World world;
    Target& t = MakeTarget(world, false);
    Hittable* volatile receiver = &t;
    for (auto _ : state) {
        receiver->GotHit(1.0f);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(t.health);
    CheckCalls(state, {&t}, state.iterations());
}
BENCHMARK(BM_SendMessageFloorVirtualCall);

// A small creature's hierarchy: a root with three limbs of two parts each, ten objects, a receiver
// on each, crowded by other components on some. A broadcast from the root reaches them in the order
// of `targets`.
struct Creature {
    explicit Creature(World& world) {
        SceneObject& root = world.CreateObject("creature");
        targets.push_back(&AddTarget(root, true));
        for (int limb = 0; limb < 3; ++limb) {
            SceneObject& l = world.CreateObject("limb", &root.GetTransform());
            targets.push_back(&AddTarget(l, false));
            for (int part = 0; part < 2; ++part)
                targets.push_back(&AddTarget(world.CreateObject("part", &l.GetTransform()), part == 0));
        }
    }
    SceneObject& From() const { return targets.front()->Owner(); }
    std::vector<Target*> targets;
};

// A chain of eight objects, each the child of the one before, a receiver on each, crowded on every
// other one. An upward send from the last reaches them in the order of `targets`.
struct Chain {
    explicit Chain(World& world) {
        Transform* parent = nullptr;
        for (int k = 0; k < 8; ++k) {
            SceneObject& o = world.CreateObject("link", parent);
            targets.insert(targets.begin(), &AddTarget(o, k % 2 == 0));
            parent = &o.GetTransform();
        }
    }
    SceneObject& From() const { return targets.front()->Owner(); }
    std::vector<Target*> targets;
};

using NamedSend = int (*)(SceneObject&, const MessageName&, const MessagePayload&, Require);

// Sends over the shape from its first object; the first send, before the loop, grows the engine's
// list of targets to what the shape needs.
template <class Shape>
void SendOver(benchmark::State& state, NamedSend send) {
    World world;
    Shape shape(world);
    const MessageName& name = GotHitName();
    std::int64_t calls = send(shape.From(), name, 1.0f, Require::None);
    const std::size_t before = AllocationsSoFar();
    for (auto _ : state) calls += send(shape.From(), name, 1.0f, Require::None);
    CountAllocations(state, before);
    const auto sends = static_cast<std::int64_t>(state.iterations()) + 1;
    CheckCalls(state, shape.targets, sends * static_cast<std::int64_t>(shape.targets.size()), calls);
}

// The floor: each receiver of the shape called through its interface, in the send's order, from a
// list made once.
template <class Shape>
void FloorOver(benchmark::State& state) {
    World world;
    Shape shape(world);
    std::vector<Hittable*> receivers(shape.targets.begin(), shape.targets.end());
    Hittable* const* volatile list = receivers.data();
    for (auto _ : state) {
        Hittable* const* r = list;
        for (std::size_t k = 0; k < receivers.size(); ++k) r[k]->GotHit(1.0f);
        benchmark::ClobberMemory();
    }
    const auto sends = static_cast<std::int64_t>(state.iterations());
    CheckCalls(state, shape.targets, sends * static_cast<std::int64_t>(shape.targets.size()));
}

void BM_BroadcastMessage(benchmark::State& state) { SendOver<Creature>(state, BroadcastMessage); }
BENCHMARK(BM_BroadcastMessage);
void BM_BroadcastMessageFloorVirtualCalls(benchmark::State& state) { FloorOver<Creature>(state); }
BENCHMARK(BM_BroadcastMessageFloorVirtualCalls);

void BM_SendMessageUpwards(benchmark::State& state) { SendOver<Chain>(state, SendMessageUpwards); }
BENCHMARK(BM_SendMessageUpwards);
void BM_SendMessageUpwardsFloorVirtualCalls(benchmark::State& state) { FloorOver<Chain>(state); }
BENCHMARK(BM_SendMessageUpwardsFloorVirtualCalls);

}  // namespace
