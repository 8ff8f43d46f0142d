// The sewer level's map as the game loads it: the navigation mesh keeps the monster in its cistern
// while the rest of the level stays walkable, the cistern's blocker stops the monster but not the
// player, the water channel is shallow enough to step out of, and the cistern's pillars hide the
// player from the monster's sight.

#include <gtest/gtest.h>

#include "engine/navigation/navigation.h"
#include "engine/physics/character_controller.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "tests/game/scripted_scene.h"

namespace sewers_map_test {
namespace {

using gloam::NavPath;
using gloam::NavPathStatus;
using gloam::Vec3;

class SewersMap : public scripted_scene::ScriptedScene {
protected:
    SewersMap() : ScriptedScene("sewers-map") {
        Play("Sewers", "");
        RunTo(0.1);
    }
    NavPath PathBetween(Vec3 from, Vec3 to) {
        NavPath path;
        gloam::NavMesh::CalculatePath(from, to, gloam::kAllAreas, path);
        return path;
    }
    // Walks the player's capsule from `from` by `step` a frame for `frames` frames, falling as it goes.
    Vec3 Walk(Vec3 from, Vec3 step, int frames) {
        gloam::SceneObject& player = Object("Player");
        player.GetTransform().SetPosition(from);
        auto* capsule = player.GetComponent<gloam::CharacterController>();
        for (int i = 0; i < frames; ++i) capsule->Move(step + Vec3(0, -0.05f, 0));
        return player.GetTransform().Position();
    }
};

TEST_F(SewersMap, TheMonsterCanWalkAllOfItsCisternAndNowhereElse) {
    const Vec3 monsterStart{33, 0, 39};
    // Its patrol round, the alcove, the key's corner and the cistern's mouth.
    for (Vec3 to : {Vec3(19, 0, 21), Vec3(33, 0, 21), Vec3(19, 0, 39), Vec3(26, 0, 44), Vec3(33, 0, 31), Vec3(16, 0, 30)}) {
        SCOPED_TRACE(testing::Message() << to.x << ", " << to.z);
        EXPECT_EQ(PathBetween(monsterStart, to).status, NavPathStatus::Complete);
    }
    // Beyond the blocker every way ends short of it, on the cistern's side.
    for (Vec3 to : {Vec3(12, 0, 30), Vec3(0, 0, 30), Vec3(0, 0, 0), Vec3(0, 0, 52)}) {
        SCOPED_TRACE(testing::Message() << to.x << ", " << to.z);
        const NavPath path = PathBetween(monsterStart, to);
        ASSERT_NE(path.status, NavPathStatus::Complete);
        if (path.status == NavPathStatus::Partial) EXPECT_GT(path.corners.back().x, 14.2f);
    }
    // The player's side of the blocker is one walkable piece from the start to the pump room.
    EXPECT_EQ(PathBetween({0, 0, 0}, {12, 0, 30}).status, NavPathStatus::Complete);
    EXPECT_EQ(PathBetween({0, 0, 0}, {-3, 0, 52}).status, NavPathStatus::Complete);
}

TEST_F(SewersMap, ThePlayerWalksThroughTheBlockerAndOutOfTheChannel) {
    EXPECT_GT(Walk({12, 1, 30}, {0.05f, 0, 0}, 100).x, 15.0f);
    // From the channel's bed west onto the walkway, 0.3 m up.
    const Vec3 out = Walk({1.4f, 0.7f, 14}, {-0.05f, 0, 0}, 40);
    EXPECT_LT(out.x, 0.0f);
    EXPECT_GT(out.y, 0.85f);
}

// The monster stands at its start facing south, dormant while the player is far away. The player is
// put down in its sight in front of it, once in the open and once with a pillar between the two.
TEST_F(SewersMap, ThePillarsHideThePlayerFromTheMonsterAndTheOpenDoesNot) {
    const struct {
        const char* where;
        Vec3 at;
        bool seen;
    } cases[] = {
        {"in the open ahead of it", {33, 1, 33}, true},
        {"behind the north-east pillar", {28, 1, 33}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Play("Sewers", "");
        RunTo(0.1);
        const auto& monster = *Object("Monster").GetComponent<AdvancedAiEnemy>();
        ASSERT_FALSE(monster.isaware);
        Object("Player").GetTransform().SetPosition(c.at);
        RunTo(0.6);
        EXPECT_EQ(monster.isaware, c.seen);
    }
}

}  // namespace
}  // namespace sewers_map_test
