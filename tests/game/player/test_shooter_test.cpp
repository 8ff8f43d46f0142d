// The player's stand-in gun: a ray along the camera's view that hands "GotHit" to what it strikes,
// passing through trigger volumes and the player's own capsule, stopped by walls, out to its range.

#include "engine/core/describe.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "game/player/test_shooter.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

// Whatever the shot reaches: each "GotHit" with its amount.
class HitRecorder : public gloam::Component {
public:
    std::vector<float> hits;
    void Describe(gloam::Schema& s) override { s.Message("GotHit", &HitRecorder::GotHit); }
    void GotHit(float amount) { hits.push_back(amount); }
};

class TestShooterTest : public GameTest {
protected:
    TestShooterTest() { gloam::TypeRegistry::Global().AddComponent<HitRecorder>("HitRecorder"); }

    // The player on layer 8 with a capsule around the camera, a trigger volume a metre ahead, and a
    // target `targetAt` metres ahead; with `wall`, a bare wall half way to it.
    void StartArena(float targetAt, bool wall) {
        std::string objects = R"(
          {"name": "Player", "layer": 8, "position": [0, 1, 0], "components": [
             {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8}},
             {"type": "TestShooter", "fields": {"damage": 30, "range": 20}}],
           "children": [{"name": "Camera", "tag": "MainCamera", "position": [0, 0.7, 0]}]},
          {"name": "Volume", "position": [0, 1.7, 1], "components": [
             {"type": "BoxCollider", "fields": {"size": [2, 2, 0.2], "isTrigger": true}}]},
          {"name": "Target", "position": [0, 1.7, )" + std::to_string(targetAt) + R"(], "components": [
             {"type": "BoxCollider"}, {"type": "HitRecorder"}]})";
        if (wall)
            objects += R"(, {"name": "Wall", "position": [0, 1.7, )" + std::to_string(targetAt / 2) +
                       R"(], "components": [{"type": "BoxCollider", "fields": {"size": [3, 3, 0.2]}}]})";
        Scene("Arena", R"({"objects": [)" + objects + "]}");
        Start();
        ASSERT_TRUE(runtime->LoadScene("Arena"));
        Step();
    }
    void PressG() {
        runtime->GetInput().FeedKey(gloam::Key::G, true);
        Step();
        runtime->GetInput().FeedKey(gloam::Key::G, false);
        Step();
    }
    TestShooter& Shooter() { return *World().Find("Player")->GetComponent<TestShooter>(); }
    std::vector<float>& Hits() { return World().Find("Target")->GetComponent<HitRecorder>()->hits; }
};

TEST_F(TestShooterTest, AShotHandsItsDamageToWhatItStrikes) {
    const struct {
        const char* name;
        float targetAt;
        bool wall;
        bool paused;
        int shots;
        const char* lastHit;
        std::size_t targetHits;
    } cases[] = {
        {"through the own capsule and a trigger", 8, false, false, 1, "Target", 1},
        {"beyond the range", 25, false, false, 1, "", 0},
        {"a wall in the way", 8, true, false, 1, "Wall", 0},
        {"paused", 8, false, true, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartArena(c.targetAt, c.wall);
        if (c.paused) gloam::Time::SetTimeScale(0.0f);
        PressG();
        gloam::Time::SetTimeScale(1.0f);
        EXPECT_EQ(Shooter().shots, c.shots);
        EXPECT_EQ(Shooter().lastHit, c.lastHit);
        ASSERT_EQ(Hits().size(), c.targetHits);
        if (c.targetHits) {
            EXPECT_EQ(Hits()[0], 30.0f);
        }
        for (const auto& line : log.Lines()) {
            EXPECT_LT(line.level, gloam::LogLevel::Warning) << line.text;
        }
    }
}

}  // namespace
}  // namespace game_test
