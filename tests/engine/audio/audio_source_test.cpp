// Audio sources: sounds that play for their length on real time, the source's and the global
// pause, one-shots, sounds at a point and the roll-off over distance.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

class AudioSourceTest : public test::CoreTest {
protected:
    // Clips live as data assets of the world, as loaded ones do.
    Ref<AudioClip> Clip(const std::string& name, float seconds) {
        auto clip = std::make_unique<AudioClip>();
        clip->MakeSilent(seconds, 1000);
        auto& info = TypeInfoOf<AudioClip>();
        return Ref<AudioClip>(&static_cast<AudioClip&>(world.AddAsset(name, std::move(clip), info)));
    }
    AudioSource& Source(const std::string& name, Ref<AudioClip> clip) {
        SceneObject& o = Make(name);
        o.SetActive(false);
        AudioSource& s = o.AddComponent<AudioSource>();
        s.clip = clip;
        s.playOnAwake = false;
        o.SetActive(true);
        return s;
    }
};

TEST_F(AudioSourceTest, ASoundPlaysForItsLengthOnRealTimeAndNotWhilePaused) {
    AudioSource& s = Source("Radio", Clip("Static", 0.5f));
    EXPECT_STREQ(world.GetSystem<AudioSystem>()->Backend().Name(), "silent");
    s.Play();
    EXPECT_TRUE(s.IsPlaying());

    // A time scale of 0 does not hold sounds.
    Time::SetTimeScale(0.0f);
    Step(2, 0.1f);
    EXPECT_TRUE(s.IsPlaying());

    // The global pause does, and the sound goes on from where it was.
    AudioListener::SetPaused(true);
    Step(30, 0.1f);
    EXPECT_FALSE(s.IsPlaying());
    AudioListener::SetPaused(false);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.PlaybackTime(), 0.2f, 1e-4f);
    Step(2, 0.1f);
    EXPECT_TRUE(s.IsPlaying());
    Step(1, 0.1f);
    EXPECT_FALSE(s.IsPlaying());

    // A menu source that ignores the global pause plays through it.
    AudioSource& click = Source("Click", Clip("ClickSound", 0.3f));
    click.ignoreListenerPause = true;
    AudioListener::SetPaused(true);
    click.Play();
    s.Play();
    Step(2, 0.1f);
    EXPECT_TRUE(click.IsPlaying());
    Step(1, 0.1f);
    EXPECT_FALSE(click.IsPlaying());
    EXPECT_NEAR(s.PlaybackTime(), 0.0f, 1e-6f);
    AudioListener::SetPaused(false);
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, PauseStopLoopOneShotsAndTheEnabledFlag) {
    AudioSource& s = Source("Monster", Clip("Growl", 0.5f));
    s.loop = true;
    s.Play();
    Step(12, 0.1f);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.PlaybackTime(), 0.2f, 1e-4f);

    s.Pause();
    Step(5, 0.1f);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.PlaybackTime(), 0.2f, 1e-4f);

    // Turning looping off while it plays lets it end at its end.
    s.loop = false;
    Step(3, 0.1f);
    EXPECT_FALSE(s.IsPlaying());

    // A one-shot keeps the source playing until it ends; Stop ends everything at once.
    s.PlayOneShot(Clip("Hit", 0.2f), 0.5f);
    EXPECT_TRUE(s.IsPlaying());
    ASSERT_EQ(s.Voices().size(), 1u);
    EXPECT_FLOAT_EQ(s.Voices()[0].volumeScale, 0.5f);
    Step(2, 0.1f);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    s.PlayOneShot(s.clip);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());

    // Disabling stops the source; a disabled source plays nothing; enabling plays when asked to.
    s.Play();
    s.SetEnabled(false);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    s.playOnAwake = true;
    s.SetEnabled(true);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(AudioSourceTest, ASoundAtAPointPlaysFromItsOwnObjectAndRemovesIt) {
    AudioSource::PlayClipAtPoint(Clip("Splash", 0.3f), Vec3(4.0f, 0.0f, 0.0f), 0.8f);
    SceneObject* shot = world.Find("One shot audio");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetTransform().Position(), Vec3(4.0f, 0.0f, 0.0f));
    auto* source = shot->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);

    // It lasts across the global pause and goes when the sound has ended.
    AudioListener::SetPaused(true);
    Step(10, 0.1f);
    EXPECT_NE(world.Find("One shot audio"), nullptr);
    AudioListener::SetPaused(false);
    Step(3, 0.1f);
    EXPECT_EQ(world.Find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, TheListenerHearsASourceByItsRollOffAndSpatialBlend) {
    AudioSource& s = Source("Drip", Clip("DripSound", 1.0f));
    s.volume = 0.5f;
    s.maxDistance = 20.0f;
    struct Case {
        RolloffMode mode;
        float blend;
        float distance;
        float gain;
    };
    const Case cases[] = {
        {RolloffMode::Linear, 1.0f, 0.5f, 0.5f},     // within the minimum distance
        {RolloffMode::Linear, 1.0f, 10.5f, 0.25f},   // half way from 1 to 20 metres
        {RolloffMode::Linear, 1.0f, 30.0f, 0.0f},    // beyond the maximum
        {RolloffMode::Linear, 0.5f, 30.0f, 0.25f},   // half positional
        {RolloffMode::Linear, 0.0f, 30.0f, 0.5f},    // not positional at all
        {RolloffMode::Logarithmic, 1.0f, 4.0f, 0.125f},
        {RolloffMode::Logarithmic, 1.0f, 40.0f, 0.025f},  // no further fall beyond the maximum
    };
    for (const Case& c : cases) {
        s.rolloffMode = c.mode;
        s.spatialBlend = c.blend;
        EXPECT_NEAR(s.GainAt(Vec3(0.0f, 0.0f, c.distance)), c.gain, 1e-5f) << c.distance;
    }

    // The listener is the live audio listener, or else the main camera.
    AudioSystem& audio = *world.GetSystem<AudioSystem>();
    EXPECT_EQ(audio.Listener(), nullptr);
    SceneObject& camera = Make("Camera");
    camera.SetTag("MainCamera");
    EXPECT_EQ(audio.Listener(), &camera.GetTransform());
    SceneObject& head = Make("Head");
    head.AddComponent<AudioListener>();
    EXPECT_EQ(audio.Listener(), &head.GetTransform());
    head.SetActive(false);
    EXPECT_EQ(audio.Listener(), &camera.GetTransform());
}

}  // namespace
