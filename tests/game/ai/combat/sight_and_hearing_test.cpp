/*
 * Checks the sight and hearing queries of the combat AI against small scenes built in code. The
 * sight tests place boxes around an AI, step the world, then ask separately whether a target's
 * collider is in the sight sphere and how the line to it is judged. The hearing tests set the
 * fixture's own source, target sources and noise makers, and a single listen call reads them
 * together. Both table tests reuse one fixture for all their rows, so each row destroys what it
 * built before the next begins.
 */
#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "game/ai/combat/hearing_test.h"
#include "game/ai/combat/sight_test.h"
#include "game/ai/hostile/perception_markers.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

constexpr int kTargetLayer = 8;
constexpr LayerMaskBits kTargetMask = 1u << kTargetLayer;
constexpr LayerMaskBits kWallMask = 1u << 0;

// An AI at the origin looking along +Z, with the default sight: a 10 m sphere centred 8.5 m ahead and
// the sight line from 0.5 m up.
class SightQueries : public test::CoreTest {
protected:
    // The base class is constructed before the members, so Make can already be used to bind the
    // reference.
    SightQueries() : ai(Make("AI")) {}

    SceneObject& Box(std::string name, Vec3 at, Vec3 size, int layer) {
        SceneObject& o = Make(std::move(name));
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    SceneObject& Target(Vec3 at) { return Box("Target", at, {0.6f, 1.8f, 0.6f}, kTargetLayer); }
    SceneObject& Wall(Vec3 at) { return Box("Wall", at, {6, 3, 0.3f}, 0); }

    // Fixes the eye height at 0.5 m and obstructs with the wall layer unless told otherwise. It is
    // a line test only and takes no account of the sphere.
    SightTest::Outcome Judge(const SceneObject& target, LayerMaskBits obstruction = kWallMask) {
        return SightTest::Judge(ai.GetTransform(), 0.5f, target.GetTransform(), obstruction);
    }
    // Overlap returns colliders, so the target is looked up by its collider's address. The
    // sphere's centre is an offset that turns with the AI.
    bool InSphere(const SceneObject& target) {
        auto found = sight.Overlap(ai.GetTransform(), {0, 0, 8.5f}, 10.0f, kTargetMask);
        return std::find(found.begin(), found.end(), target.GetComponent<Collider>()) != found.end();
    }

    SceneObject& ai;
    SightTest sight;
};

TEST_F(SightQueries, ATargetIsSeenOnlyInTheSphereWithAClearLineAndDetectable) {
    struct Case {
        const char* name;
        Vec3 target;
        bool wall;               ///< a wall across +Z at 4 m
        LayerMaskBits obstruction;
        bool detectable;
        bool inSphere;
        SightTest::Outcome outcome;
    };
    // The last two rows expect Seen for targets outside the sphere: the line judgement does not
    // include the range, so a caller needs both answers. With a mask of 0 the same wall no longer
    // blocks.
    const Case cases[] = {
        {"ahead in the open", {0, 1, 8}, false, kWallMask, true, true, SightTest::Outcome::Seen},
        {"ahead behind a wall", {0, 1, 8}, true, kWallMask, true, true, SightTest::Outcome::Blocked},
        {"behind a wall, no obstruction layers", {0, 1, 8}, true, 0, true, true, SightTest::Outcome::Seen},
        {"ahead but not detectable", {0, 1, 8}, false, kWallMask, false, true, SightTest::Outcome::Undetectable},
        {"blocked wins over undetectable", {0, 1, 8}, true, kWallMask, false, true, SightTest::Outcome::Blocked},
        // The sphere reaches from 1.5 m behind the AI to 18.5 m ahead; a target 2 m behind is outside
        // it though the line to it is clear.
        {"2 m behind the AI", {0, 1, -2}, false, kWallMask, true, false, SightTest::Outcome::Seen},
        {"beyond the sphere's far side", {0, 1, 19}, false, kWallMask, true, false, SightTest::Outcome::Seen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& target = Target(c.target);
        target.AddComponent<Detectable>().detectable = c.detectable;
        // The wall is 3 m high and centred at 1 m, so it spans -0.5 to 2.5 m. A line from 0.5 m up
        // to the target's position at 1 m passes it at about 0.75 m.
        SceneObject* wall = c.wall ? &Wall({0, 1, 4}) : nullptr;
        Step();
        EXPECT_EQ(InSphere(target), c.inSphere);
        EXPECT_EQ(Judge(target, c.obstruction), c.outcome);
        // A wall left standing at 4 m would block the later rows that expect a clear line.
        world.Destroy(target);
        if (wall) world.Destroy(*wall);
        Step();
    }
}

TEST_F(SightQueries, TheSphereTurnsWithTheAIAndListsOnlyTheMaskInCreationOrder) {
    SceneObject& first = Target({1, 1, -6});
    Box("Crate", {0, 0.5f, -5}, {1, 1, 1}, 0);  // in the sphere, not on the mask
    SceneObject& second = Target({-1, 1, -7});
    Step();
    // The sphere's centre is at z = 8.5, so a target at z = -6 is 14.5 m from it, outside the 10 m
    // radius.
    EXPECT_TRUE(sight.Overlap(ai.GetTransform(), {0, 0, 8.5f}, 10.0f, kTargetMask).empty());

    // The half turn moves the sphere's centre to z = -8.5, within reach of both targets and the
    // crate. No Step is needed, because only the AI turned and the query takes its transform
    // directly.
    ai.GetTransform().SetRotation(glm::angleAxis(glm::radians(180.0f), Vec3(0, 1, 0)));
    auto found = sight.Overlap(ai.GetTransform(), {0, 0, 8.5f}, 10.0f, kTargetMask);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], first.GetComponent<Collider>());
    EXPECT_EQ(found[1], second.GetComponent<Collider>());
    // An empty mask finds nothing.
    EXPECT_TRUE(sight.Overlap(ai.GetTransform(), {0, 0, 8.5f}, 10.0f, 0).empty());
}

TEST_F(SightQueries, AnObjectWithoutDetectableIsSeen) {
    SceneObject& target = Target({0, 1, 5});
    Step();
    EXPECT_TRUE(SightTest::IsDetectable(target));
    EXPECT_EQ(Judge(target), SightTest::Outcome::Seen);
}

// The sight line starts at the AI's eye height: a low wall under it does not block, one above does.
TEST_F(SightQueries, TheSightLineStartsAtTheEyeHeight) {
    SceneObject& target = Target({0, 0.5f, 8});
    // The box reaches from the floor to 0.4 m, just under a level line at 0.5 m. From eye height
    // 0, a line rising to 0.5 m over 8 m is only about 0.06 m up when it meets the box.
    Box("Low", {0, 0.2f, 1}, {4, 0.4f, 0.2f}, 0);
    Step();
    EXPECT_EQ(Judge(target), SightTest::Outcome::Seen);
    EXPECT_EQ(SightTest::Judge(ai.GetTransform(), 0.0f, target.GetTransform(), kWallMask),
              SightTest::Outcome::Blocked);
}

// Holds one AI at the origin, one target and the three inputs of a listen, which start out empty;
// each test fills in those it needs.
class HearingQueries : public test::CoreTest {
protected:
    HearingQueries() : ai(Make("AI")), target(Make("Target")) {
        // Silence is enough, since a source counts as heard by its playing state and volume, not
        // by its samples. The world takes the clip over, so the Ref is made from the asset it
        // returns.
        auto made = std::make_unique<AudioClip>();
        made->MakeSilent(30.0f, 1000);
        clip = Ref<AudioClip>(&static_cast<AudioClip&>(world.AddAsset("Noise", std::move(made), TypeInfoOf<AudioClip>())));
    }
    AudioSource& Source(SceneObject& on, float volume, bool playing) {
        AudioSource& s = on.AddComponent<AudioSource>();
        s.clip = clip;
        // Leaves the explicit Play below as the only thing that starts the source.
        s.playOnAwake = false;
        s.volume = volume;
        if (playing) s.Play();
        return s;
    }
    HearAspect& NoiseMaker(Vec3 at, float volume, bool playing) {
        SceneObject& o = Make("Noise");
        o.GetTransform().SetPosition(at);
        Source(o, volume, playing);
        return o.AddComponent<HearAspect>();
    }
    // The distance to the target is passed in and not measured, so a test can vary it without
    // moving the target. Noise makers are judged by their real positions.
    HearingTest::Heard Listen(float dist) {
        return HearingTest::Listen(ai.GetTransform(), target.GetTransform(), dist, own, targetSources, noiseMakers,
                                   HearingTest::Settings{});
    }

    SceneObject& ai;
    SceneObject& target;
    Ref<AudioClip> clip;
    // A plain pointer that does not keep the source alive: set it again, or to null, after
    // destroying the component.
    AudioSource* own = nullptr;
    std::vector<Ref<AudioSource>> targetSources;
    std::vector<Ref<HearAspect>> noiseMakers;
};

// The defaults: hearing distance 20, quietest volume 0.2, arrival distance 1.5.
TEST_F(HearingQueries, TheTargetIsHeardThroughItsOwnSourceOrTheFirstAudibleOfItsSources) {
    target.GetTransform().SetPosition({0, 0, 10});
    const Vec3 at = target.GetTransform().Position();
    struct Case {
        const char* name;
        float ownVolume;  ///< < 0: the target has no source of its own
        bool ownPlaying;
        float childVolume;
        bool childPlaying;
        float dist;
        bool heard;
    };
    // Both limits are inclusive: volume 0.2 and distance 20 are heard, while 0.1 and 20.5 are not.
    // Rows about the own source give the child a silent source, so it cannot be what is heard.
    const Case cases[] = {
        {"own source playing loud enough", 0.5f, true, 0, false, 10, true},
        {"own source at exactly the quietest volume", 0.2f, true, 0, false, 10, true},
        {"own source too quiet", 0.1f, true, 0, false, 10, false},
        {"own source silent", 0.5f, false, 0, false, 10, false},
        {"own source playing, target at exactly the hearing distance", 0.5f, true, 0, false, 20, true},
        {"own source playing, target too far", 0.5f, true, 0, false, 20.5f, false},
        {"no own source, a child's source playing", -1, false, 0.5f, true, 10, true},
        {"own source too quiet, a child's loud enough", 0.1f, true, 0.5f, true, 10, true},
        {"a child's source too quiet", -1, false, 0.1f, true, 10, false},
        {"a child's source playing, target too far", -1, false, 0.5f, true, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& child = Make("Child", &target);
        own = c.ownVolume >= 0 ? &Source(target, c.ownVolume, c.ownPlaying) : nullptr;
        targetSources = {Ref<AudioSource>(&Source(child, c.childVolume, c.childPlaying))};
        // The own source also heads the list, so when it is too quiet at 0.1 the search must pass
        // over it to reach the child's at 0.5.
        if (own) targetSources.insert(targetSources.begin(), Ref<AudioSource>(own));
        const HearingTest::Heard heard = Listen(c.dist);
        EXPECT_EQ(heard.target.has_value(), c.heard);
        if (heard.target) {
            EXPECT_EQ(*heard.target, at);
        }
        EXPECT_FALSE(heard.noise);
        // Only the component goes, because the target itself serves every row.
        if (own) world.Destroy(*own);
        world.Destroy(child);
        Step();
    }
}

TEST_F(HearingQueries, NoiseMakersAreHeardInOrderWithinTheHearingDistanceAndBeyondArrival) {
    struct Case {
        const char* name;
        Vec3 at;
        float volume;
        bool playing;
        bool heard;
    };
    // The range is open at the near end and closed at the far one: a noise at 1.5 m is ignored,
    // one at 20 m is heard.
    const Case cases[] = {
        {"in range and loud", {0, 0, 10}, 0.5f, true, true},
        {"silent", {0, 0, 10}, 0.5f, false, false},
        {"too quiet", {0, 0, 10}, 0.1f, true, false},
        {"too far", {0, 0, 21}, 0.5f, true, false},
        {"at exactly the hearing distance", {0, 0, 20}, 0.5f, true, true},
        {"within the arrival distance", {0, 0, 1}, 0.5f, true, false},
        {"at exactly the arrival distance", {0, 0, 1.5f}, 0.5f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HearAspect& maker = NoiseMaker(c.at, c.volume, c.playing);
        noiseMakers = {Ref<HearAspect>(maker)};
        // The target has no sources here and 100 is far beyond its hearing distance, so only the
        // noise maker can be reported.
        const HearingTest::Heard heard = Listen(100.0f);
        EXPECT_EQ(heard.noise.has_value(), c.heard);
        if (heard.noise) {
            EXPECT_EQ(*heard.noise, c.at);
        }
        world.Destroy(maker.Owner());
        Step();
    }

    // The first audible one in order wins; those before it that fail a test, and one without a
    // source or destroyed, are passed over.
    HearAspect& quiet = NoiseMaker({0, 0, 5}, 0.05f, true);
    SceneObject& bare = Make("Bare");
    HearAspect& sourceless = bare.AddComponent<HearAspect>();
    // Loud and in range, it would win over the later ones if it were not destroyed before the
    // listen.
    HearAspect& gone = NoiseMaker({0, 0, 4}, 1.0f, true);
    HearAspect& second = NoiseMaker({3, 0, 6}, 0.5f, true);
    // As far away as the second but louder (0.9 against 0.5), so the result shows that order
    // decides, not volume.
    HearAspect& third = NoiseMaker({-3, 0, 6}, 0.9f, true);
    noiseMakers = {Ref<HearAspect>(quiet), Ref<HearAspect>(sourceless), Ref<HearAspect>(gone),
                   Ref<HearAspect>(second), Ref<HearAspect>(third)};
    world.Destroy(gone.Owner());
    Step();
    const HearingTest::Heard heard = Listen(100.0f);
    ASSERT_TRUE(heard.noise);
    EXPECT_EQ(*heard.noise, Vec3(3, 0, 6));
}

// The target heard through its own source ends the listen; heard through one of its sources, the
// noise makers are still listened to, and both are reported.
TEST_F(HearingQueries, OnlyTheOwnSourceEndsTheListen) {
    target.GetTransform().SetPosition({0, 0, 10});
    // About 7.1 m from the AI, between the arrival and hearing distances, so it is audible in both
    // listens.
    noiseMakers = {Ref<HearAspect>(NoiseMaker({5, 0, 5}, 0.5f, true))};
    SceneObject& child = Make("Child", &target);
    targetSources = {Ref<AudioSource>(&Source(child, 0.5f, true))};

    HearingTest::Heard heard = Listen(10.0f);
    EXPECT_TRUE(heard.target);
    ASSERT_TRUE(heard.noise);
    EXPECT_EQ(*heard.noise, Vec3(5, 0, 5));

    // The child's source and the noise maker play on, so the own source alone accounts for the
    // noise no longer being reported.
    own = &Source(target, 0.5f, true);
    heard = Listen(10.0f);
    EXPECT_TRUE(heard.target);
    EXPECT_FALSE(heard.noise);
}

}  // namespace
