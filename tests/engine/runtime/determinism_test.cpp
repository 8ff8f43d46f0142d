// A long run is a function of its seed and its input: the same seed gives the same final state,
// through random moves, routines with random waits, copies and destruction.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/content.h"
#include "engine/assets/dump.h"
#include "engine/core/random.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;

// Runs five self-moving objects for 400 frames of 0.02 s in a fresh Runtime and compares the
// dumped worlds. Moves, pauses, copies and removals draw their numbers from Random, so one draw
// more, or two draws in another order, shifts what later draws return and shows in the dump.
class Wanderer : public Component {
public:
    float speed = 1.0f;
    std::int32_t steps = 0;
    std::int32_t spawned = 0;

    void Describe(Schema& s) override {
        s.Field("speed", speed);
        s.Field("steps", steps);
        s.Field("spawned", spawned);
        s.Routine("Pause", &Wanderer::Pause);
    }
    void OnStart() override { StartRoutine("Pause"); }
    void OnFrame() override {
        GetTransform().Translate(Random::InsideUnitSphere() * speed * Time::DeltaTime());
        ++steps;
        // The draw stands before the test of spawned, so it is made each frame even after the
        // third copy; swapped, && would skip it then and change the sequence for whatever draws
        // next.
        if (Random::Index(40) == 0 && spawned < 3) {
            ++spawned;
            Instantiate(Owner(), GetTransform().Position() + Random::OnUnitSphere(), Euler({0, Random::Range(0.0f, 360.0f), 0}));
        }
        if (Random::Index(300) == 0) Destroy(Owner(), Random::Range(0.0f, 0.5f));
    }
    Routine Pause() {
        for (;;) {
            co_await Seconds(Random::Range(0.1f, 0.6f));
            speed = Random::Range(0.5f, 2.0f);
        }
    }
};

Json RunWithSeed(std::uint64_t seed) {
    RuntimeOptions options;
    options.contentDir = std::filesystem::path(::testing::TempDir()) / "gloam-determinism-content";
    std::filesystem::create_directories(options.contentDir);
    options.seed = seed;
    Runtime runtime(options);
    for (int i = 0; i < 5; ++i) runtime.GetWorld().CreateObject("Rat").AddComponent<Wanderer>();
    runtime.RunFrames(400, 0.02f);
    return DumpWorld(runtime.GetWorld());
}

TEST(Determinism, TheSameSeedGivesTheSameFinalState) {
    const Json first = RunWithSeed(11);
    EXPECT_EQ(first, RunWithSeed(11));
    // Only the objects are compared here, so a difference elsewhere in the dump cannot pass for a
    // different run.
    EXPECT_NE(first["objects"], RunWithSeed(12)["objects"]);
    EXPECT_GT(first["objects"].size(), 0u) << "the run keeps some objects to compare";
}

}  // namespace
