// The pause pollers over a whole player rig: which components each pair switches, that the Stop...
// member acts only at a time scale of exactly 0 and the Quick... member only at exactly 1, and how
// each pair finds what it switches (cached by tag, as set in the scene, or by tag every frame).

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/time.h"
#include "game/player/camera_wiggle_run.h"
#include "game/player/flash_light.h"
#include "game/player/key_toggles.h"
#include "game/player/pause_pollers.h"
#include "game/player/player_camera.h"
#include "game/player/player_run_sound.h"
#include "game/player/run_alf_hand.h"
#include "game/player/run_hand.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using gloam::Component;
using gloam::SceneObject;

// Reads the input data from the source tree, at a path the build supplies as a macro. A file that
// cannot be opened yields an empty string here and no error.
std::string ShippedInputData() {
    std::ifstream in(std::string(GLOAM_SOURCE_CONTENT) + "/assets/INPUT_DATA.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture starts with an empty world, and each test builds its rig. Its members are public
// because the case lambdas reach them through a PollersTest&, which protected access from a
// derived test class would not allow.
class PollersTest : public GameTest {
public:
    PollersTest() {
        Asset("INPUT_DATA", ShippedInputData());
        Start();
    }

    SceneObject& Object(const char* name, const char* tag = nullptr) {
        SceneObject& o = World().CreateObject(name);
        if (tag) o.SetTag(tag);
        return o;
    }
    // Adds the component and records it under a label for Disabled and ObjectOf. The map does not
    // own it, so the pointers die with the runtime, and a repeated label would replace the earlier
    // entry.
    template <class T>
    T& Part(const char* label, SceneObject& on) {
        T& c = on.AddComponent<T>();
        parts[label] = &c;
        return c;
    }
    // Every player component a poller may switch, each on the object it sits on in a level.
    void BuildRig() {
        // Both cameras' components share one object, as do both arms and the device with its
        // sound, so a poller that switched a whole object instead of a component would show up as
        // an extra label.
        SceneObject& camera = Object("MainCamera", "MainCamera");
        Part<PlayerRunSound>("run sound", camera);
        Part<CameraWiggleRun>("wiggle", camera);
        Part<FlashLight>("flashlight", Object("FlashLight", "FlashLight"));
        SceneObject& hand = Object("Hand", "Hand");
        Part<RunHand>("run hand", hand);
        Part<RunAlfHand>("companion arm", hand);
        SceneObject& nvd = Object("NVD", "NVD");
        Part<PlayerCamera>("device", nvd);
        Part<CameraSound>("device sound", nvd);
        Part<CameraSound>("NVDSound", Object("NVDSound", "NVDSound"));
        Part<CameraSound>("NVDSoundTwo", Object("NVDSoundTwo", "NVDSoundTwo"));
        // These four and the two NVD sounds after them carry no tag, so a poller reaches them only
        // through fields set on it.
        for (const char* name : {"light sound 1", "light sound 2", "light sound 3", "light sound 4"})
            Part<FonarikSound>(name, Object(name));
        Part<CameraSound>("NVD sound 3", Object("NVD sound 3"));
        Part<CameraSound>("NVD sound 4", Object("NVD sound 4"));
    }
    // An unknown label throws from at(), so a misspelt one ends the test at once.
    SceneObject& ObjectOf(const char* label) { return parts.at(label)->Owner(); }
    // Works for both the Stop and the Quick member and needs BuildRig to have run. NVDSound and
    // NVDSoundTwo are left out because the poller finds those by tag.
    template <class Poller>
    Poller& ChapterThree(SceneObject& on) {
        auto& p = on.AddComponent<Poller>();
        p.FlashLightSoundOne = ObjectOf("light sound 1");
        p.FlashLightSoundTwo = ObjectOf("light sound 2");
        p.FlashLightSoundThree = ObjectOf("light sound 3");
        p.FlashLightSoundFour = ObjectOf("light sound 4");
        p.NVDThreeSound = ObjectOf("NVD sound 3");
        p.NVDFourSound = ObjectOf("NVD sound 4");
        return p;
    }
    // The time scale is global and stays set until the next call.
    void Frame(float timeScale) {
        gloam::Time::SetTimeScale(timeScale);
        Step();
    }
    // The labels of the parts that are disabled now.
    std::set<std::string> Disabled() const {
        // Comparing the whole set catches a part switched by mistake as well as one that was
        // missed.
        std::set<std::string> out;
        for (const auto& [label, c] : parts)
            if (!c->Enabled()) out.insert(label);
        return out;
    }

    std::map<std::string, Component*> parts;
};

TEST_F(PollersTest, EachPairFreezesItsRowAtZeroAndReleasesItAtOne) {
    using Add = std::function<void(PollersTest&, SceneObject&)>;
    const struct {
        const char* name;
        // Each function adds its poller to the given object and sets the fields it needs.
        Add stop, quick;
        // The labels this pair may switch; every other part of the rig has to stay enabled.
        std::set<std::string> switched;
    } cases[] = {
        {"GamePlay", [](PollersTest&, SceneObject& o) { o.AddComponent<StopGamePlay>(); },
         [](PollersTest&, SceneObject& o) { o.AddComponent<QuickGamePlay>(); },
         {"run sound", "flashlight", "run hand"}},
        {"GamePlay ForValley", [](PollersTest&, SceneObject& o) { o.AddComponent<StopGamePlay>().ForValley = true; },
         [](PollersTest&, SceneObject& o) { o.AddComponent<QuickGamePlay>().ForValley = true; },
         {"run sound"}},
        {"WH", [](PollersTest&, SceneObject& o) { o.AddComponent<StopGamePlayWH>(); },
         [](PollersTest&, SceneObject& o) { o.AddComponent<QuickGamePlayWH>(); },
         {"run sound", "device", "device sound"}},
        {"ChapterThree", [](PollersTest& t, SceneObject& o) { t.ChapterThree<StopGamePlayChapterThree>(o); },
         [](PollersTest& t, SceneObject& o) { t.ChapterThree<QuickGamePlayChapterThree>(o); },
         {"wiggle", "light sound 1", "light sound 2", "light sound 3", "light sound 4", "device", "NVDSound",
          "NVDSoundTwo", "NVD sound 3", "NVD sound 4"}},
        {"DLC", [](PollersTest&, SceneObject& o) { o.AddComponent<StopGamePlayDLC>(); },
         [](PollersTest&, SceneObject& o) { o.AddComponent<QuickGamePlayDLC>(); },
         {"wiggle", "flashlight", "companion arm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old world goes before a new one starts. From here until the map is cleared its
        // pointers dangle, so nothing may read parts in between.
        runtime.reset();
        parts.clear();
        Start();
        BuildRig();
        SceneObject& stop = Object("Stop");
        c.stop(*this, stop);
        // Lets the poller find its components while time runs normally, before the scale that
        // makes it act.
        Frame(1.0f);
        Frame(0.5f);
        EXPECT_TRUE(Disabled().empty()) << "the freezing member acted at 1 or 0.5";
        Frame(0.0f);
        EXPECT_EQ(Disabled(), c.switched);
        Frame(1.0f);
        EXPECT_EQ(Disabled(), c.switched) << "the freezing member released";

        // The freezing member goes first, so that what happens from here on is the releasing
        // member's doing alone. The parts it disabled stay disabled.
        gloam::Destroy(stop);
        c.quick(*this, Object("Quick"));
        Frame(0.0f);
        Frame(0.5f);
        EXPECT_EQ(Disabled(), c.switched) << "the releasing member acted at 0 or 0.5";
        Frame(1.0f);
        EXPECT_TRUE(Disabled().empty());
    }
}

TEST_F(PollersTest, CachedPairsKeepWhatTheyFoundAndEveryFramePairsFollowTheTag) {
    // Set in the scene: the poller keeps this camera although another carries the tag.
    Scene("Pollers", R"({"objects": [
        {"id": "camera", "name": "SceneCamera", "components": [{"type": "PlayerRunSound"}]},
        {"name": "Cached", "components": [{"type": "StopGamePlay", "fields": {"MainCamera": "camera"}}]},
        {"name": "EveryFrame", "components": [{"type": "StopGamePlayDLC"}]}]})");
    ASSERT_TRUE(runtime->LoadScene("Pollers"));
    // The rig joins the loaded scene, so there are now two cameras with a PlayerRunSound, and only
    // the rig's carries the tag.
    BuildRig();
    auto& cached = *World().Find("Cached")->GetComponent<StopGamePlay>();
    auto& sceneBreath = *World().Find("SceneCamera")->GetComponent<PlayerRunSound>();
    // A scale of 1 makes the cached poller look up and store its finds without switching anything
    // yet.
    Frame(1.0f);
    EXPECT_EQ(cached.FlashLight, &ObjectOf("flashlight"));
    EXPECT_EQ(static_cast<Component*>(cached.FlashLightComponent.Get()), parts.at("flashlight"));
    EXPECT_EQ(cached.PlayerRunSound, &sceneBreath);

    // The tag moves to a flashlight made later: only the pair that looks every frame finds it.
    ObjectOf("flashlight").SetTag(gloam::kUntagged);
    auto& later = Object("LaterFlashLight", "FlashLight").AddComponent<FlashLight>();
    // Both pollers act in this frame. The old flashlight has lost its tag, so only the cached
    // reference can reach it; the later one is reachable only by a fresh search.
    Frame(0.0f);
    EXPECT_FALSE(parts.at("flashlight")->Enabled()) << "the cached flashlight";
    EXPECT_FALSE(later.Enabled()) << "the flashlight tagged later";
    EXPECT_EQ(cached.FlashLight, &ObjectOf("flashlight"));
    EXPECT_FALSE(sceneBreath.Enabled());
    // StopGamePlayDLC does find this camera by tag, but it switches the wiggle there and not the
    // run sound.
    EXPECT_TRUE(parts.at("run sound")->Enabled()) << "the tagged camera, never looked up";
}

// Only the second and fourth light sounds are set. The empty first field takes the fourth object,
// the second keeps its own and the third stays empty.
TEST_F(PollersTest, ChapterThreeStandsTheFourthLightSoundInAndLooksForTheDeviceSoundsEveryFrame) {
    BuildRig();
    auto& poller = Object("Poller").AddComponent<StopGamePlayChapterThree>();
    poller.FlashLightSoundTwo = ObjectOf("light sound 2");
    poller.FlashLightSoundFour = ObjectOf("light sound 4");
    Frame(1.0f);
    EXPECT_EQ(poller.FlashLightSoundOne, &ObjectOf("light sound 4"));
    EXPECT_EQ(poller.FlashLightSoundTwo, &ObjectOf("light sound 2"));
    EXPECT_FALSE(poller.FlashLightSoundThree) << "only the first and second are stood in for";

    // Moves the tag after the poller has already run a frame, so a reference kept from that frame
    // would disable the wrong sound.
    ObjectOf("NVDSound").SetTag(gloam::kUntagged);
    auto& later = Object("LaterNVDSound", "NVDSound").AddComponent<CameraSound>();
    Frame(0.0f);
    // Light sound 1 is missing because the fourth stood in for it, and light sound 3 and the NVD
    // sounds 3 and 4 because their fields are empty. NVDSound no longer has its tag.
    EXPECT_EQ(Disabled(), (std::set<std::string>{"wiggle", "light sound 2", "light sound 4", "device", "NVDSoundTwo"}));
    // Checked by itself, since this sound was not added through Part and Disabled cannot list it.
    EXPECT_FALSE(later.Enabled());
}

}  // namespace
}  // namespace game_test
