// What the hostile AI does after losing the player: a Smart AI walks to where it lost the player and
// scans, then returns to its waypoints or its home; a Stupid one goes back to its patrol. Out of the
// activity range, a Smart AI still walks to the spot and stays there. The trace shows each run.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "tests/game/ai/hostile/hostile_arena.h"

namespace game_test {

namespace {

using gloam::Vec3;

constexpr float kFloor = 100.0f;

class SearchTest : public HostileArena {
protected:
    // A monster at the origin facing +Z that sees the player 6 m ahead from the first step.
    void PlaySeen(const char* intelligence, const char* patrol, const std::string& extra = "") {
        Play(ArenaMonster(std::string(R"({"intelligenceMode": ")") + intelligence + R"(", "patrolMode": ")" + patrol +
                          R"(", "generalParameters": {"scanAreaTime": 1.5}, "navigationRanges": {"patrolSpeed": 5,
                              "minIdleInterval": 0.2, "maxIdleInterval": 0.4}})" + extra) +
                 ", " + ArenaWaypoints({"[8, 0, 8]", "[-8, 0, 8]"}) + ", " + ArenaPlayer("[0, 0, 6]"),
             kFloor);
        Step(30);
        ASSERT_TRUE(Ai().isaware);
    }
    // The player vanishes from sight (hidden, as a hiding place does) and stands at `at`.
    void Hide(Vec3 at) {
        Object("Player").GetComponent<Detectable>()->detectable = false;
        PlayerAt(at);
    }
    bool Became(const std::string& situation) { return Ai().Situation() == situation; }

    // Whether the trace records of the monster from index `from` on begin with `expected`, each
    // "from>to:cause" where `to` may list alternatives ("Scanning>Patrolling|Pausing:scanned"): a
    // scan may end while the AI pauses at a point it wandered to.
    ::testing::AssertionResult ChangesFrom(std::size_t from, const std::vector<std::string>& expected) {
        const std::vector<std::string> all = Changes();
        std::string seen;
        for (std::size_t i = from; i < all.size(); ++i) seen += all[i] + " ";
        if (all.size() < from + expected.size()) return ::testing::AssertionFailure() << "trace: " << seen;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string& want = expected[i];
            const std::string& got = all[from + i];
            const std::size_t arrow = want.find('>'), colon = want.rfind(':');
            bool match = got.substr(0, arrow + 1) == want.substr(0, arrow + 1) &&
                         got.substr(got.rfind(':')) == want.substr(colon);
            const std::string gotTo = got.substr(arrow + 1, got.rfind(':') - arrow - 1);
            bool anyTo = false;
            std::size_t start = arrow + 1;
            while (start <= colon) {
                const std::size_t bar = std::min(want.find('|', start), colon);
                anyTo = anyTo || want.substr(start, bar - start) == gotTo;
                start = bar + 1;
            }
            if (!match || !anyTo) return ::testing::AssertionFailure() << "record " << i << " trace: " << seen;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SearchTest, LosingThePlayerInRangeSmartSearchesThenReturnsStupidPatrols) {
    const Vec3 hidden{10, 0, -10};
    const Vec3 home{0, 0, 0};
    const Vec3 firstWaypoint{8, 0, 8};
    struct Case {
        const char* intelligence;
        const char* patrol;
        std::vector<std::string> after;  ///< the trace from the sighting on
    };
    const Case cases[] = {
        {"Stupid", "Waypoints", {"Pursuing>Patrolling:lost"}},
        {"Smart", "Waypoints",
         {"Pursuing>GoingToPoint:lost", "GoingToPoint>Scanning:arrived", "Scanning>Patrolling|Pausing:scanned"}},
        {"Smart", "In_Place",
         {"Pursuing>GoingToPoint:lost", "GoingToPoint>Scanning:arrived", "Scanning>GoingToPoint:scanned",
          "GoingToPoint>IdleInPlace:home"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.intelligence) + " " + c.patrol);
        runtime.reset();
        gloam::Random::Seed(3);
        PlaySeen(c.intelligence, c.patrol);
        AdvancedAiEnemy& ai = Ai();
        const std::size_t before = Changes().size();
        Hide(hidden);
        const std::string smart = c.intelligence;
        if (smart == "Smart") {
            // It walks to where the player stood when it lost sight of it, and scans there.
            ASSERT_TRUE(StepUntil([&] { return Became("Scanning"); }));
            EXPECT_LE(FlatDistance(ai.GetTransform().Position(), hidden), ai.navigationRanges.arrivalDistance + 0.2f);
            EXPECT_EQ(ai.patrolMode, AdvancedAiEnemy::patmode::Dynamic_Wandering);
            ASSERT_TRUE(StepUntil([&] { return !Became("Scanning"); }));
        }
        if (std::string(c.patrol) == "Waypoints") {
            // Back on the round, from its first point.
            ASSERT_TRUE(StepUntil([&] { return FlatDistance(ai.Agent()->Destination(), firstWaypoint) < 0.01f; }, 100));
            EXPECT_EQ(ai.waypointCount, 0);
            EXPECT_EQ(ai.patrolMode, AdvancedAiEnemy::patmode::Waypoints);
            ASSERT_TRUE(StepUntil([&] { return ai.IsRoutineRunning("IdleInWandering"); }));
            EXPECT_LE(FlatDistance(ai.GetTransform().Position(), firstWaypoint), ai.navigationRanges.arrivalDistance + 0.2f);
        } else {
            ASSERT_TRUE(StepUntil([&] { return Became("IdleInPlace"); }));
            EXPECT_LE(FlatDistance(ai.GetTransform().Position(), home), ai.navigationRanges.arrivalDistance + 0.2f);
            EXPECT_EQ(ai.patrolMode, AdvancedAiEnemy::patmode::In_Place);
            EXPECT_FALSE(ai.finishedscanning);
        }
        EXPECT_TRUE(ChangesFrom(before, c.after));
        EXPECT_NE(Changes()[before - 1].find(">Pursuing:saw"), std::string::npos) << Changes()[before - 1];
    }
}

// The player runs out of the 35 m range: a Stupid AI goes idle where it stands; a Smart one walks to
// where the player was when it left and scans there, but without the player in range no unaware step
// runs, so it never goes back to its patrol.
TEST_F(SearchTest, LosingThePlayerOutOfRangeSmartGoesToTheSpotAndStaysStupidGoesDormant) {
    const Vec3 left{0, 0, -40};
    for (const char* intelligence : {"Stupid", "Smart"}) {
        SCOPED_TRACE(intelligence);
        runtime.reset();
        PlaySeen(intelligence, "Waypoints");
        AdvancedAiEnemy& ai = Ai();
        const std::size_t before = Changes().size();
        PlayerAt(left);
        Step(2);
        ASSERT_TRUE(ai.isExited);
        PlayerAt({0, 0, -300});
        const Vec3 stoodAt = ai.GetTransform().Position();
        Step(1000);
        const std::vector<std::string> all = Changes();
        const std::vector<std::string> after(all.begin() + static_cast<long>(before), all.end());
        if (std::string(intelligence) == "Stupid") {
            EXPECT_EQ(after, (std::vector<std::string>{"Pursuing>Dormant:left"}));
            EXPECT_LT(FlatDistance(ai.GetTransform().Position(), stoodAt), 0.3f);
            EXPECT_TRUE(ai.Clips()->IsPlaying("idle"));
        } else {
            EXPECT_EQ(after, (std::vector<std::string>{"Pursuing>GoingToPoint:left", "GoingToPoint>Scanning:arrived",
                                                       "Scanning>Dormant:scanned"}));
            EXPECT_LE(FlatDistance(ai.GetTransform().Position(), left), ai.navigationRanges.arrivalDistance + 0.2f);
            EXPECT_TRUE(ai.finishedscanning);
            EXPECT_EQ(ai.patrolMode, AdvancedAiEnemy::patmode::Dynamic_Wandering);
        }
    }
}

// A Smart AI that hears a noise maker runs there, and scans on arrival; with the player still
// unseen in range, the scan's wandering runs until it ends and the AI resumes its round.
TEST_F(SearchTest, ASmartAiThatHearsANoiseGoesThereAndScans) {
    Play(ArenaMonster(R"({"intelligenceMode": "Smart", "patrolMode": "Waypoints",
            "generalParameters": {"canHear": true, "scanAreaTime": 1},
            "navigationRanges": {"minIdleInterval": 0.2, "maxIdleInterval": 0.4}})") +
             ", " + ArenaWaypoints({"[8, 0, 8]", "[-8, 0, 8]"}) + ", " + ArenaPlayer("[0, 0, -20]", false) +
             R"(, {"name": "Radio", "position": [-12, 0, -12], "components": [{"type": "HearAspect"},
                 {"type": "AudioSource", "fields": {"playOnAwake": false, "volume": 0.6}}]})",
         kFloor);
    AdvancedAiEnemy& ai = Ai();
    gloam::AudioSource& radio = *Object("Radio").GetComponent<gloam::AudioSource>();
    radio.clip = Sound("Static", 0.5f);
    Step(10);
    radio.Play();
    ASSERT_TRUE(StepUntil([&] { return Became("GoingToPoint"); }, 5));
    Step();  // the next unaware step runs there
    EXPECT_FLOAT_EQ(ai.Agent()->speed, ai.navigationRanges.chasingSpeed);
    EXPECT_TRUE(ai.Clips()->IsPlaying("run"));
    ASSERT_TRUE(StepUntil([&] { return Became("Scanning"); }));
    EXPECT_LE(FlatDistance(ai.GetTransform().Position(), {-12, 0, -12}), ai.navigationRanges.arrivalDistance + 0.2f);
    ASSERT_TRUE(StepUntil([&] { return !Became("Scanning"); }, 100));
    Step();  // recorded at the next unaware step
    const std::vector<std::string> changes = Changes();
    const auto heardAt = std::find(changes.begin(), changes.end(), "Patrolling>GoingToPoint:heard");
    ASSERT_NE(heardAt, changes.end());
    EXPECT_TRUE(ChangesFrom(static_cast<std::size_t>(heardAt - changes.begin()),
                            {"Patrolling>GoingToPoint:heard", "GoingToPoint>Scanning:arrived",
                             "Scanning>Patrolling|Pausing:scanned"}));
}

}  // namespace
}  // namespace game_test
