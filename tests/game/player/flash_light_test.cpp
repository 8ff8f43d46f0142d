// The flashlight switched by the "FlashLight" action of INPUT_DATA, as the on-screen button writes it,
// over physics steps.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/light.h"
#include "game/framework/input_data.h"
#include "game/player/flash_light.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

constexpr const char* kFlashScene = R"({"objects": [
    {"id": "torch", "name": "Torch", "tag": "FlashLight", "components": [
        {"type": "Light", "fields": {"type": "Spot", "intensity": 1}},
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "FlashLight", "fields": {
            "_light": {"object": "torch", "type": "Light"},
            "Blinking": {"object": "flicker", "type": "AudioSource"},
            "SwitchAudioSource": {"object": "torch", "type": "AudioSource"}, "SwitchSound": "Click"}}]},
    {"id": "flicker", "name": "Flicker", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}
]})";

class FlashLightTest : public GameTest {
protected:
    FlashLightTest() {
        Asset("INPUT_DATA", R"({"type": "InputData", "fields": {"boolActionsMap": {"FlashLight": false}}})");
        Scene("Flash", kFlashScene);
        Start();
        // Long enough that every click of a test is still sounding at its end.
        auto click = std::make_unique<gloam::AudioClip>();
        click->MakeSilent(30.0f, 1000);
        World().AddAsset("Click", std::move(click), gloam::TypeInfoOf<gloam::AudioClip>());
        EXPECT_TRUE(runtime->LoadScene("Flash"));
    }

    template <class T>
    T& Get(const char* object) {
        return *World().Find(object)->GetComponent<T>();
    }
    gloam::Light& Beam() { return Get<gloam::Light>("Torch"); }
    int Clicks() { return static_cast<int>(Get<gloam::AudioSource>("Torch").Voices().size()); }
    // The button as the on-screen control writes it, held for `steps` physics steps (one a frame).
    void Hold(bool down, int steps) {
        Load<CorvaneFramework::InputData>("INPUT_DATA").Set("FlashLight", down);
        Step(steps);
    }
};

TEST_F(FlashLightTest, TheFlickerIsOffBeforeTheFirstFrame) {
    ASSERT_TRUE(Get<gloam::AudioSource>("Flicker").Enabled());
    Step();
    EXPECT_FALSE(Get<gloam::AudioSource>("Flicker").Enabled());
    EXPECT_TRUE(Beam().Enabled());
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(FlashLightTest, EachPressSwitchesOnceHoweverLongItIsHeld) {
    Step();
    const struct {
        bool down;
        int steps;
        bool lit;
        float intensity;
        int clicks;
    } script[] = {
        {true, 50, false, 0.5f, 1},   // on at start: the first press puts it out
        {false, 3, false, 0.5f, 1},
        {true, 50, true, 2.05f, 2},
        {false, 1, true, 2.05f, 2},
        {true, 1, false, 0.5f, 3},
    };
    for (const auto& s : script) {
        SCOPED_TRACE(testing::Message() << (s.down ? "held " : "released ") << s.steps);
        // The flicker is someone else's to start; a switch-off silences it, a switch-on leaves it be.
        auto& flicker = Get<gloam::AudioSource>("Flicker");
        flicker.SetEnabled(true);
        Hold(s.down, s.steps);
        EXPECT_EQ(flicker.Enabled(), s.lit || !s.down);
        EXPECT_EQ(Beam().Enabled(), s.lit);
        EXPECT_FLOAT_EQ(Beam().intensity, s.intensity);
        EXPECT_EQ(Clicks(), s.clicks);
        EXPECT_EQ(Get<FlashLight>("Torch").statusChanged, s.down);
    }
    for (const auto& voice : Get<gloam::AudioSource>("Torch").Voices()) EXPECT_EQ(voice.clip->Name(), "Click");
}

}  // namespace
}  // namespace game_test
