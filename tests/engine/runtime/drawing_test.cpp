// Frames run with drawing off leave the renderer out and nothing else: a long scripted run that
// pictures a few frames draws only those.

#include "engine/render/particle_system.h"
#include "tests/engine/render/render_test_support.h"

namespace render_test {
namespace {

TEST_F(RenderTest, FramesWithDrawingOffAreNotDrawnAndTheWorldRunsOnTheSame) {
    auto& smoke = world.CreateObject("Smoke").AddComponent<gloam::ParticleSystem>();
    smoke.emissionRate = 100.0f;
    runtime.SetDrawing(false);
    runtime.RunFrames(5, 0.02f);
    EXPECT_EQ(renderer->FramesDrawn(), 0u);
    EXPECT_EQ(world.Clock().frameCount, 5);
    // The particles are simulated outside the renderer.
    EXPECT_NEAR(smoke.Time(), 0.1f, 1e-4f);
    EXPECT_GT(smoke.ParticleCount(), 0);
    runtime.SetDrawing(true);
    runtime.Frame(0.02f);
    EXPECT_EQ(renderer->FramesDrawn(), 1u);
}

}  // namespace
}  // namespace render_test
