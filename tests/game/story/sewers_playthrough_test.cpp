// The sewer played headless with its three scripted walks, as `gloam run` plays them: the whole
// chapter from the chapter select to the credits, a walk into the gas before the power is back, and
// a walk into the monster's way. Every frame the test notes what the run went through (the scenes,
// the objectives the display showed, the battery, the key, the fuse box, the cutscene, the deaths
// and the level starting over) and at the end checks that record, the design events of the run and
// that nothing logged a warning or an error (a step not done in time, a missing reference would).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_controller.h"
#include "engine/core/world.h"
#include "game/player/player_camera.h"
#include "game/player/player_health.h"
#include "tests/game/scripted_scene.h"

namespace sewers_playthrough_test {
namespace {

using gloam::SceneObject;

// What a run went through, noted frame by frame.
struct Record {
    std::vector<std::string> scenes;      ///< each scene as it came
    std::vector<std::string> objectives;  ///< each objective the display showed, in order
    std::vector<std::string> milestones;  ///< what happened, in order, each once per life of the level
    int deaths = 0;                       ///< times the player's health reached 0 (the gas kills without it)
    int levelStarts = 0;                  ///< times the sewer (re)started
    float batteriesAfter = -1.0f;         ///< the device's spare batteries when the sewer was left or the run ended
};

class SewersRun : public scripted_scene::ScriptedScene {
protected:
    SewersRun() : ScriptedScene("sewers") {}

    Record Run(const char* scene, const char* script, double seconds) {
        std::filesystem::remove(EventsFile());  // each run of a table writes its own
        tracePath_ = out_.Path() / "trace.jsonl";
        Play(scene, script);
        Record r;
        const auto frames = static_cast<std::int64_t>(std::llround(seconds / scripted_scene::kDt));
        while (World().Clock().frameCount < frames) {
            runtime_->Frame(scripted_scene::kDt);
            Note(r);
        }
        return r;
    }

    // The design events of the run, one "event parameters" line each; the ad events are the ads'
    // own tests' business.
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> out;
        std::ifstream in(EventsFile());
        for (std::string line; std::getline(in, line);)
            if (line.find(R"("event":"ad_event")") == std::string::npos) out.push_back(line);
        return out;
    }

    // How the monster's situations changed, "from > to (cause)" each, from the run's trace.
    std::vector<std::string> MonsterChanges() const {
        std::vector<std::string> out;
        std::ifstream in(tracePath_);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json e = nlohmann::json::parse(line);
            if (e["object"] == "Monster")
                out.push_back(e["from"].get<std::string>() + " > " + e["to"].get<std::string>() + " (" +
                              e["cause"].get<std::string>() + ")");
        }
        return out;
    }
    static bool Pursued(const std::vector<std::string>& changes) {
        for (const std::string& c : changes)
            if (c.find("> Pursuing") != std::string::npos) return true;
        return false;
    }

private:
    void Note(Record& r) {
        const std::string& scene = World().ActiveScene().name;
        if (r.scenes.empty() || r.scenes.back() != scene) r.scenes.push_back(scene);
        if (scene != "Sewers") return;
        SceneObject* player = World().FindWithTag("Player");
        // A new player object is a new life of the level: its milestones may come again.
        if (player && player->InstanceId() != playerId_) {
            playerId_ = player->InstanceId();
            ++r.levelStarts;
            reached_.clear();
            lastObjective_.clear();
            alive_ = true;
        }
        if (SceneObject* display = World().Find("Objective Display")) {
            const std::string state = display->GetComponent<gloam::AnimationController>()->CurrentState();
            // QuestNone is the display at rest, before the level's first objective.
            if (state != lastObjective_ && state != "QuestNone") r.objectives.push_back(lastObjective_ = state);
        }
        if (player) {
            if (auto* device = player->GetTransform().Find("Main Camera/NVD"))
                r.batteriesAfter = device->Owner().GetComponent<PlayerCamera>()->Battery;
            if (alive_ && player->GetComponent<PlayerHealth>()->health <= 0.0f) {
                alive_ = false;
                ++r.deaths;
            }
        }
        Once(r, "battery taken", !World().Find("Battery"));
        Once(r, "inner voice", World().Find("Inner Voice") != nullptr);
        Once(r, "door locked", Is("Door Hint", "Visible"));
        Once(r, "key taken", !World().Find("Key"));
        Once(r, "key line", Is("Key Bubble", "Visible"));
        Once(r, "door open", Is("Door Hinge", "MCDoor02_Open"));
        Once(r, "fuse box solved", World().Find("Pump Light") != nullptr);
        Once(r, "gas cleared", !World().Find("Gas") && !World().Find("Gas Death"));
        Once(r, "gas death", World().Find("Gas Death") != nullptr);
        // The gas takes the player's on-screen controls and pause menu away for its death scene.
        Once(r, "controls gone", reached_.count("gas death") && player && !player->GetTransform().Find("Player UI") &&
                                     !player->GetTransform().Find("Pause Menu"));
        Once(r, "grate open", Is("Grate", "Up"));
        Once(r, "cutscene", World().Find("Cut Camera") != nullptr);
        Once(r, "player at the top", player && player->GetTransform().Position().y > 5.5f);
        // A line of thought is said once: the cut hides and shows the story canvas again, which must
        // not replay it.
        Once(r, "inner voice again", reached_.count("cutscene") && World().Find("Inner Voice") != nullptr);
    }
    bool Is(const char* name, const char* state) {
        SceneObject* o = World().Find(name);
        return o && o->GetComponent<gloam::AnimationController>()->CurrentState() == state;
    }
    void Once(Record& r, const std::string& what, bool now) {
        if (now && reached_.insert(what).second) r.milestones.push_back(what);
    }

    std::uint64_t playerId_ = 0;
    std::set<std::string> reached_;
    std::string lastObjective_;
    bool alive_ = true;
};

const std::vector<std::string> kAllObjectives{"QuestOneChange",  "QuestTwoChange",  "QuestThreeChange",
                                              "QuestFourChange", "QuestFiveChange", "QuestEightChange"};

// From the first chapter card to the credits: every objective in turn, the key taken unseen (no
// death), the power back before the gas corridor, the climb, and the level finished.
TEST_F(SewersRun, ThePlaythroughReachesEveryObjectiveInTurnAndFinishesTheLevel) {
    const Record r = Run("ChapterSelect", "sewers_playthrough_input.json", 190);
    EXPECT_EQ(r.scenes,
              (std::vector<std::string>{"ChapterSelect", "LoadingChapterS", "Sewers", "Credits", "TheEnd"}));
    EXPECT_EQ(r.objectives, kAllObjectives);
    EXPECT_EQ(r.milestones, (std::vector<std::string>{"battery taken", "inner voice", "door locked", "key taken",
                                                      "key line", "door open", "fuse box solved", "gas cleared",
                                                      "grate open", "cutscene", "player at the top"}));
    EXPECT_EQ(r.deaths, 0);
    EXPECT_FALSE(Pursued(MonsterChanges()))
        << "the monster never noticed the player: " << testing::PrintToString(MonsterChanges());
    EXPECT_EQ(r.levelStarts, 1);
    EXPECT_EQ(r.batteriesAfter, 2.0f) << "the battery from the crate went to the device";
    EXPECT_EQ(DesignEvents(), (std::vector<std::string>{
                                  R"({"event":"start_level","parameters":{"start_level":"Sewers"}})",
                                  R"({"event":"load_level","parameters":{"level_num":"Sewers"}})",
                                  R"({"event":"level_trigger","parameters":{"level_num":"Sewers","id":"sewers_ladder"}})",
                                  R"({"event":"finish_level","parameters":{"level_num":"Sewers","complete":true}})"}));
    EXPECT_EQ(Complaints(), "");
}

// The two deaths: each ends the life of the level and starts it over, with the first objective
// again; the gas reports itself, the monster's blows do not.
TEST_F(SewersRun, DyingInTheGasOrByTheMonsterStartsTheLevelOver) {
    const struct {
        const char* script;
        double seconds;
        int deaths;
        bool pursued;  ///< the monster went after the player
        std::vector<std::string> milestones;
        std::vector<std::string> objectives;
        std::vector<std::string> events;
    } runs[] = {
        {"sewers_gas_input.json", 146, 0, false,
         {"battery taken", "inner voice", "door locked", "key taken", "key line", "door open", "gas death",
          "controls gone"},
         {"QuestOneChange", "QuestTwoChange", "QuestThreeChange", "QuestFourChange", "QuestOneChange"},
         {R"({"event":"load_level","parameters":{"level_num":"Sewers"}})",
          R"({"event":"level_trigger","parameters":{"level_num":"Sewers","id":"deadByGas_sewers"}})",
          R"({"event":"load_level","parameters":{"level_num":"Sewers"}})"}},
        {"sewers_caught_input.json", 40, 1, true, {"inner voice"}, {"QuestOneChange", "QuestOneChange"},
         {R"({"event":"load_level","parameters":{"level_num":"Sewers"}})",
          R"({"event":"load_level","parameters":{"level_num":"Sewers"}})"}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.script);
        const Record r = Run("Sewers", run.script, run.seconds);
        EXPECT_EQ(r.scenes, std::vector<std::string>{"Sewers"});
        EXPECT_EQ(r.levelStarts, 2) << "the level started over";
        EXPECT_EQ(r.deaths, run.deaths);
        EXPECT_EQ(Pursued(MonsterChanges()), run.pursued);
        EXPECT_EQ(r.milestones, run.milestones);
        EXPECT_EQ(r.objectives, run.objectives);
        EXPECT_EQ(DesignEvents(), run.events);
        EXPECT_EQ(Complaints(), "");
    }
}

}  // namespace
}  // namespace sewers_playthrough_test
