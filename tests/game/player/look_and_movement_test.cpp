// The player's look and movement bindings, driven by scripted keys and pointer through the frame loop:
// the body and hand animations, the breath after a run and the camera wiggle over one table of key
// sequences, the use gesture and its delayed hand-back, the key toggles and the free look.

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/player/camera_free.h"
#include "game/player/camera_wiggle_run.h"
#include "game/player/fps_animation_controller.h"
#include "game/player/key_toggles.h"
#include "game/player/use.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using gloam::Key;
using gloam::Vec3;

// The player with its hand and the main camera. The hand's controller rests in "Rest" and the blur
// in "Clear", so that every state the bindings play shows; the wiggle starts disabled, the
// depth-of-field effect enabled and the pause button shown.
constexpr const char* kRigScene = R"({"objects": [
    {"id": "player", "name": "Player", "tag": "Player", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "Use", "fields": {"UseSoundSource": {"object": "player", "type": "AudioSource"},
                                    "UseSound": "Click", "Hand": "hand", "InvokeControllerTime": 0.5}}]},
    {"id": "hand", "name": "Hand", "tag": "Hand", "components": [
        {"type": "ClipPlayer", "fields": {"wrapMode": "Loop", "playAutomatically": false, "clips": [
            {"name": "FriendWuddleSkeleton|Standing", "length": 1},
            {"name": "FriendWuddleSkeleton|GoingForward", "length": 1},
            {"name": "FriendWuddleSkeleton|GoingLeft", "length": 1},
            {"name": "FriendWuddleSkeleton|GoingBack", "length": 1},
            {"name": "FriendWuddleSkeleton|GoingRight", "length": 1},
            {"name": "FriendWuddleSkeleton|Jumping", "length": 1},
            {"name": "FriendWuddleSkeleton|RunForward", "length": 1},
            {"name": "FriendWuddleSkeleton|RunLeft", "length": 1},
            {"name": "FriendWuddleSkeleton|RunBack", "length": 1},
            {"name": "FriendWuddleSkeleton|RunRight", "length": 1},
            {"name": "FriendWuddleSkeleton|Taking", "length": 1}]}},
        {"type": "FPSAnimationController"},
        {"type": "AnimationController", "fields": {"controller": "HandStates"}},
        {"type": "RunHand", "fields": {"RunHandMovementS": {"object": "hand", "type": "AnimationController"}}}]},
    {"id": "cam", "name": "MainCamera", "tag": "MainCamera", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "PlayerRunSound", "fields": {"PlayerSourceSoundRun": {"object": "cam", "type": "AudioSource"},
                                               "PlayerSoundRun": "Breath",
                                               "Blur": {"object": "blur", "type": "AnimationController"}}},
        {"type": "AnimationController", "enabled": false, "fields": {"controller": "Wiggle"}},
        {"type": "DepthOfField"},
        {"type": "CameraWiggleRun", "fields": {"CameraObject": "cam", "PauseMenu": "pause"}}]},
    {"id": "blur", "name": "Blur", "components": [{"type": "AnimationController", "fields": {"controller": "BlurStates"}}]},
    {"id": "pause", "name": "PauseButton"}
]})";

// One of each toggle, every target in its resting state: the jump sound off, the light and its
// sound on, the fly-camera light shown, the other camera inactive.
constexpr const char* kTogglesScene = R"({"objects": [
    {"id": "jump", "name": "JumpSound", "components": [
        {"type": "AudioSource", "enabled": false, "fields": {"clip": "Click"}},
        {"type": "JumpingSound", "fields": {"jumpingsound": {"object": "jump", "type": "AudioSource"}}}]},
    {"id": "torch", "name": "Torch", "components": [
        {"type": "Light"},
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "Fonarik", "fields": {"fonarik": {"object": "torch", "type": "Light"}}},
        {"type": "FonarikSound", "fields": {"fonariksound": {"object": "torch", "type": "AudioSource"}}}]},
    {"id": "flylight", "name": "FlyLight"},
    {"id": "other", "name": "OtherCamera", "active": false},
    {"name": "Switches", "components": [
        {"type": "FlyCameraLight", "fields": {"Light": "flylight"}},
        {"type": "CameraChange", "fields": {"Camera": "other"}}]}
]})";

class LookAndMovementTest : public GameTest {
protected:
    LookAndMovementTest() {
        content.Write("sounds/Click.wav", audio_test::Wav({}));
        content.Write("sounds/Breath.wav", audio_test::Wav({.frequency = 1000, .frames = 3000}));
        content.Write("controllers/HandStates.json",
                      R"({"defaultState": "Rest", "states": {"Rest": {}, "HandRun": {"wrapMode": "Loop", "length": 1}, "HandIdle": {}}})");
        content.Write("controllers/Wiggle.json", R"({"states": {"Sway": {"wrapMode": "Loop", "length": 1}}})");
        content.Write("controllers/BlurStates.json",
                      R"({"defaultState": "Clear", "states": {"Clear": {}, "PlayerBreathAfterRunning": {"length": 5}, "PlayerNotRunning": {}}})");
        Scene("Rig", kRigScene);
        Scene("Toggles", kTogglesScene);
    }

    void StartScene(const char* name) {
        Start();
        ASSERT_TRUE(runtime->LoadScene(name));
        Step();
    }

    template <class T>
    T& Get(const char* object) {
        gloam::SceneObject* o = World().Find(object);
        if (!o) throw std::runtime_error(std::string(object) + " is not in the scene");
        T* c = o->GetComponent<T>();
        if (!c) throw std::runtime_error(std::string(object) + " has no such component");
        return *c;
    }
    gloam::InputSystem& Keys() { return runtime->GetInput(); }

    // One frame in which `down` go down and `up` go up.
    void Frame(const std::vector<Key>& down, const std::vector<Key>& up = {}) {
        for (Key k : down) Keys().FeedKey(k, true);
        for (Key k : up) Keys().FeedKey(k, false);
        Step();
    }
    void Click() {
        Keys().FeedPointerButton(true);
        Step();
        Keys().FeedPointerButton(false);
        Step();
    }

    // The heaviest clip once the fades of the held keys have run for 0.6 s. A cross-fade asked for
    // again every frame comes ever closer to full weight without reaching it.
    std::string SettledClip() {
        Step(30);
        auto& clips = Get<gloam::ClipPlayer>("Hand");
        std::string heaviest;
        float weight = 0.5f;
        for (const char* name : {"Standing", "GoingForward", "GoingLeft", "GoingBack", "GoingRight", "Jumping",
                                 "RunForward", "RunLeft", "RunBack", "RunRight", "Taking"}) {
            const gloam::ClipState* clip = clips.State(std::string("FriendWuddleSkeleton|") + name);
            if (clip->Playing() && clip->Weight() > weight) {
                heaviest = name;
                weight = clip->Weight();
            }
        }
        return heaviest;
    }
};

// What the breath source does.
enum class Breath { Silent, Playing, Paused };

Breath BreathOf(const gloam::AudioSource& source) {
    if (source.IsPaused()) return Breath::Paused;
    return source.IsPlaying() ? Breath::Playing : Breath::Silent;
}

TEST_F(LookAndMovementTest, KeySequencesDriveTheBodyHandBreathAndWiggle) {
    constexpr Key W = Key::W, A = Key::A, S = Key::S, D = Key::D, Shift = Key::LeftShift;
    // Vectors, not initializer lists: the table outlives the braces that build it.
    struct Press {
        std::vector<Key> down, up;
    };
    const struct {
        const char* name;
        std::vector<Press> frames;
        const char* clip;  ///< once the held keys have settled
        const char* hand;
        Breath breath;
        const char* blur;
        bool wiggle, depthOfField, pauseShown;
    } cases[] = {
        {"standing still", {{}}, "Standing", "Rest", Breath::Silent, "Clear", false, true, true},
        {"walk forward", {{{W}, {}}}, "GoingForward", "Rest", Breath::Silent, "Clear", false, true, true},
        {"walk back and right: the later key wins", {{{S, D}, {}}}, "GoingRight", "Rest", Breath::Silent, "Clear", false, true, true},
        {"run forward", {{{Shift}, {}}, {{W}, {}}}, "RunForward", "HandRun", Breath::Silent, "Clear", true, true, false},
        {"run with W and A held", {{{W, A, Shift}, {}}}, "RunLeft", "HandRun", Breath::Silent, "Clear", true, true, false},
        {"run back", {{{S, Shift}, {}}}, "RunBack", "HandRun", Breath::Silent, "Clear", true, true, false},
        // The run goes on forward: the wiggle stays and the button stays hidden, but the released key
        // switched the focus effect off, and the breath its release started is paused again.
        {"W, A and Shift held, A released", {{{W, A, Shift}, {}}, {{}, {A}}}, "RunForward", "HandIdle",
         Breath::Paused, "PlayerNotRunning", true, false, false},
        {"Shift released while W is held", {{{W, Shift}, {}}, {{}, {Shift}}}, "GoingForward", "HandIdle",
         Breath::Playing, "PlayerBreathAfterRunning", false, false, true},
        {"W released while Shift is held", {{{W, Shift}, {}}, {{}, {W}}}, "Standing", "HandIdle", Breath::Playing,
         "Clear", false, false, true},
        {"turn from W to D while running", {{{W, Shift}, {}}, {{D}, {}}, {{}, {W}}}, "RunRight", "HandIdle",
         Breath::Paused, "PlayerNotRunning", true, false, false},
        {"walk, then stop", {{{W}, {}}, {{}, {W}}}, "Standing", "HandIdle", Breath::Silent, "Clear", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        StartScene("Rig");
        gloam::SceneObject* pauseButton = World().Find("PauseButton");  // finding sees active objects only
        for (const Press& p : c.frames) Frame(p.down, p.up);

        EXPECT_EQ(Get<gloam::AnimationController>("Hand").CurrentState(), c.hand);
        auto& breath = Get<gloam::AudioSource>("MainCamera");
        EXPECT_EQ(BreathOf(breath), c.breath);
        if (c.breath != Breath::Silent) {
            EXPECT_EQ(breath.clip, &Load<gloam::AudioClip>("Breath"));
        }
        EXPECT_EQ(Get<gloam::AnimationController>("Blur").CurrentState(), c.blur);
        EXPECT_EQ(Get<gloam::AnimationController>("MainCamera").Enabled(), c.wiggle);
        EXPECT_EQ(Get<gloam::DepthOfField>("MainCamera").Enabled(), c.depthOfField);
        EXPECT_EQ(pauseButton->ActiveSelf(), c.pauseShown);
        EXPECT_EQ(SettledClip(), c.clip);
    }
}

// Without its camera object the wiggle has nothing to switch, but running still hides the pause
// button and stopping shows it again.
TEST_F(LookAndMovementTest, WithoutItsCameraObjectTheWiggleStillHidesThePauseButton) {
    StartScene("Rig");
    gloam::SceneObject* pauseButton = World().Find("PauseButton");
    Get<CameraWiggleRun>("MainCamera").CameraObject = {};
    Frame({Key::W, Key::LeftShift});
    EXPECT_FALSE(pauseButton->ActiveSelf());
    Frame({}, {Key::LeftShift});
    EXPECT_TRUE(pauseButton->ActiveSelf());
}

TEST_F(LookAndMovementTest, SpacePlaysTheJumpAtOnceAndARunInTheSameFrameFadesOverIt) {
    StartScene("Rig");
    auto& clips = Get<gloam::ClipPlayer>("Hand");
    Frame({Key::Space});
    EXPECT_TRUE(clips.IsPlaying("FriendWuddleSkeleton|Jumping"));
    EXPECT_EQ(clips.State("FriendWuddleSkeleton|Jumping")->Weight(), 1.0f);
    EXPECT_FALSE(clips.IsPlaying("FriendWuddleSkeleton|Standing"));

    Frame({Key::W, Key::LeftShift}, {Key::Space});
    Frame({Key::Space});
    EXPECT_LT(clips.State("FriendWuddleSkeleton|Jumping")->Weight(), 1.0f);
    EXPECT_GT(clips.State("FriendWuddleSkeleton|RunForward")->Weight(), 0.0f);
    EXPECT_EQ(SettledClip(), "RunForward");
}

TEST_F(LookAndMovementTest, AUsePressHandsTheBodyAnimationBackAfterTheDelay) {
    const struct {
        const char* name;
        bool disableUse;  ///< the use trigger disarms the gesture right after the press
        bool soundSource;  ///< false: the scene gives no source for the use sound
    } cases[] = {{"stays enabled", false, true}, {"disabled meanwhile", true, true}, {"no sound source", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        StartScene("Rig");
        auto& body = Get<FPSAnimationController>("Hand");
        auto& use = Get<Use>("Player");
        if (!c.soundSource) use.UseSoundSource = {};
        Click();
        EXPECT_FALSE(body.Enabled());
        auto& clips = Get<gloam::ClipPlayer>("Hand");
        EXPECT_TRUE(clips.IsPlaying("FriendWuddleSkeleton|Taking"));
        const auto& voices = Get<gloam::AudioSource>("Player").Voices();
        ASSERT_EQ(voices.size(), c.soundSource ? 1u : 0u);
        if (c.soundSource) {
            EXPECT_EQ(voices[0].clip, &Load<gloam::AudioClip>("Click"));
            EXPECT_FALSE(voices[0].main);
            EXPECT_EQ(voices[0].volumeScale, 1.0f);
        }
        if (c.disableUse) use.SetEnabled(false);

        Step(22);  // 0.46 s since the press
        EXPECT_FALSE(body.Enabled());
        Step(3);   // 0.52 s
        EXPECT_TRUE(body.Enabled());
        EXPECT_FALSE(use.IsCallPending("FPSControllerStart"));
    }
}

TEST_F(LookAndMovementTest, ASecondPressWhileOneIsPendingSchedulesASecondHandBack) {
    StartScene("Rig");
    auto& body = Get<FPSAnimationController>("Hand");
    auto& use = Get<Use>("Player");
    // In frames of 0.02 s since the first press: the first hand-back is due at 25, the second at 40.
    Click();   // pressed in frame 0
    Step(13);
    Click();   // pressed in frame 15
    Step(10);  // frame 26
    EXPECT_TRUE(body.Enabled());
    EXPECT_TRUE(use.IsCallPending("FPSControllerStart"));

    body.SetEnabled(false);
    Step(12);  // frame 38
    EXPECT_FALSE(body.Enabled());
    Step(3);   // frame 41
    EXPECT_TRUE(body.Enabled());
    EXPECT_FALSE(use.IsCallPending("FPSControllerStart"));
}

TEST_F(LookAndMovementTest, TogglesFlipOnEachPressAndADisabledToggleDoesNothing) {
    StartScene("Toggles");
    auto jumpSound = [&] { return Get<gloam::AudioSource>("JumpSound").Enabled(); };
    auto light = [&] { return Get<gloam::Light>("Torch").Enabled(); };
    auto lightSound = [&] { return Get<gloam::AudioSource>("Torch").Enabled(); };
    auto flyLight = [&] { return World().Find("FlyLight") != nullptr; };  // finding sees active objects only

    EXPECT_TRUE(World().Find("OtherCamera")) << "CameraChange activates its camera in its first frame";

    // Space twice: the jump sound is enabled (and plays) by the first press, disabled by the second.
    Frame({Key::Space});
    EXPECT_TRUE(jumpSound());
    EXPECT_TRUE(Get<gloam::AudioSource>("JumpSound").IsPlaying());
    Frame({}, {Key::Space});
    EXPECT_TRUE(jumpSound()) << "held and released are no presses";
    Frame({Key::Space});
    EXPECT_FALSE(jumpSound());

    // Q switches the light and its sound together, each from its own state.
    Frame({Key::Q});
    EXPECT_FALSE(light());
    EXPECT_FALSE(lightSound());
    Frame({}, {Key::Q});
    Frame({Key::Q});
    EXPECT_TRUE(light());
    EXPECT_TRUE(lightSound());

    Click();
    EXPECT_FALSE(flyLight());
    Click();
    EXPECT_TRUE(flyLight());

    // Disabled, none of them reacts; enabled again, each goes on from the state it kept.
    Get<JumpingSound>("JumpSound").SetEnabled(false);
    Get<Fonarik>("Torch").SetEnabled(false);
    Get<FonarikSound>("Torch").SetEnabled(false);
    Get<FlyCameraLight>("Switches").SetEnabled(false);
    Frame({Key::Space, Key::Q});
    Frame({}, {Key::Space, Key::Q});
    Click();
    EXPECT_FALSE(jumpSound());
    EXPECT_TRUE(light());
    EXPECT_TRUE(lightSound());
    EXPECT_TRUE(flyLight());

    Get<Fonarik>("Torch").SetEnabled(true);
    Frame({Key::Q});
    EXPECT_FALSE(light());
    EXPECT_TRUE(lightSound());
}

TEST_F(LookAndMovementTest, CameraChangeKeepsItsCameraActive) {
    StartScene("Toggles");
    World().Find("OtherCamera")->SetActive(false);
    Step();
    EXPECT_TRUE(World().Find("OtherCamera"));
}

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(ClampVectorTest, KeepsDirectionsInsideTheConeAndCutsTheChordOutside) {
    const struct {
        const char* name;
        Vec3 direction, centre;
        float maxAngle;
        Vec3 expected;
    } cases[] = {
        {"inside, returned as given (not normalised)", {0.0f, 0.3f, 3.0f}, {0.0f, 0.0f, 1.0f}, 10.0f, {0.0f, 0.3f, 3.0f}},
        {"on the cone's edge", {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 90.0f, {0.0f, 1.0f, 0.0f}},
        // 90 degrees off, 30 allowed: a third of the way along the chord from the centre, length 0.745.
        {"outside", {0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 30.0f, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f}},
        {"opposite: the chord's midpoint is zero", {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, 90.0f, {0.0f, 0.0f, 0.0f}},
        {"maxAngle 0: the centre direction", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 0.0f, {0.0f, 0.0f, 1.0f}},
        {"zero-length centre: angle 0", {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, {1.0f, 2.0f, 3.0f}},
        {"zero-length direction: angle 0", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
        // Long enough for an angle, too short to normalise: the centre counts as zero.
        {"centre of length 1e-6", {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1e-6f}, 30.0f, {0.0f, 1.0f / 3.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(CameraFree::ClampVector(c.direction, c.centre, c.maxAngle), c.expected);
    }
}

float DegreesFromAhead(Vec3 forward) { return std::atan2(forward.y, forward.z) * 57.29578f; }

TEST_F(LookAndMovementTest, FreeLookPitchesWithMouseYAndStopsAtTheConeAroundTheStartDirection) {
    Start();
    gloam::SceneObject& holder = World().CreateObject("FreeLook");
    auto& look = holder.AddComponent<CameraFree>();
    look.maxAngle = 25.0f;
    look.sensitivityY = 100.0f;
    look.camera = &World().CreateObject("Camera").GetTransform();

    // 50 pixels up a frame: axis 5, times 100 times 0.02 s: 10 degrees up (about the world's -x).
    auto pitchUp = [&] {
        Keys().FeedMouseMotion({0.0f, 50.0f});
        Step();
        return DegreesFromAhead(look.camera->Forward());
    };
    EXPECT_NEAR(pitchUp(), 10.0f, 1e-3f);
    EXPECT_NEAR(pitchUp(), 20.0f, 1e-3f);
    // 30 degrees off is cut back along the chord, 5/6 of the way, which points 25.13 degrees up
    // (a spherical cut would stop at 25).
    EXPECT_NEAR(pitchUp(), 25.13f, 0.01f);
    // Pushed on, every frame overshoots by 10 and is cut back: it settles a little outside the cone.
    float angle = 0.0f;
    for (int i = 0; i < 10; ++i) angle = pitchUp();
    EXPECT_NEAR(angle, 25.197f, 0.01f);
    EXPECT_NEAR(look.camera->Forward().x, 0.0f, 1e-5f);

    // Without motion the same cut still runs each frame and draws the view back onto the cone's edge.
    Step(40);
    EXPECT_NEAR(DegreesFromAhead(look.camera->Forward()), 25.0f, 0.01f);
    Keys().FeedMouseMotion({0.0f, -50.0f});
    Step();
    EXPECT_NEAR(DegreesFromAhead(look.camera->Forward()), 15.0f, 0.01f);
}

}  // namespace
}  // namespace game_test
