// Finding a world's systems by type: the first of that type, found again after more are added.

#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

class Probe : public EngineSystem {};
class SharperProbe : public Probe {};
class Unrelated : public EngineSystem {};

TEST(WorldSystems, EachTypeFindsTheFirstSystemOfItAndSeesSystemsAddedLater) {
    Runtime runtime(test::EmptyContent());
    World& world = runtime.GetWorld();
    EXPECT_EQ(world.GetSystem<Probe>(), nullptr);
    EXPECT_EQ(world.GetSystem<Probe>(), nullptr) << "asked twice, still none";

    SharperProbe& sharper = world.AddSystem<SharperProbe>();
    EXPECT_EQ(world.GetSystem<Probe>(), &sharper) << "a system added after a miss is found";
    EXPECT_EQ(world.GetSystem<SharperProbe>(), &sharper);
    world.AddSystem<Probe>();
    EXPECT_EQ(world.GetSystem<Probe>(), &sharper) << "the first of the type, not the last added";
    EXPECT_EQ(world.GetSystem<Unrelated>(), nullptr);

    // Another world keeps its own answers for the same types.
    Runtime other(test::EmptyContent());
    EXPECT_EQ(other.GetWorld().GetSystem<Probe>(), nullptr);
    EXPECT_EQ(world.GetSystem<Probe>(), &sharper);
}

}  // namespace
