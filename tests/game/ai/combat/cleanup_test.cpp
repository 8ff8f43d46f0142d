// What removes the remains of a fight: a ragdoll after its death clip (or at once without one) plus
// its lifetime, and a decal after its own.

#include "engine/animation/clip_player.h"
#include "game/ai/combat/decals_auto_destruct.h"
#include "game/ai/combat/destroy_ragdoll.h"
#include "tests/game/ai/combat/combat_test_support.h"

namespace combat_test {
namespace {

class CleanupTest : public CombatTest {
protected:
    CleanupTest() { StartArena(); }
};

TEST_F(CleanupTest, ARagdollGoesItsLifetimeAfterItsDeathClipEndsOrAfterItAppears) {
    const struct {
        const char* name;
        bool clipPlayer;
        float clipLength;  ///< 0: a clip player with nothing playing
        int frames;
    } cases[] = {
        // Counted from the first frame, 0.02 s in; the clip ends in frame 20 and is seen in frame 21.
        {"without a clip player", false, 0.0f, 26},
        {"with a clip player and nothing playing", true, 0.0f, 26},
        {"with a death clip of 0.4 s", true, 0.4f, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gloam::SceneObject& ragdoll = Make("Ragdoll");
        if (c.clipPlayer) {
            auto& clips = ragdoll.AddComponent<gloam::ClipPlayer>();
            clips.playAutomatically = false;
            if (c.clipLength > 0.0f) {
                gloam::ClipSlot death;
                death.name = "DeathAnimation";
                death.length = c.clipLength;
                clips.clips.push_back(death);
                clips.Play("DeathAnimation");
            }
        }
        ragdoll.AddComponent<DestroyRagdoll>().lifeTime = 0.5f;
        EXPECT_EQ(FramesUntilGone("Ragdoll", 100), c.frames);
    }
}

TEST_F(CleanupTest, ADecalGoesAfterItsDestructionTime) {
    Make("decal").AddComponent<DecalsAutoDestruct>().destructionTime = 0.3f;
    EXPECT_EQ(FramesUntilGone("decal", 100), 16);  // from its first frame, 0.02 s in
}

}  // namespace
}  // namespace combat_test
