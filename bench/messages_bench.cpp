// Sending a message by name, next to its floor in the same run: the same receiver body called
// through one virtual call. Both sides do the same work, `health -= damage` in a function the
// compiler may not inline; a send should cost at most 3x the virtual call.
#include <benchmark/benchmark.h>

#include "engine/core/messages.h"
#include "engine/core/world.h"

namespace {

using namespace gloam;

class Hittable {
public:
    virtual ~Hittable() = default;
    virtual void GotHit(float damage) = 0;
};

class Target : public Component, public Hittable {
public:
    [[gnu::noinline]] void GotHit(float damage) override { health -= damage; }
    void Describe(Schema& s) override { s.Message("GotHit", &Target::GotHit); }
    float health = 100.0f;
};

// Components beside the receiver that answer other messages or none, as on a real creature.
class Bystander : public Component {
public:
    void Fall() { ++falls; }
    void Describe(Schema& s) override { s.Message("Fall", &Bystander::Fall); }
    int falls = 0;
};
class Quiet : public Component {};

// The object a send reaches: the receiver alone (range 0 == 0) or after two other components.
Target& MakeTarget(World& world, bool crowded) {
    SceneObject& o = world.CreateObject("target");
    if (crowded) {
        o.AddComponent<Bystander>();
        o.AddComponent<Quiet>();
    }
    return o.AddComponent<Target>();
}

// By text: the name is hashed and looked up on each call.
void BM_SendMessageByText(benchmark::State& state) {
    World world;
    Target& t = MakeTarget(world, state.range(0) != 0);
    SceneObject& target = t.Owner();
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(target, "GotHit", 1.0f));
    benchmark::DoNotOptimize(t.health);
}
BENCHMARK(BM_SendMessageByText)->Arg(0)->Arg(1);

// By a name interned once at the call site: each call looks its id up in the receivers' tables.
void BM_SendMessageByName(benchmark::State& state) {
    World world;
    Target& t = MakeTarget(world, state.range(0) != 0);
    SceneObject& target = t.Owner();
    static const MessageName kGotHit("GotHit");
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(target, kGotHit, 1.0f));
    benchmark::DoNotOptimize(t.health);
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
}
BENCHMARK(BM_SendMessageFloorVirtualCall);

}  // namespace
