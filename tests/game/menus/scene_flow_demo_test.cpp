// The scripted walk through the menus that `make play` plays without a display (content/demo.json):
// the main menu's start, the disclaimer, a chapter chosen, the loading scene, the level, the pause
// menu's video page and a new resolution, the pause screen's quit back to the chapter select and the
// level-quit ad over it. It checks the scenes in the order they came and the analytics events of the
// run, design and ad events, in order.

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/platform/display.h"
#include "engine/platform/preferences.h"
#include "tests/game/scripted_scene.h"

namespace {

class SceneFlowDemo : public scripted_scene::ScriptedScene {
protected:
    SceneFlowDemo() : ScriptedScene("scene-flow-demo") {}

    // Runs to `seconds`, noting each scene as it comes.
    void RunNoting(double seconds) {
        const auto frames = static_cast<std::int64_t>(std::llround(seconds / scripted_scene::kDt));
        while (World().Clock().frameCount < frames) {
            runtime_->Frame(scripted_scene::kDt);
            const std::string& now = World().ActiveScene().name;
            if (scenes.empty() || scenes.back() != now) scenes.push_back(now);
        }
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        std::ifstream in(EventsFile());
        for (std::string line; std::getline(in, line);) {
            const nlohmann::ordered_json e = nlohmann::ordered_json::parse(line);
            std::string told = e["event"].get<std::string>();
            const nlohmann::ordered_json p = e.value("parameters", nlohmann::ordered_json::object());
            // An ad event by its step and placement; the SDK's record is the ads' own tests' business.
            if (told == "ad_event") told += " " + p["action"].get<std::string>() + " " + p.value("placementId", "-");
            else if (!p.empty()) told += " " + p.dump();
            out.push_back(told);
        }
        return out;
    }

    std::vector<std::string> scenes;
};

TEST_F(SceneFlowDemo, TheMenusLeadToALevelAndBackWithTheirEventsInOrder) {
    const nlohmann::json demo = nlohmann::json::parse(std::ifstream(std::string(GLOAM_SOURCE_CONTENT) + "/demo.json"));
    Play(demo["scene"].get<std::string>(), demo["input"].get<std::string>());
    scenes.push_back(World().ActiveScene().name);
    RunNoting(9.5);
    // In the level, the pause menu open on its video page: the game stands still.
    EXPECT_EQ(World().ActiveScene().name, "Sewers");
    EXPECT_EQ(gloam::Screen::Width(), 800);
    EXPECT_EQ(gloam::Screen::Height(), 480);
    EXPECT_TRUE(gloam::Screen::FullScreen());
    EXPECT_EQ(gloam::Preferences::GetInt("XRes"), 800);
    EXPECT_EQ(gloam::Preferences::GetInt("YRes"), 480);
    EXPECT_EQ(gloam::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(gloam::AudioListener::Paused());
    // Back in the chapter select under the level-quit ad: frozen while it is open.
    RunNoting(12.0);
    EXPECT_EQ(World().ActiveScene().name, "ChapterSelect");
    EXPECT_EQ(gloam::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(gloam::AudioListener::Paused());
    RunNoting(demo["seconds"].get<double>());

    EXPECT_EQ(scenes, (std::vector<std::string>{"StartScene", "ChapterSelect", "LoadingChapterS", "Sewers",
                                                "ChapterSelect"}));
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "start_game",
                            R"(start_level {"start_level":"Sewers"})",
                            R"(load_level {"level_num":"Sewers"})",
                            R"(finish_level {"level_num":"Sewers","complete":false})",
                            "ad_event SHOWED LEVEL_QUIT_Sewers",
                        }));
    // The ad closed by itself: the chapter select runs, with the resolution kept.
    EXPECT_EQ(gloam::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(gloam::AudioListener::Paused());
    EXPECT_EQ(gloam::Screen::Width(), 800);
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
