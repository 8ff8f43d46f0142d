// Clip players: cross-fades, queued cross-fades, clips that end, scaled and physics time, clips
// declared in a scene with their tracks.

#include <string>

#include "engine/animation/clip_player.h"
#include "tests/engine/assets/content_test_support.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

// Builds a slot with a length but no clip file and hence no tracks, which is enough for the tests
// of time and weight. The pose itself is tested further down with clips from files.
ClipSlot Slot(std::string name, float length, WrapMode wrap, float speed = 1.0f) {
    ClipSlot s;
    s.name = std::move(name);
    s.length = length;
    s.wrapMode = wrap;
    s.speed = speed;
    return s;
}

class ClipPlayerTest : public test::CoreTest {
protected:
    // A model with a walk and a run loop of a second each and a blow of half a second.
    ClipPlayer& Model() {
        // The slots are assigned after the component was added, and no clip is started here, so
        // each test begins with nothing playing.
        ClipPlayer& p = Make("Model").AddComponent<ClipPlayer>();
        p.clips = {Slot("Walk", 1.0f, WrapMode::Loop), Slot("Run", 1.0f, WrapMode::Loop),
                   Slot("Blow", 0.5f, WrapMode::Once)};
        return p;
    }
};

// Checks weights in the middle and at the end of a fade, then the two special cases of fading to
// the clip already playing and fading in no time.
TEST_F(ClipPlayerTest, CrossFadeBlendsOverItsTimeAndThenStopsTheOthers) {
    ClipPlayer& p = Model();
    ASSERT_TRUE(p.Play("Walk"));
    Step(5, 0.1f);
    EXPECT_NEAR(p.State("Walk")->time, 0.5f, 1e-4f);

    p.CrossFade("Run", 0.4f);
    // Two frames are half of the 0.4 s fade, so the weights meet at 0.5 and both clips count as
    // playing.
    Step(2, 0.1f);
    EXPECT_TRUE(p.IsPlaying("Walk"));
    EXPECT_TRUE(p.IsPlaying("Run"));
    EXPECT_NEAR(p.State("Run")->Weight(), 0.5f, 1e-4f);
    EXPECT_NEAR(p.State("Walk")->Weight(), 0.5f, 1e-4f);
    // At 0.4 s the fade is complete. The clip faded out is stopped, not left running at weight 0.
    Step(2, 0.1f);
    EXPECT_FALSE(p.IsPlaying("Walk"));
    EXPECT_FLOAT_EQ(p.State("Run")->Weight(), 1.0f);

    // Cross-fading to the clip already playing goes on from where it is.
    const float runTime = p.State("Run")->time;
    p.CrossFade("Run");
    Step(1, 0.1f);
    // A restart would put the time at 0.1. Continuing gives the earlier time plus one frame.
    EXPECT_NEAR(p.State("Run")->time, runTime + 0.1f, 1e-4f);

    // A fade of 0 switches at once.
    p.CrossFade("Walk", 0.0f);
    // Checked without a step in between, since a fade of 0 must not wait for the next frame.
    EXPECT_FALSE(p.IsPlaying("Run"));
    EXPECT_FLOAT_EQ(p.State("Walk")->Weight(), 1.0f);
}

TEST_F(ClipPlayerTest, ACrossFadeAskedForEveryFrameEndsInItsFadeTime) {
    // A held key asks for the same cross-fade each frame; it must still end on time and stop the
    // clip it fades out.
    ClipPlayer& p = Model();
    ASSERT_TRUE(p.Play("Walk"));
    // Each frame adds 0.1 / 0.4 = 0.25 to the weight, so four frames complete the fade and the
    // fifth asks for a clip that is already at full weight. If every call began the fade anew, Run
    // would not get there on time.
    for (int frame = 0; frame < 5; ++frame) {
        p.CrossFade("Run", 0.4f);
        Step(1, 0.1f);
    }
    EXPECT_FLOAT_EQ(p.State("Run")->Weight(), 1.0f);
    EXPECT_FALSE(p.IsPlaying("Walk"));

    // Turning back half-way starts a new fade at the pace of its own length.
    p.CrossFade("Walk", 0.4f);
    // Half way back, both clips have a weight of 0.5, which is where the next fade starts.
    Step(2, 0.1f);
    p.CrossFade("Run", 0.4f);
    Step(1, 0.1f);
    // The new fade covers the remaining 0.5 in its full 0.4 s. One frame is a quarter of that, so
    // the weight is 0.5 + 0.125 = 0.625.
    EXPECT_NEAR(p.State("Run")->Weight(), 0.5f + 0.5f * 0.25f, 1e-4f);
}

// Takes a queued fade through its three situations: behind a clip that ends, behind a loop, and
// with nothing playing.
TEST_F(ClipPlayerTest, AQueuedCrossFadeStartsWhenTheCurrentClipCompletes) {
    ClipPlayer& p = Model();
    p.CrossFade("Blow", 0.0f);
    p.CrossFadeQueued("Walk", 0.2f);
    // At 0.4 s the blow of 0.5 s is still running, so the queued clip must not have started, not
    // even at weight 0.
    Step(4, 0.1f);
    EXPECT_TRUE(p.IsPlaying("Blow"));
    EXPECT_FALSE(p.IsPlaying("Walk"));

    Step(1, 0.1f);  // the blow's half second is over
    EXPECT_FALSE(p.IsPlaying("Blow"));
    EXPECT_TRUE(p.IsPlaying("Walk"));
    // The fade starts in the frame in which the blow ends and counts from the next one, so the
    // first weight is 0 and two more frames complete the 0.2 s.
    EXPECT_FLOAT_EQ(p.State("Walk")->Weight(), 0.0f);
    Step(2, 0.1f);
    EXPECT_FLOAT_EQ(p.State("Walk")->Weight(), 1.0f);

    // Behind a loop, the queued clip waits for the loop to come round.
    p.CrossFadeQueued("Blow", 0.0f);
    // Walk had run for 0.2 s when the blow was queued, so five frames bring it to 0.7 s, still
    // inside its round.
    Step(5, 0.1f);
    EXPECT_FALSE(p.IsPlaying("Blow"));
    // Four more frames pass the loop's end at 1.0 s. The queued fade of 0 then switches at once,
    // which stops Walk.
    Step(4, 0.1f);
    EXPECT_TRUE(p.IsPlaying("Blow"));
    EXPECT_FALSE(p.IsPlaying("Walk"));

    // With nothing playing it starts at once; Stop drops what is still queued.
    p.Stop();
    p.CrossFadeQueued("Run", 0.0f);
    EXPECT_TRUE(p.IsPlaying("Run"));
    p.CrossFadeQueued("Blow");
    p.Stop();
    // Twenty frames are two rounds of Run, long enough for a blow left in the queue to have shown
    // itself.
    Step(20, 0.1f);
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(ClipPlayerTest, AClipPlayedOnceEndsAfterItsLengthOverItsSpeedOnScaledTime) {
    ClipPlayer& p = Model();
    // At double speed the half second of the clip takes 0.25 s, so it ends within the third frame.
    p.State("Blow")->speed = 2.0f;
    p.Play("Blow");
    Step(2, 0.1f);
    EXPECT_TRUE(p.IsPlaying("Blow"));

    Time::SetTimeScale(0.0f);
    // Two frames at double speed had brought the clip to 0.4 s, and fifty frames with a time scale
    // of zero must leave it there.
    Step(50, 0.1f);
    EXPECT_TRUE(p.IsPlaying("Blow")) << "a paused game freezes the clip";
    EXPECT_NEAR(p.State("Blow")->time, 0.4f, 1e-4f);

    Time::SetTimeScale(1.0f);
    Step(1, 0.1f);
    EXPECT_FALSE(p.IsPlaying("Blow"));
    EXPECT_FALSE(p.IsPlaying());
    // A clip that ends goes back to time 0, so its next play starts from the beginning.
    EXPECT_FLOAT_EQ(p.State("Blow")->time, 0.0f);

    // A disabled player holds its clips where they are.
    p.Play("Walk");
    p.SetEnabled(false);
    Step(3, 0.1f);
    // The clip was started just before the player was disabled. It stays at 0, and on enabling
    // goes on by one frame without catching up on the three it missed.
    EXPECT_FLOAT_EQ(p.State("Walk")->time, 0.0f);
    p.SetEnabled(true);
    Step(1, 0.1f);
    EXPECT_NEAR(p.State("Walk")->time, 0.1f, 1e-4f);
}

TEST_F(ClipPlayerTest, AClipAddedUnderANewNameCanAnimateInStepWithPhysics) {
    ClipPlayer& model = Model();
    ClipPlayer& ragdoll = Make("Ragdoll").AddComponent<ClipPlayer>();
    // The new slot takes over the length of the model's blow under a name of its own. It belongs
    // to the ragdoll, so the model still knows no such clip.
    ragdoll.AddClip(*model.State("Blow"), "DeathAnimation");
    ragdoll.animatePhysics = true;
    ragdoll.CrossFade("DeathAnimation", 0.3f);
    EXPECT_FLOAT_EQ(ragdoll.State("DeathAnimation")->length, 0.5f);
    EXPECT_EQ(model.State("DeathAnimation"), nullptr);

    // Frames of 0.01 s with physics steps of 0.02 s: the clip moves on in whole steps.
    Step(3, 0.01f);
    // Three frames make 0.03 s, which holds one whole physics step. On frame time the clip would
    // read 0.03.
    EXPECT_NEAR(ragdoll.State("DeathAnimation")->time, 0.02f, 1e-4f);
    // Fifty frames in all are 0.5 s, or 25 physics steps of 0.02 s, which is exactly the clip's
    // length.
    Step(47, 0.01f);
    EXPECT_FALSE(ragdoll.IsPlaying("DeathAnimation"));
}

// Goes through all three ways of asking for a clip. They share one warning per name, and none of
// them leaves anything playing.
TEST_F(ClipPlayerTest, AnUnknownClipIsRefusedWithOneWarning) {
    ClipPlayer& p = Model();
    EXPECT_FALSE(p.Play("Fly"));
    p.CrossFade("Fly");
    p.CrossFadeQueued("Fly");
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "no clip named \"Fly\""), 1);
}

TEST(ClipPlayerScene, ClipsDeclaredInASceneWriteTheirTracksAndTheDefaultClipPlaysWhenEnabled) {
    content_test::TempFolder content("clip-scene");
    // The file gives no length, so it is taken from the last key at 1 second. The "Once" mode
    // comes from here too, as the slot in the scene does not set one.
    content.Write("clips/LidOpen.json", R"({
        "wrapMode": "Once",
        "tracks": [{"path": "Lid", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]},
                   {"path": "Lid", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]
    })");
    // "clip" names the slot to start with, while "clip" inside a slot names the file. "Idle" has
    // no file, just a length, and still counts as a clip.
    content.Write("scenes/Chest.json", R"({"objects": [
        {"id": "chest", "name": "Chest",
         "components": [{"type": "ClipPlayer", "fields": {
             "clip": "Open",
             "clips": [{"name": "Open", "clip": "LidOpen"}, {"name": "Idle", "length": 2, "wrapMode": "Loop"}]}}],
         "children": [{"name": "Lid"}]}
    ]})");
    Runtime runtime(content_test::OptionsFor(content.Path()));
    runtime.LoadSceneOrThrow("Chest");
    SceneObject* chest = runtime.GetWorld().Find("Chest");
    ASSERT_NE(chest, nullptr);
    auto* player = chest->GetComponent<ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->ClipCount(), 2);
    EXPECT_FLOAT_EQ(player->State("Open")->length, 1.0f);
    // No frame has been run yet: loading the scene enables the player, and that starts the default
    // clip.
    EXPECT_TRUE(player->IsPlaying("Open"));

    const Transform& lid = *chest->GetTransform().Find("Lid");
    // Half of the one-second clip gives half of each track: a height of 1 out of 2 and a turn of
    // 45 out of 90 degrees.
    runtime.RunFrames(5, 0.1f);
    EXPECT_NEAR(lid.LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(lid.LocalEulerAngles().y, 45.0f, 1e-2f);
    runtime.RunFrames(10, 0.1f);
    // Played once: it ended and left its last pose.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(lid.LocalPosition().y, 2.0f, 1e-4f);
}

TEST(ClipPlayerScene, ACrossFadeBlendsTheTracksOfBothClipsByTheirWeights) {
    content_test::TempFolder content("clip-blend");
    // Both keys of each position and rotation track are equal, so the pose does not depend on the
    // clip's time and any change in the arm comes from the weights. The two rotations are
    // opposite, so equal weights cancel out.
    content.Write("clips/Left.json", R"({"wrapMode": "Loop", "tracks": [
        {"path": "Arm", "property": "position", "keys": [[0, [-1, 0, 0]], [1, [-1, 0, 0]]]},
        {"path": "Arm", "property": "rotation", "keys": [[0, [0, -40, 0]], [1, [0, -40, 0]]]},
        {"path": "Arm", "property": "active", "keys": [[0, true]]}]})");
    content.Write("clips/Right.json", R"({"wrapMode": "Loop", "tracks": [
        {"path": "Arm", "property": "position", "keys": [[0, [1, 0, 2]], [1, [1, 0, 2]]]},
        {"path": "Arm", "property": "rotation", "keys": [[0, [0, 40, 0]], [1, [0, 40, 0]]]},
        {"path": "Arm", "property": "active", "keys": [[0, false]]}]})");
    // The slots have no names here and are found under the names of their clip files.
    content.Write("scenes/Arms.json", R"({"objects": [
        {"name": "Body", "components": [{"type": "ClipPlayer", "fields": {
             "clips": [{"clip": "Left"}, {"clip": "Right"}]}}],
         "children": [{"name": "Arm"}]}]})");
    Runtime runtime(content_test::OptionsFor(content.Path()));
    runtime.LoadSceneOrThrow("Arms");
    SceneObject& body = *runtime.GetWorld().Find("Body");
    auto& player = *body.GetComponent<ClipPlayer>();
    SceneObject& arm = body.GetTransform().Find("Arm")->Owner();

    player.Play("Left");
    runtime.RunFrames(1, 0.1f);
    EXPECT_NEAR(arm.GetTransform().LocalPosition().x, -1.0f, 1e-4f);
    player.CrossFade("Right", 0.4f);
    runtime.RunFrames(1, 0.1f);  // weights 0.75 and 0.25
    // The weighted sums are -1 * 0.75 + 1 * 0.25 = -0.5 for x and 2 * 0.25 = 0.5 for z.
    EXPECT_NEAR(arm.GetTransform().LocalPosition().x, -0.5f, 1e-4f);
    EXPECT_NEAR(arm.GetTransform().LocalPosition().z, 0.5f, 1e-4f);
    // Left says active and still has the larger weight. A boolean cannot be mixed, so it changes
    // over as a whole.
    EXPECT_TRUE(arm.ActiveSelf()) << "a boolean comes from the heaviest clip";
    runtime.RunFrames(1, 0.1f);  // half way
    EXPECT_NEAR(arm.GetTransform().LocalPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Angle(arm.GetTransform().LocalRotation(), kIdentity), 0.0f, 1e-2f);
    // The fourth frame of the fade leaves Right alone at full weight. The arm is now switched off,
    // but the player sits on the body and keeps writing the arm's pose.
    runtime.RunFrames(2, 0.1f);
    EXPECT_NEAR(arm.GetTransform().LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(arm.GetTransform().LocalEulerAngles().y, 40.0f, 1e-2f);
    EXPECT_FALSE(arm.ActiveSelf());
}

// The fragments include the file name, and the line where one is known, so the whole start of the
// message is pinned down.
TEST(ClipFiles, ABrokenClipFileIsAnErrorNamingTheFile) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The cases are a clip with neither length nor tracks, a key the format does not know, and a
    // track without any keys.
    const Case cases[] = {
        {"{}", "clips/Bad.json: a clip needs a \"length\" or \"tracks\""},
        {R"({"length": 1, "loop": true})", "clips/Bad.json:1: unknown key \"loop\""},
        {R"({"tracks": [{"property": "scale", "keys": []}]})", "clips/Bad.json:1: tracks[0]: keys: expected"},
    };
    content_test::TempFolder content("clip-bad");
    Runtime runtime(content_test::OptionsFor(content.Path()));
    for (const Case& c : cases) {
        // One runtime loads the same name again after each failure, so an error must not keep the
        // rewritten file from being read.
        content.Write("clips/Bad.json", c.text);
        try {
            runtime.GetContent().LoadAsset("Bad");
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace
