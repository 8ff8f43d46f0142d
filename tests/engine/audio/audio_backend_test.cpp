// The sound device follows the engine's sounds; it never changes their state. OpenAL's own "null"
// output stands in for a sound card, so this runs on machines without one.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

// Plays a looping sound, a one-shot and a sound at a point through pauses and a stop, and notes
// what the engine says of them after each step.
std::vector<std::string> Script(bool useDevice, std::string& backend) {
    RuntimeOptions options = test::EmptyContent();
    options.audioDevice = useDevice;
    Runtime runtime(options);
    World& world = runtime.GetWorld();
    backend = world.GetSystem<AudioSystem>()->Backend().Name();
    auto made = std::make_unique<AudioClip>();
    made->MakeSilent(0.3f, 8000, 2);
    Ref<AudioClip> clip(&static_cast<AudioClip&>(world.AddAsset("Hum", std::move(made), TypeInfoOf<AudioClip>())));
    world.CreateObject("Camera").SetTag("MainCamera");
    SceneObject& radio = world.CreateObject("Radio");
    radio.GetTransform().SetPosition(Vec3(3.0f, 0.0f, 1.0f));
    AudioSource& s = radio.AddComponent<AudioSource>();
    s.clip = clip;
    s.spatialBlend = 1.0f;
    s.loop = true;
    s.Play();
    s.PlayOneShot(clip, 0.5f);
    AudioSource::PlayClipAtPoint(clip, Vec3(0.0f, 0.0f, 5.0f));

    std::vector<std::string> seen;
    const auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            runtime.Frame(0.1f);
            seen.push_back(std::to_string(s.IsPlaying()) + " " + std::to_string(s.Voices().size()) + " " +
                           std::to_string(s.PlaybackTime()) + " " +
                           std::to_string(world.Find("One shot audio") != nullptr));
        }
    };
    step(4);
    AudioListener::SetPaused(true);
    step(3);
    AudioListener::SetPaused(false);
    s.Pause();
    step(1);
    s.UnPause();
    step(3);
    s.Stop();
    step(1);
    return seen;
}

TEST(AudioBackends, TheSoundDeviceKeepsTheSameStateAsTheSilentBackend) {
    std::string silentName;
    const std::vector<std::string> silent = Script(false, silentName);
    EXPECT_EQ(silentName, "silent");

    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string deviceName;
    const std::vector<std::string> device = Script(true, deviceName);
    unsetenv("ALSOFT_DRIVERS");
    if (deviceName != "openal") GTEST_SKIP() << "OpenAL opened no device here";
    EXPECT_EQ(device, silent);
    EXPECT_EQ(silent.back(), "0 0 0.000000 0");
}

TEST(AudioBackends, TheDeviceProbeKeepsItsNoiseOffTheTerminal) {
    if (std::getenv("ALSOFT_LOGLEVEL") || std::getenv("ALSOFT_LOGFILE"))
        GTEST_SKIP() << "OpenAL's log was asked for, so the probe is left to print";
    // ALSA's probe, which on a machine without a sound card prints a dozen lines of its own.
    setenv("ALSOFT_DRIVERS", "alsa", 1);
    LogCapture log;
    testing::internal::CaptureStderr();
    const std::unique_ptr<AudioBackend> backend = MakeDeviceAudio();
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("ALSOFT_DRIVERS");
    EXPECT_EQ(err, "");
    if (std::string(backend->Name()) == "openal") {
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    } else {
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "audio: no sound device opened"), 1);
    }
}

}  // namespace
