// The player's health through the message the monsters send: what counts as death, the reload by
// build index after the delay on scaled time, and the one reload kept pending while dead.

#include "engine/core/messages.h"
#include "engine/core/time.h"
#include "game/player/player_health.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

// The level sits at build index 1, so a reload by index is told apart from loading the start scene.
class PlayerHealthTest : public GameTest {
protected:
    PlayerHealthTest() {
        content.Write("build.json", R"({"scenes": ["Start", "Arena"]})");
        Scene("Start", R"({"objects": []})");
    }

    void StartArena(const std::string& healthFields = "{}") {
        Scene("Arena", R"({"objects": [{"name": "Player", "tag": "Player", "layer": 8,
            "components": [{"type": "PlayerHealth", "fields": )" + healthFields + "}]}]}");
        Start();
        ASSERT_TRUE(runtime->LoadScene("Arena"));
    }
    gloam::SceneObject& Player() { return *World().Find("Player"); }
    PlayerHealth& Health() { return *Player().GetComponent<PlayerHealth>(); }
    void Hit(float amount) { EXPECT_EQ(gloam::SendMessage(Player(), "SubtractHealth", amount), 1); }
    // Frames of 0.02 s until the player object is replaced by a reload, or `limit` frames.
    int FramesUntilReload(int limit) {
        const std::uint64_t before = Player().InstanceId();
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (Player().InstanceId() != before) return frame;
        }
        return -1;
    }
};

TEST_F(PlayerHealthTest, DeathIsHealthAtOrBelowZeroAndANegativeAmountHeals) {
    const struct {
        const char* name;
        float amount;
        float after;  ///< health after the next frame
        bool dead;
    } cases[] = {
        {"less than the remaining health", 99.5f, 0.5f, false},
        {"exactly the remaining health", 100.0f, 0.0f, true},
        {"more than the remaining health", 130.0f, 0.0f, true},
        {"a negative amount, past the starting health", -50.0f, 150.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        StartArena();
        Step();
        Hit(c.amount);
        EXPECT_FLOAT_EQ(Health().health, 100.0f - c.amount);  // unclamped until the frame looks
        Step();
        EXPECT_FLOAT_EQ(Health().health, c.after);
        EXPECT_EQ(Player().Layer(), c.dead ? PlayerHealth::kDeadLayer : 8);
        EXPECT_EQ(Health().IsRoutineRunning("Respawn"), c.dead);
    }
}

TEST_F(PlayerHealthTest, DeathReloadsTheLevelByBuildIndexAfterTheDelay) {
    StartArena(R"({"respawnDelay": 1})");
    Step();
    Hit(100.0f);
    // Death is seen in the next frame; the reload comes at the end of the frame one second later.
    EXPECT_EQ(FramesUntilReload(100), 51);
    EXPECT_EQ(gloam::Scenes::ActiveName(), "Arena");
    EXPECT_EQ(gloam::Scenes::ActiveIndex(), 1);
    EXPECT_FLOAT_EQ(Health().health, 100.0f);
    EXPECT_EQ(Player().Layer(), 8);
    EXPECT_EQ(FramesUntilReload(200), -1);
}

TEST_F(PlayerHealthTest, APauseHoldsTheReloadWithOneReloadPending) {
    StartArena();  // three seconds
    Step();
    Hit(100.0f);
    Step(50);  // the frame that sees the death, then 0.98 s of the delay
    gloam::Time::SetTimeScale(0.0f);
    Step(1000);
    // Still dead, the damage of a monster still arriving, and every paused frame at 0 answered by
    // the one reload already waiting.
    Hit(20.0f);
    EXPECT_FLOAT_EQ(Health().health, -20.0f);
    Step(10);
    EXPECT_FLOAT_EQ(Health().health, 0.0f);
    EXPECT_EQ(World().RunningRoutineCount(), 1u);
    gloam::Time::SetTimeScale(1.0f);
    // 2.02 s of the delay were left when the pause began.
    EXPECT_EQ(FramesUntilReload(200), 101);
    EXPECT_EQ(World().RunningRoutineCount(), 0u);
}

TEST_F(PlayerHealthTest, WithoutRespawnThePlayerStaysDeadAndNothingReloads) {
    StartArena(R"({"canRespawn": false})");
    Step();
    Hit(150.0f);
    EXPECT_EQ(FramesUntilReload(500), -1);
    EXPECT_FLOAT_EQ(Health().health, 0.0f);
    EXPECT_EQ(Player().Layer(), PlayerHealth::kDeadLayer);
    EXPECT_EQ(World().RunningRoutineCount(), 0u);
}

}  // namespace
}  // namespace game_test
