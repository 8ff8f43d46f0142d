// The screen settings over runs that share one preference folder, as runs of the game on one device
// do: the first run writes the defaults, a request is stored and applied, and the next run reads it.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/platform/display.h"
#include "engine/platform/preferences.h"
#include "game/menus/screen_settings.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

namespace fs = std::filesystem;

class ScreenSettings : public GameTest {
public:
    ScreenSettings() {
        Scene("Menu", R"({"objects": [{"name": "Screen Settings", "components": [{"type": "SettingSSave"}]}]})");
        Scene("Level", R"({"objects": [{"name": "Level Settings", "components": [{"type": "SettingSSave"}]}]})");
    }

    // A new run on the same device, started in the menu scene and stepped once.
    void Run() {
        runtime.reset();
        gloam::RuntimeOptions options = content_test::OptionsFor(content.Path());
        options.configDir = config.Path();
        options.bootHooks = true;
        runtime.emplace(options);
        runtime->LoadSceneOrThrow("Menu");
        Step();
    }
    fs::path PreferenceFile() const { return config.Path() / gloam::PreferenceStore::kFileName; }
    std::string FileText() const {
        std::ifstream in(PreferenceFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Screen() {
        return std::to_string(gloam::Screen::Width()) + "x" + std::to_string(gloam::Screen::Height()) +
               (gloam::Screen::FullScreen() ? " full" : " window");
    }

    content_test::TempFolder config{"config"};
};

TEST_F(ScreenSettings, TheFirstRunStoresTheDefaultsAndARequestIsStoredAppliedAndKeptForTheNextRun) {
    Run();
    EXPECT_EQ(gloam::Preferences::GetInt("XRes"), 1280);
    EXPECT_EQ(gloam::Preferences::GetInt("YRes"), 720);
    EXPECT_EQ(gloam::Preferences::GetString("DefaultScreenResolution"), "1280x720");
    EXPECT_EQ(Screen(), "1280x720 full");

    SettingSSave::Request(800, 480);
    Step();
    EXPECT_EQ(Screen(), "800x480 full");
    EXPECT_EQ(SettingSSave::X, 0);
    EXPECT_EQ(SettingSSave::Y, 0);
    EXPECT_NE(FileText().find("800"), std::string::npos);

    // The next run keeps the choice and the marker; the defaults are not written again.
    Run();
    EXPECT_EQ(Screen(), "800x480 full");
    EXPECT_EQ(gloam::Preferences::GetInt("XRes"), 800);
    EXPECT_EQ(gloam::Preferences::GetInt("YRes"), 480);
    EXPECT_EQ(gloam::Preferences::GetString("DefaultScreenResolution"), "1280x720");
}

TEST_F(ScreenSettings, OneSettingsComponentIsKeptAcrossScenesAndTakesTheRequestsOfTheirEntries) {
    Scene("Bare", R"({"objects": [{"name": "Nothing"}]})");
    Run();
    runtime->LoadSceneOrThrow("Bare");
    Step();
    ASSERT_TRUE(runtime->GetWorld().FindObjectOfType<SettingSSave>());  // the menu's, kept across the load
    // A second settings component arriving with a scene leaves the kept one alone and goes.
    runtime->LoadSceneOrThrow("Level");
    Step(2);
    EXPECT_EQ(runtime->GetWorld().FindObjectsOfType<SettingSSave>().size(), 1u);
    // A resolution entry of the level asks for its size when pressed.
    auto& selector = runtime->GetWorld().CreateObject("1920 Entry").AddComponent<ScreenResolutionSelector>();
    selector.X = 1920;
    selector.Y = 1080;
    selector.OnPointerPress();
    Step();
    EXPECT_EQ(Screen(), "1920x1080 full");
}

TEST_F(ScreenSettings, ABrokenPreferenceFileIsKeptAsideAndTheDefaultsAreUsed) {
    fs::create_directories(config.Path());
    std::ofstream(PreferenceFile()) << R"({"XRes": {"int": 800}, "YRes":)";
    Run();
    EXPECT_TRUE(fs::exists(config.Path() / "preferences.json.corrupt"));
    EXPECT_EQ(Screen(), "1280x720 full");
    EXPECT_EQ(gloam::Preferences::GetInt("XRes"), 1280);
}

TEST_F(ScreenSettings, AStoredSizeThatIsNoNumberOfPixelsIsNotAppliedAndStaysStored) {
    const struct {
        const char* name;
        const char* file;
        const char* key;
    } cases[] = {
        {"a text", R"({"XRes": {"string": "wide"}, "YRes": {"int": 480}, "DefaultScreenResolution": {"string": "1280x720"}})", "XRes"},
        {"zero", R"({"XRes": {"int": 800}, "YRes": {"int": 0}, "DefaultScreenResolution": {"string": "1280x720"}})", "YRes"},
        {"negative", R"({"XRes": {"int": -800}, "YRes": {"int": 480}, "DefaultScreenResolution": {"string": "1280x720"}})", "XRes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(config.Path());
        std::ofstream(PreferenceFile()) << c.file;
        log.Clear();
        Run();
        EXPECT_EQ(Screen(), "1280x720 full");
        EXPECT_EQ(log.Count(gloam::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(gloam::LogLevel::Warning, PreferenceFile().string() + ": " + c.key + ": expected"), 1);
        EXPECT_FALSE(fs::exists(config.Path() / "preferences.json.corrupt"));
        EXPECT_NE(FileText().find(c.key), std::string::npos);
    }
}

}  // namespace
}  // namespace game_test
