// The AI family's clip and sound helpers against the engine's clip player and the silent audio backend.

#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/ai/combat/ai_clips.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

ClipSlot Slot(std::string name, float length, WrapMode wrap) {
    ClipSlot s;
    s.name = std::move(name);
    s.length = length;
    s.wrapMode = wrap;
    return s;
}

class AiClipsTest : public test::CoreTest {
protected:
    // A model with two run loops, an idle loop and a one-second jump.
    ClipPlayer& Model() {
        ClipPlayer& p = Make("Model").AddComponent<ClipPlayer>();
        p.playAutomatically = false;
        p.clips = {Slot("Run1", 1.0f, WrapMode::Loop), Slot("Run2", 1.0f, WrapMode::Loop),
                   Slot("Idle", 2.0f, WrapMode::Loop), Slot("Jump", 1.0f, WrapMode::Once)};
        return p;
    }
    Ref<AudioClip> Sound(const std::string& name, float seconds) {
        auto clip = std::make_unique<AudioClip>();
        clip->MakeSilent(seconds, 1000);
        return Ref<AudioClip>(&static_cast<AudioClip&>(world.AddAsset(name, std::move(clip), TypeInfoOf<AudioClip>())));
    }
    AudioSource& Source() {
        SceneObject& o = MakeInactive("Monster");
        AudioSource& s = o.AddComponent<AudioSource>();
        s.playOnAwake = false;
        o.SetActive(true);
        return s;
    }
};

TEST_F(AiClipsTest, ARandomPickCrossFadesToThatEntryAndStopsEveryOtherClip) {
    ClipPlayer& p = Model();
    const std::vector<std::string> runs = {"Run1", "Run2"};
    Random::Seed(3);
    std::set<int> picked;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(p.Play("Idle"));
        const int chosen = AiClips::CrossFadeRandom(&p, runs, 0.2f);
        ASSERT_GE(chosen, 0);
        ASSERT_LT(chosen, 2);
        picked.insert(chosen);
        Step(15, 0.02f);  // past the blend time
        EXPECT_TRUE(AiClips::IsEntryPlaying(&p, runs, chosen));
        EXPECT_FALSE(AiClips::IsEntryPlaying(&p, runs, 1 - chosen));
        EXPECT_FALSE(p.IsPlaying("Idle"));
    }
    EXPECT_EQ(picked.size(), 2u);

    // An empty list picks nothing and leaves the clips alone; indexes outside the list never play.
    EXPECT_EQ(AiClips::CrossFadeRandom(&p, {}, 0.2f), -1);
    EXPECT_TRUE(p.IsPlaying());
    for (int index : {-1, 2, 7}) EXPECT_FALSE(AiClips::IsEntryPlaying(&p, runs, index)) << index;
    // No model and no name skip the step.
    EXPECT_GE(AiClips::CrossFadeRandom(nullptr, runs, 0.2f), 0);
    EXPECT_FALSE(AiClips::CrossFadeTo(&p, "", 0.2f));
    EXPECT_FALSE(AiClips::IsPlaying(nullptr, "Run1"));
}

TEST_F(AiClipsTest, PlaybackSetsTheClipsWrapAndSpeedByName) {
    ClipPlayer& p = Model();
    // The jump clip of a second, played at twice its speed, is over after half a second.
    ASSERT_TRUE(AiClips::SetPlayback(&p, "Jump", WrapMode::Once, 2.0f));
    EXPECT_FLOAT_EQ(AiClips::ClipLength(&p, "Jump"), 1.0f);
    ASSERT_TRUE(AiClips::CrossFadeTo(&p, "Jump", 0.0f));
    Step(20, 0.02f);
    EXPECT_TRUE(p.IsPlaying("Jump"));
    Step(6, 0.02f);
    EXPECT_FALSE(p.IsPlaying("Jump"));

    // A clip played once can be made to loop.
    ASSERT_TRUE(AiClips::SetPlayback(&p, "Jump", WrapMode::Loop, 1.0f));
    AiClips::CrossFadeTo(&p, "Jump", 0.0f);
    Step(100, 0.02f);
    EXPECT_TRUE(p.IsPlaying("Jump"));

    EXPECT_FALSE(AiClips::SetPlayback(&p, "Fly", WrapMode::Loop, 1.0f));
    EXPECT_FLOAT_EQ(AiClips::ClipLength(&p, "Fly"), 0.0f);
}

TEST_F(AiClipsTest, LoopedSoundsOneShotsAndSoundsAtAPoint) {
    AudioSource& source = Source();
    Ref<AudioClip> walk = Sound("Walk", 0.5f);
    Ref<AudioClip> jump = Sound("Jump", 0.3f);
    Ref<AudioClip> heard = Sound("Heard", 0.4f);

    AiClips::PlayLooped(source, walk, 0.7f);
    EXPECT_TRUE(AiClips::IsSourceClip(source, walk));
    EXPECT_FLOAT_EQ(source.volume, 0.7f);
    Step(10, 0.1f);  // twice its length
    EXPECT_TRUE(AiClips::IsSounding(source, walk));

    // A one-shot sounds over the loop for its own length and is then gone.
    AiClips::PlayOnce(source, jump, 0.5f);
    EXPECT_TRUE(AiClips::IsSounding(source, jump));
    EXPECT_FALSE(AiClips::IsSourceClip(source, jump));
    Step(4, 0.1f);
    EXPECT_FALSE(AiClips::IsSounding(source, jump));
    EXPECT_TRUE(AiClips::IsSounding(source, walk));

    // A clip played as the source's clip replaces the loop and ends.
    AiClips::PlayAsClip(source, jump, 0.4f);
    EXPECT_FALSE(AiClips::IsSounding(source, walk));
    Step(4, 0.1f);
    EXPECT_FALSE(source.IsPlaying());

    // A sound at a point is not on the caller's source: stopping the source leaves it sounding.
    AiClips::PlayLooped(source, walk, 0.7f);
    AiClips::PlayAtPoint(heard, Vec3(3.0f, 0.0f, 1.0f), 0.6f);
    source.Stop();
    SceneObject* shot = world.Find("One shot audio");
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(AiClips::IsSounding(*shot->GetComponent<AudioSource>(), heard));
    EXPECT_FLOAT_EQ(shot->GetComponent<AudioSource>()->volume, 0.6f);

    // Empty sounds play nothing.
    AiClips::PlayLooped(source, {}, 1.0f);
    AiClips::PlayOnce(source, {}, 1.0f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(AiClips::IsSourceClip(source, {}));
    EXPECT_FALSE(AiClips::RandomSound({}));
}

}  // namespace
