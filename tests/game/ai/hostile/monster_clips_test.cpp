// The monster's clips move its body about its standing height: the body's rest position is the
// middle of the capsule, a metre up, and a clip's position keys are where the body goes, not how far.
// A clip keyed about the origin would sink the monster into the floor to its waist.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/animation/clip_player.h"
#include "engine/core/world.h"
#include "tests/game/scripted_scene.h"

namespace monster_clips_test {
namespace {

class MonsterClips : public scripted_scene::ScriptedScene {
protected:
    MonsterClips() : ScriptedScene("monster-clips") {}
};

TEST_F(MonsterClips, EveryClipKeepsTheBodyAboveTheFloor) {
    Play("MonsterArena", "");
    RunTo(0.1);
    gloam::ClipPlayer& clips = *Object("Brute/Model").GetComponent<gloam::ClipPlayer>();
    const gloam::Transform& body = Object("Brute/Model/Body").GetTransform();
    const struct {
        const char* clip;
        float lowest;  ///< metres, the body's centre above the monster's feet
    } cases[] = {
        {"Monster_Idle", 0.9f},   {"Monster_Walk", 0.9f},       {"Monster_Run", 0.9f},
        {"Monster_Jump", 0.7f},   {"Monster_Attack", 0.9f},     {"Monster_Hit", 0.9f},
        {"Monster_Spit", 0.9f},   {"Monster_Reload", 0.8f},     {"Monster_Retreat", 0.8f},
        {"Monster_RetreatArrival", 0.75f}, {"Monster_WoundedIdle", 0.8f},
        {"Monster_Death", 0.35f},  // it ends lying on the floor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        ASSERT_TRUE(clips.Play(c.clip));
        const float length = clips.State(c.clip)->length;
        float lowestSeen = std::numeric_limits<float>::infinity();
        for (float t = 0.0f; t < length; t += 0.05f) {
            clips.Advance(0.05f);
            lowestSeen = std::min(lowestSeen, body.LocalPosition().y);
        }
        EXPECT_GE(lowestSeen, c.lowest);
    }
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace monster_clips_test
