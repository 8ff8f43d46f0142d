// The night-vision device, its switch sound and the battery pickups, driven through the engine as in
// a level: touch buttons, the wheel, the pointer over the battery's collider and the F key, with the
// GUI pass's draw list read back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/ui/gui.h"
#include "game/player/battery_pickup.h"
#include "game/player/player_camera.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using gloam::GuiCommand;
using gloam::GuiRect;

// A camera at the origin looking down +Z; the device with its switch sound; the player 1.4 m short
// of a battery that lies 3 m ahead, in the middle of the 1280 x 720 screen.
constexpr const char* kDeviceScene = R"({"objects": [
    {"id": "view", "name": "View", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "Blur"}]},
    {"id": "nvd", "name": "NVD", "tag": "NVD", "components": [
        {"type": "PlayerCamera", "fields": {
            "text": "NVD ", "Battery": 0,
            "CenterCameraRight": "BracketRight", "CenterCameraLeft": "BracketLeft", "BatteryBarCamera": "BarFrame",
            "BatteryBarSkins": ["Skin0", "Skin1", "Skin2", "Skin3"], "Rec": "RecMark", "BatteryTimer": 60,
            "Effects": [{"object": "view", "type": "Blur"}], "camera": {"object": "view", "type": "Camera"},
            "MaxField": 30, "MinField": 45,
            "EartStartColor": [0.3, 0.3, 0.3, 1], "EarthNightColor": [0, 0.6, 0, 1], "EartNight": [0.01, 0, 0, 1],
            "SkyBoxNormal": "SkyNormal", "SkyBoxNight": "SkyGreen", "SkyNight": "SkyDead"}},
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "CameraSound", "fields": {"SwitchAudioSource": {"object": "nvd", "type": "AudioSource"}, "SwitchSound": "Beep"}}]},
    {"id": "player", "name": "Player", "tag": "Player", "position": [0, 0, 1.6]},
    {"id": "battery", "name": "Battery", "position": [0, 0, 3], "components": [
        {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
        {"type": "BatteryHand", "fields": {"pc": {"object": "nvd", "type": "PlayerCamera"}}},
        {"type": "BatteryUse", "fields": {"pc": {"object": "nvd", "type": "PlayerCamera"}, "Battery": 2, "pickupSound": "Beep"}}]}
]})";

// The three ambient colours repeat EartStartColor, EarthNightColor and EartNight from the scene
// above and are compared for exact equality, so change both places together.
const gloam::Color kNormalAmbient{0.3f, 0.3f, 0.3f, 1.0f};
const gloam::Color kNightAmbient{0.0f, 0.6f, 0.0f, 1.0f};
const gloam::Color kExhaustedAmbient{0.01f, 0.0f, 0.0f, 1.0f};

// Frames of 0.1 s: at ten times the base rate a frame drains exactly one second of a 60-second
// segment, so segment ends fall on whole frames.
constexpr float kFrame = 0.1f;

// The fixture leaves the device lowered with one frame already run. Its helpers feed input and
// then step, so every action costs frames that the drain counts have to include.
class NightVisionTest : public GameTest {
protected:
    NightVisionTest() {
        for (const char* sky : {"SkyNormal", "SkyGreen", "SkyDead"}) Asset(sky, R"({"type": "SkyMaterial"})");
        Scene("Device", kDeviceScene);
        Start();
        // The scene names these pictures and the clip in its fields, so they are added before
        // LoadScene runs.
        for (const char* picture : {"BracketRight", "BracketLeft", "BarFrame", "Skin0", "Skin1", "Skin2", "Skin3", "RecMark"})
            World().AddAsset(picture, std::make_unique<gloam::Texture>(), gloam::TypeInfoOf<gloam::Texture>());
        auto beep = std::make_unique<gloam::AudioClip>();
        // One second of silence is ten frames here, which lets the sound test catch the clip both
        // playing and finished.
        beep->MakeSilent(1.0f, 1000);
        World().AddAsset("Beep", std::move(beep), gloam::TypeInfoOf<gloam::AudioClip>());
        EXPECT_TRUE(runtime->LoadScene("Device"));
        Frame();
    }

    // Looks the component up afresh on each call, so it stays right after a test loads the scene
    // again. A missing object or component throws with the object's name instead of dereferencing
    // null.
    template <class T>
    T& Get(const char* object) {
        gloam::SceneObject* o = World().Find(object);
        if (!o || !o->GetComponent<T>()) throw std::runtime_error(std::string(object) + " has no such component");
        return *o->GetComponent<T>();
    }
    PlayerCamera& Device() { return Get<PlayerCamera>("NVD"); }
    gloam::Camera& View() { return Get<gloam::Camera>("View"); }

    void Frame(int frames = 1) { Step(frames, kFrame); }
    // The press is seen by the frame stepped here, and that frame counts: after Touch("NVD") the
    // device has already been raised for one frame and drained one second.
    void Touch(const char* button) {
        runtime->GetInput().FeedTouchButton(button);
        Frame();
    }
    void Scroll(float steps) {
        runtime->GetInput().FeedScroll(steps);
        Frame();
    }
    // The pointer stays where it was put through later frames, so a test that needs it elsewhere
    // has to move it away.
    void PointAt(gloam::Vec2 pixels) {
        runtime->GetInput().FeedPointerMove(pixels);
        Frame();
    }
    // Takes two frames, one with the key down and one with it up, so that the next call is a new
    // press and not a key still held.
    void PressF() {
        runtime->GetInput().FeedKey(gloam::Key::F, true);
        Frame();
        runtime->GetInput().FeedKey(gloam::Key::F, false);
        Frame();
    }

    const std::vector<GuiCommand>& Drawn() { return World().GetSystem<gloam::GuiSystem>()->LastPass().Commands(); }
    // The pictures of the last GUI pass drawn at `rect`, by asset name ("" for an empty picture).
    std::vector<std::string> PicturesAt(const GuiRect& rect) {
        // Rectangles must match exactly, so a picture moved by a single pixel is not found.
        // Several pictures on the same rectangle come back in the order they were drawn.
        std::vector<std::string> names;
        for (const GuiCommand& c : Drawn())
            if (c.kind == GuiCommand::Kind::Texture && c.rect == rect) names.push_back(c.texture ? c.texture->Name() : "");
        return names;
    }
    // Gives the first label on exactly this rectangle. No label at all is nullopt, which keeps it
    // apart from a label with empty text.
    std::optional<std::string> LabelAt(const GuiRect& rect) {
        for (const GuiCommand& c : Drawn())
            if (c.kind == GuiCommand::Kind::Label && c.rect == rect) return c.text;
        return std::nullopt;
    }
    // The charge segments drawn, left to right, by picture.
    std::vector<std::string> Segments() {
        std::vector<std::string> drawn;
        // The slots are 27 pixels apart and 25 wide. A slot with nothing drawn adds no entry, so
        // the length of the result is the number of segments drawn.
        for (float x : {1185.0f, 1212.0f, 1239.0f})
            for (const std::string& name : PicturesAt(GuiRect{x, 20, 25, 23})) drawn.push_back(name);
        return drawn;
    }
    void ExpectLook(const char* sky, gloam::Color ambient) {
        // The assertion leaves only this helper, not the calling test, but it keeps the next line
        // from reading the name of a null sky.
        ASSERT_NE(gloam::RenderSettings::Skybox(), nullptr);
        EXPECT_EQ(gloam::RenderSettings::Skybox()->Name(), sky);
        EXPECT_EQ(gloam::RenderSettings::AmbientLight(), ambient);
    }

    static constexpr GuiRect kBatteryLabel{1145, 22, 100, 100};
    static constexpr GuiRect kPickupLabel{640, 560, 80, 60};
    // The middle of the 1280 x 720 screen, where the battery straight ahead of the camera lies.
    // The corner below is well off its collider.
    static constexpr gloam::Vec2 kScreenCentre{640, 360};
    static constexpr gloam::Vec2 kScreenCorner{10, 10};
};

TEST_F(NightVisionTest, RaisingShowsTheViewfinderAndNightLookAndLoweringRestoresEverything) {
    ExpectLook("SkyNormal", kNormalAmbient);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_FALSE(Get<gloam::Blur>("View").Enabled());

    Touch("NVD");
    EXPECT_TRUE(Device().cam);
    EXPECT_TRUE(Device().night);
    EXPECT_TRUE(Get<gloam::Blur>("View").Enabled());
    ExpectLook("SkyGreen", kNightAmbient);
    // The label is the scene's text "NVD " followed by the spare count and "/10". The count is 0
    // while three segments are drawn, because the charge in the device and the spare batteries are
    // separate.
    EXPECT_EQ(LabelAt(kBatteryLabel), "NVD 0/10");
    EXPECT_EQ(PicturesAt(GuiRect{575, 310, 25, 120}), std::vector<std::string>{"BracketLeft"});
    EXPECT_EQ(PicturesAt(GuiRect{685, 310, 25, 120}), std::vector<std::string>{"BracketRight"});
    EXPECT_EQ(PicturesAt(GuiRect{1175, 13, 90, 36}), std::vector<std::string>{"BarFrame"});
    EXPECT_EQ(Segments(), (std::vector<std::string>{"Skin3", "Skin3", "Skin3"}));

    // The recording mark blinks about once a second.
    const GuiRect rec{1, 5, 120, 50};
    // With the raising frame this samples the mark at about 0.5, 1.5 and 2.5 s. Those points lie
    // midway between its changes, so rounding in the summed frame times cannot flip a result.
    Frame(4);
    EXPECT_TRUE(PicturesAt(rec).empty());
    Frame(10);
    EXPECT_EQ(PicturesAt(rec), std::vector<std::string>{"RecMark"});
    Frame(10);
    EXPECT_TRUE(PicturesAt(rec).empty());

    Touch("NVD");
    EXPECT_FALSE(Device().cam);
    EXPECT_FALSE(Device().night);
    EXPECT_FALSE(Get<gloam::Blur>("View").Enabled());
    ExpectLook("SkyNormal", kNormalAmbient);
    EXPECT_TRUE(Drawn().empty());

    // Raised again, the night look comes back at once.
    Touch("NVD");
    EXPECT_TRUE(Device().night);
    ExpectLook("SkyGreen", kNightAmbient);
}

// The field is a float and fractions must show. 100000 is the telling case: a general shortest
// conversion such as std::to_chars would write it as 1e+05.
TEST_F(NightVisionTest, TheBatteryLabelWritesTheCountInItsShortestDecimalForm) {
    const struct {
        float spare;
        const char* label;
    } cases[] = {
        {3, "NVD 3/10"},
        {2.5f, "NVD 2.5/10"},
        {100000, "NVD 100000/10"},  // plain digits, never an exponent
    };
    Touch("NVD");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Written straight into the field; the GUI pass of the next frame has to pick it up
        // without any button press.
        Device().Battery = c.spare;
        Frame();
        EXPECT_EQ(LabelAt(kBatteryLabel), c.label);
    }
}

// The rows at 59 and 60 and at 239 and 240 pin the exact frame of a change. At charge 0 no segment
// is drawn but the night look holds for one more segment; the exhausted look comes only when the
// charge falls to -1.
TEST_F(NightVisionTest, AFullChargeDrainsInSixSecondSegmentsThenTheLookIsExhausted) {
    // BatteryTimer 60 at ten times the base rate: a segment lasts 6 s, 60 frames of 0.1 s.
    const struct {
        // Counted from the raising press, whose own frame is number 1. Rows must be in ascending
        // order, since the loop steps only the difference.
        int raisedFrames;
        // The charge is not held at zero: it goes on down to -2 after 300 frames.
        int charge;
        std::vector<std::string> segments;
        const char* sky;
        gloam::Color ambient;
    } checkpoints[] = {
        {1, 3, {"Skin3", "Skin3", "Skin3"}, "SkyGreen", kNightAmbient},
        {59, 3, {"Skin3", "Skin3", "Skin3"}, "SkyGreen", kNightAmbient},
        {60, 2, {"Skin2", "Skin2"}, "SkyGreen", kNightAmbient},
        {120, 1, {"Skin1"}, "SkyGreen", kNightAmbient},
        {180, 0, {}, "SkyGreen", kNightAmbient},
        {239, 0, {}, "SkyGreen", kNightAmbient},
        {240, -1, {}, "SkyDead", kExhaustedAmbient},
        {300, -2, {}, "SkyDead", kExhaustedAmbient},
    };
    Touch("NVD");
    int raised = 1;
    for (const auto& c : checkpoints) {
        SCOPED_TRACE(c.raisedFrames);
        // The first row steps 1 - 1 = 0 frames, the second 59 - 1 = 58 and the third 60 - 59 = 1.
        Frame(c.raisedFrames - raised);
        raised = c.raisedFrames;
        EXPECT_EQ(Device().i, c.charge);
        EXPECT_EQ(Segments(), c.segments);
        ExpectLook(c.sky, c.ambient);
    }
}

// A reload sets the charge to 3 and takes one spare, even at full charge, where the battery buys
// nothing. Without a spare it changes neither.
TEST_F(NightVisionTest, ReloadSpendsASpareBatteryAtAnyChargeAndKeepsTheSegmentRunning) {
    const struct {
        const char* name;
        float spare;
        int drainedSegments;
        int chargeAfter;
        float spareAfter;
        const char* label;
    } cases[] = {
        {"no spare battery", 0, 1, 2, 0, "NVD 0/10"},
        {"full charge", 1, 0, 3, 0, "NVD 0/10"},
        {"one segment left", 2, 2, 3, 1, "NVD 1/10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime->LoadScene("Device");
        Frame();
        Device().Battery = c.spare;
        Touch("NVD");
        // The raising frame is the one subtracted, so the device has been up for 60 frames per
        // drained segment plus 10. With two segments drained that is 1 + 129 = 130 frames, a
        // charge of 1 and about 50 s on the countdown.
        Frame(60 * c.drainedSegments + 10 - 1);
        ASSERT_EQ(Device().i, 3 - c.drainedSegments);
        const float countdown = Device().BatteryTimerDown;
        Touch("NVDReload");
        EXPECT_EQ(Device().i, c.chargeAfter);
        EXPECT_EQ(Device().Battery, c.spareAfter);
        // The reload frame still drains its own second, from about 50 to 49. A reload that
        // restarted the segment would leave the countdown near 60.
        EXPECT_FLOAT_EQ(Device().BatteryTimerDown, countdown - 1.0f);
        EXPECT_EQ(LabelAt(kBatteryLabel), c.label);
    }
}

// Both events fall in one frame, so their order shows. The refill to 3 counts first and the ending
// segment then takes one off, leaving 2; the other order would leave 3.
TEST_F(NightVisionTest, ReloadingAsASegmentEndsTakesOneMoreFrameOffTheNewSegment) {
    Device().Battery = 3;
    Touch("NVD");
    Frame(58);
    Touch("NVDReload");  // the 60th raised frame ends the segment and refills
    EXPECT_EQ(Device().i, 2);
    EXPECT_EQ(Device().Battery, 2.0f);
    // The new segment starts at 60 and loses the bare frame time of 0.1, giving 59.9, not the
    // whole second that an ordinary raised frame takes.
    EXPECT_FLOAT_EQ(Device().BatteryTimerDown, 60.0f - kFrame);
}

// The narrow bound is MaxField, 30, and the wide one is MinField, 45. A step is still taken while
// the view stands on a bound, so zooming in ends at 27 and zooming out at 48.
TEST_F(NightVisionTest, TheWheelZoomsInThreeDegreeStepsOneStepPastEachBoundAndLoweringResets) {
    Touch("NVD");
    std::vector<float> in;
    // Eleven steps bring the view from 60 to 27; the last two show that it stays there. Likewise
    // seven of the nine steps back reach 48.
    for (int n = 0; n < 13; ++n) {
        Scroll(1);
        in.push_back(View().fieldOfView);
    }
    EXPECT_EQ(in, (std::vector<float>{57, 54, 51, 48, 45, 42, 39, 36, 33, 30, 27, 27, 27}));

    std::vector<float> out;
    for (int n = 0; n < 9; ++n) {
        Scroll(-1);
        out.push_back(View().fieldOfView);
    }
    EXPECT_EQ(out, (std::vector<float>{30, 33, 36, 39, 42, 45, 48, 48, 48}));

    Touch("NVD");
    // Lowering returns to the 60 degrees from before the device was raised, not to either zoom
    // bound.
    EXPECT_EQ(View().fieldOfView, 60.0f);
    // Lowered, the wheel does nothing.
    Scroll(1);
    EXPECT_EQ(View().fieldOfView, 60.0f);
}

TEST_F(NightVisionTest, ADisabledDeviceKeepsItsStateNeitherDrainsNorDrawsNorAnswersButtons) {
    Device().Battery = 4;
    Touch("NVD");
    Frame(9);
    const float countdown = Device().BatteryTimerDown;
    // The raising frame and nine more have drained ten seconds of the sixty.
    ASSERT_FLOAT_EQ(countdown, 50.0f);

    Device().SetEnabled(false);
    // A hundred frames would end at least one segment if the device still drained, so an unchanged
    // charge and countdown cannot be chance.
    Frame(100);
    Touch("NVD");
    Touch("NVDReload");
    EXPECT_TRUE(Device().cam);
    EXPECT_TRUE(Device().night);
    EXPECT_EQ(Device().i, 3);
    EXPECT_EQ(Device().Battery, 4.0f);
    // Compared exactly, because a value nobody has touched has no rounding to allow for.
    EXPECT_EQ(Device().BatteryTimerDown, countdown);
    EXPECT_FALSE(LabelAt(kBatteryLabel).has_value());
    EXPECT_TRUE(Segments().empty());

    Device().SetEnabled(true);
    Frame();
    // Just one second is gone and the label still says 4, so the two presses made while disabled
    // were dropped and not saved up for this frame.
    EXPECT_FLOAT_EQ(Device().BatteryTimerDown, countdown - 1.0f);
    EXPECT_EQ(LabelAt(kBatteryLabel), "NVD 4/10");
}

TEST_F(NightVisionTest, TheSwitchSoundPlaysOnEachPressUnlessStillPlaying) {
    auto& source = Get<gloam::AudioSource>("NVD");
    EXPECT_FALSE(source.IsPlaying());
    Touch("NVD");
    ASSERT_TRUE(source.IsPlaying());
    // The scene gives the AudioSource no clip, so this one came from the SwitchSound field of
    // CameraSound.
    EXPECT_EQ(source.clip->Name(), "Beep");
    Frame(3);
    const float into = source.PlaybackTime();
    ASSERT_GT(into, 0.25f);
    Touch("NVD");  // still playing: not restarted
    EXPECT_GT(source.PlaybackTime(), into);
    // Ten more frames are a full second, enough to run out the clip wherever it stood.
    Frame(10);
    ASSERT_FALSE(source.IsPlaying());
    Touch("NVD");
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_LT(source.PlaybackTime(), into);
}

// Below 10 the battery is offered and taken, at exactly 10 it is labelled but refused, and above
// 10 there is no label. Taking adds the pickup's 2 without a cap, so 9 becomes 11.
TEST_F(NightVisionTest, ABatteryIsOfferedAndTakenOnlyBelowAFullStock) {
    const struct {
        float stock;
        std::optional<std::string> label;
        bool taken;
        float stockAfter;
    } cases[] = {
        {9, "Взять - F", true, 11},
        {10, "No Use", false, 10},
        {11, std::nullopt, false, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        runtime->LoadScene("Device");
        Frame();
        Device().Battery = c.stock;
        PointAt(kScreenCentre);
        // Holds in all three cases, so the differing labels come from the stock and not from the
        // pointer or the distance.
        ASSERT_TRUE(Get<BatteryHand>("Battery").cursorenter);
        EXPECT_EQ(LabelAt(kPickupLabel), c.label);
        PressF();
        EXPECT_EQ(World().Find("Battery") == nullptr, c.taken);
        EXPECT_EQ(Device().Battery, c.stockAfter);
        // Taking it sounds where it lay.
        gloam::SceneObject* sound = World().Find("One shot audio");
        // The clip outlasts the few frames between cases, so the next case finds no sound object
        // only because the scene load clears the last one.
        EXPECT_EQ(sound != nullptr, c.taken);
        if (sound) EXPECT_EQ(sound->GetTransform().Position(), gloam::Vec3(0, 0, 3));
        // Starts the next case with the pointer off the battery until its stock has been set.
        PointAt(kScreenCorner);
    }
}

// The limit lies between 1.4 and 1.6 m from the battery at z = 3. An inactive player counts as no
// player, and then nothing is near.
TEST_F(NightVisionTest, TheBatteryCountsAsNearOnlyWithinMaxDistanceOfThePlayer) {
    const struct {
        const char* name;
        std::optional<float> playerZ;  ///< none: no player in the scene
        bool near;
    } cases[] = {{"1.4 m away", 1.6f, true}, {"1.6 m away", 1.4f, false}, {"no player", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime->LoadScene("Device");
        Frame();
        gloam::SceneObject& player = *World().Find("Player");
        if (c.playerZ) player.GetTransform().SetPosition({0, 0, *c.playerZ});
        else player.SetActive(false);
        Device().Battery = 5;
        PointAt(kScreenCentre);
        // cursor follows the pointer alone and is true in every case; cursorenter also needs the
        // player near, and it decides the label and the pickup.
        EXPECT_TRUE(Get<BatteryHand>("Battery").cursor);
        EXPECT_EQ(Get<BatteryHand>("Battery").cursorenter, c.near);
        EXPECT_EQ(LabelAt(kPickupLabel).has_value(), c.near);
        PressF();
        EXPECT_EQ(Device().Battery, c.near ? 7.0f : 5.0f);
    }
}

TEST_F(NightVisionTest, ThePointerLeavingClearsBothFlagsAndTheLabel) {
    Device().Battery = 5;
    PointAt(kScreenCentre);
    ASSERT_TRUE(Get<BatteryHand>("Battery").cursorenter);
    PointAt(kScreenCorner);
    EXPECT_FALSE(Get<BatteryHand>("Battery").cursor);
    EXPECT_FALSE(Get<BatteryHand>("Battery").cursorenter);
    EXPECT_FALSE(LabelAt(kPickupLabel).has_value());
    // Walking up to it with the pointer elsewhere offers nothing.
    World().Find("Player")->GetTransform().SetPosition({0, 0, 2.9f});
    // The player now stands 0.1 m away with a stock of 5, so only the absent pointer can keep the
    // battery from being taken.
    PressF();
    EXPECT_EQ(Device().Battery, 5.0f);
    EXPECT_NE(World().Find("Battery"), nullptr);
}

}  // namespace
}  // namespace game_test
