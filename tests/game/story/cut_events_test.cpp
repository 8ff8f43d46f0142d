// The cut events, each on an object of its own that the test activates as a cutscene's animation
// would; the targets its fields name are wired as cut_test_support.h says.

#include "engine/core/time.h"
#include "engine/render/render_settings.h"
#include "engine/ui/widgets.h"
#include "game/story/cut_events.h"
#include "game/story/running_cut_events.h"
#include "tests/game/story/cut_test_support.h"

namespace game_test {
namespace {

using gloam::Component;
using gloam::SceneObject;

using CutEvents = CutTest;

// What became of the event itself once its object had been activated and a frame had passed.
std::string Afterwards(const gloam::Ref<Component>& event, const gloam::Ref<SceneObject>& object) {
    // The object is tested first because its destruction takes the component along, which would
    // otherwise read as the component alone being destroyed. Each reference is checked before it
    // is followed, since a Ref turns false once its target is gone.
    if (!object) return "object destroyed";
    if (!event) return "component destroyed";
    if (!object->ActiveSelf()) return "object deactivated";
    if (!event->Enabled()) return "component disabled";
    return "stays";
}

// Every row goes through the same steps: an inactive object gets the event, its fields are wired,
// the object is activated and a frame passes. The targets and the event itself are compared
// separately, because these events end in three ways: the component destroyed, the component
// disabled, or its whole object deactivated.
TEST_F(CutEvents, EachOneShotEventActsOnActivationAndTakesItselfOut) {
    using Add = std::function<Component&(SceneObject&)>;
    // The adder returns a Component&, so the loop can wire any event without knowing its type. The
    // trailing return type is needed: without it the lambda would deduce a value and return a
    // copy.
    const struct {
        const char* name;
        Add add;
        // Words of the form name=state, where "self" is the event's own object; name>state gives
        // the state an animation controller was put in.
        std::string effects;
        // One of the strings that Afterwards() returns.
        const char* afterwards;
    } cases[] = {
        {"CutTwoEventS", [](SceneObject& o) -> Component& { return o.AddComponent<CutTwoEventS>(); },
         "Dialog2_Trigger=on FuseBoxTrigger=on", "component destroyed"},
        {"CutThreeEventS", [](SceneObject& o) -> Component& { return o.AddComponent<CutThreeEventS>(); },
         "Companion=on BlackyFlashLight=on Director_Sitting=gone CutFourTrigger=on", "component destroyed"},
        {"CutFourEventS", [](SceneObject& o) -> Component& { return o.AddComponent<CutFourEventS>(); },
         "LightAlertOne=enabled LightAlertTwo=enabled LightAlertThree=enabled LightAlertFour=enabled "
         "Dialog6_Trigger=on Gas=on Dialog3_Trigger=gone Dialog7_Trigger=on SecretDialog_Trigger=on "
         "Dialog8_Trigger=on PlayerLight=gone SecretDoor>YellowDoorOpen",
         "component destroyed"},
        {"CutThirteenEventS", [](SceneObject& o) -> Component& { return o.AddComponent<CutThirteenEventS>(); },
         "Companion=on WuddleSittingTwo=gone CutFourteenTrigger=on", "component destroyed"},
        {"CutFourteenEventS", [](SceneObject& o) -> Component& { return o.AddComponent<CutFourteenEventS>(); },
         "Companion=gone DoorGamePlay=gone", "component destroyed"},
        {"CutElevenEventS", [](SceneObject& o) -> Component& { return o.AddComponent<CutElevenEventS>(); },
         "FreeCam=gone CheatController=gone MetalDoor=gone MetalDoorTwo=gone", "component destroyed"},
        // Its objective labels and the player's body are left empty here: they are skipped.
        {"Skarrow_CanalizationCutOneEvents",
         [](SceneObject& o) -> Component& { return o.AddComponent<Skarrow_CanalizationCutOneEvents>(); },
         "UI=on UIFlashLight=on PlayerObject=on NewBorn=on Dialog12_Trigger=on CodeDoorForCut=on CodeDoorOld=off "
         "self=off",
         "object deactivated"},
        {"Skarrow_CanalizationCutThreeEvents",
         [](SceneObject& o) -> Component& { return o.AddComponent<Skarrow_CanalizationCutThreeEvents>(); },
         "NewBorn=off", "component disabled"},
        // The second entries of UIs are empty, as a new component has them.
        {"Skarrow_CatacombsCutTwo",
         [](SceneObject& o) -> Component& { return o.AddComponent<Skarrow_CatacombsCutTwo>(); },
         "Dialog18_Trigger=on Dialog17_Trigger=off EndChapterTrigger=on UIs[0]=on Player=on self=off",
         "object deactivated"},
        {"Skarrow_PreCatacombsCutTwo",
         [](SceneObject& o) -> Component& { return o.AddComponent<Skarrow_PreCatacombsCutTwo>(); },
         "Dialog20_Trigger=on EndLevelTrigger=on UIs[0]=on Player=on self=off", "object deactivated"},
        {"Skarrow_CutThreeSpawner",
         [](SceneObject& o) -> Component& { return o.AddComponent<Skarrow_CutThreeSpawner>(); },
         "PlayerUI=on Player=on MuboXyinki=on DialogFiveTrigger=on", "component destroyed"},
        {"Skarrow_PlayerSpawner", [](SceneObject& o) -> Component& { return o.AddComponent<Skarrow_PlayerSpawner>(); },
         "PlayerUI=on PlayerUIFlashLight=on Player=on", "component destroyed"},
        {"Skarrow_PlayerDespawner",
         [](SceneObject& o) -> Component& { return o.AddComponent<Skarrow_PlayerDespawner>(); },
         "PlayerUI=off Player=off", "component destroyed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the callback, which assigns it when run, so the check below sees what
        // the last run left.
        std::string afterwards;
        const std::string effects = Effects([&](bool start) {
            // Created inactive, so that the event cannot act before Wire has filled its fields.
            SceneObject& object = Object("Event", false);
            // Held as a Ref because many of these events destroy themselves, and a plain reference
            // would dangle by the time Afterwards() looks.
            gloam::Ref<Component> event = c.add(object);
            Wire(*event, start);
            // The wiring took the object as "self": it is reported only if deactivated again.
            object.SetActive(true);
            // Destruction takes effect with the frame and not at the call, so without this step a
            // destroyed component could still be found.
            Step();
            afterwards = Afterwards(event, object);
        });
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(afterwards, c.afterwards);
    }
}

// Companion is left empty, so the event falls back to Companion_FlashLight, and BlackyFlashLight
// is removed. In the fully wired row of the table above it goes the other way, with both Companion
// and BlackyFlashLight switched on.
TEST_F(CutEvents, CutThreeTakesTheFlashLightCompanionAndRemovesItsStandInWhenThereIsNoCompanion) {
    auto& event = Object("Event", false).AddComponent<CutThreeEventS>();
    SceneObject& twin = Object("Companion_FlashLight", false);
    SceneObject& standIn = Object("BlackyFlashLight", false);
    event.Companion_FlashLight = twin;
    event.BlackyFlashLight = standIn;
    event.Owner().SetActive(true);
    EXPECT_TRUE(twin.ActiveSelf());
    // Destroyed, and not brought back in the meantime.
    EXPECT_FALSE(standIn.ActiveSelf());
    Step();
    EXPECT_EQ(World().Find("BlackyFlashLight"), nullptr);
}

TEST_F(CutEvents, CutFourSwitchesOnTheFirstCheatModeWhereTheLevelHasOne) {
    // Stands in for the cheat mode of that name, which lives in the cheats' own module.
    struct StandInCheatMode : Component {};
    // The local struct takes on the registered type name, so that a lookup by name finds it in
    // place of the real cheat mode.
    gloam::TypeInfoOf<StandInCheatMode>().name = "CheatGameMode_1";
    auto& cheat = Object("Cheats", true, "CheatController").AddComponent<StandInCheatMode>();
    // Switched off first, so that finding it enabled afterwards is the event's doing.
    cheat.SetEnabled(false);
    Object("Event", false).AddComponent<CutFourEventS>().Owner().SetActive(true);
    // Checked without a step, because the event acts within SetActive.
    EXPECT_TRUE(cheat.Enabled());
    // Without a cheat controller the rest of the event still runs.
    Restart();
    // The restart leaves a world without a cheat object. The references from before it must not be
    // used any more.
    auto& event = Object("Event", false).AddComponent<CutFourEventS>();
    SceneObject& last = Object("Dialog8_Trigger", false);
    event.Dialog8_Trigger = last;
    event.Owner().SetActive(true);
    EXPECT_TRUE(last.ActiveSelf());
}

// Tells a one-time event from a repeatable one by undoing its effect and activating it again: the
// spawner's player stays off, while the cut's trigger comes back on.
TEST_F(CutEvents, AnEventActivatedTwiceActsOnceUnlessItOnlyTookItselfOutOfPlay) {
    // Destroying itself: a second activation, in the same frame or later, does nothing.
    auto& spawner = Object("Spawner", false).AddComponent<Skarrow_PlayerSpawner>();
    SceneObject& player = Object("Player", false);
    spawner.Player = player;
    // Taken while the component exists. It destroys itself on activation, and asking it for its
    // owner later would go through a dead object.
    SceneObject& spawnerObject = spawner.Owner();
    spawnerObject.SetActive(true);
    // Undoes the effect, so that a second run would show as the player being on again.
    player.SetActive(false);
    // No frame has passed yet, so the component is still waiting to be destroyed and must not act
    // a second time. The same pair after the step covers the time when it is gone.
    spawnerObject.SetActive(false);
    spawnerObject.SetActive(true);
    Step();
    spawnerObject.SetActive(false);
    spawnerObject.SetActive(true);
    EXPECT_FALSE(player.ActiveSelf());

    // Deactivating its object: it runs again each time another script activates it.
    auto& cut = Object("Cut", false).AddComponent<Skarrow_PreCatacombsCutTwo>();
    SceneObject& trigger = Object("Dialog20_Trigger", false);
    cut.Dialog20_Trigger = trigger;
    cut.Owner().SetActive(true);
    EXPECT_TRUE(trigger.ActiveSelf());
    EXPECT_FALSE(cut.Owner().ActiveSelf());
    // No frame is needed in between: the first run left the object inactive, so the next
    // SetActive(true) is a real activation and the event acts within it.
    trigger.SetActive(false);
    cut.Owner().SetActive(true);
    EXPECT_TRUE(trigger.ActiveSelf());
}

TEST_F(CutEvents, EventsInsideACutsceneActWhenTheCutsceneIsActivated) {
    // The usual arrangement: events on children of the cutscene object; one that deactivates its
    // object does so while the cutscene is being activated, and its siblings still act.
    SceneObject& cutscene = Object("Cutscene", false);
    // The object is put under the inactive cutscene before it gets a component. Object() makes it
    // active, so an event added to it at the root would act at once, with its fields still empty.
    auto child = [&](const char* name) -> SceneObject& {
        SceneObject& o = Object(name);
        o.GetTransform().SetParent(&cutscene.GetTransform());
        return o;
    };
    auto& first = child("Back").AddComponent<Skarrow_PreCatacombsCutTwo>();
    auto& second = child("Spawn").AddComponent<Skarrow_PlayerSpawner>();
    SceneObject& trigger = Object("Dialog20_Trigger", false);
    SceneObject& player = Object("Player", false);
    first.Dialog20_Trigger = trigger;
    second.Player = player;
    cutscene.SetActive(true);
    Step();
    EXPECT_TRUE(trigger.ActiveSelf());
    EXPECT_TRUE(player.ActiveSelf());
    // `first` can still be used after the step, because this event switches its object off and
    // keeps the component. `second` destroys itself and is not touched again.
    EXPECT_FALSE(first.Owner().ActiveSelf());
    EXPECT_TRUE(cutscene.ActiveInHierarchy());
}

TEST_F(CutEvents, TheTwoObjectiveEventsWriteTheObjectiveLabels) {
    const struct {
        const char* name;
        std::function<Component&(SceneObject&, gloam::Text&, gloam::Text&)> add;
        // One objective is split over two labels, so the second text carries on in the middle of
        // the sentence: "Start the" and then "second generator."
        std::string first, second;
        // The labels begin at size 24, with the second one at {0, -40}. The first event shrinks
        // both to 19 and moves the second to y -59.7; after the second event sizes and position
        // are still the starting ones.
        int firstSize, secondSize;
        gloam::Vec2 secondPosition;
    } cases[] = {
        {"Skarrow_CanalizationCutOneEvents",
         [](SceneObject& o, gloam::Text& one, gloam::Text& two) -> Component& {
             auto& e = o.AddComponent<Skarrow_CanalizationCutOneEvents>();
             e.QuestOneText = one;
             e.QuestOnePartTwoText = two;
             return e;
         },
         "Objective (s):\n\n1. Start the", "second generator.\n2. Get to the central catacombs.", 19, 19,
         {9.155273e-5f, -59.7f}},
        {"Skarrow_CatacombsCutTwo",
         [](SceneObject& o, gloam::Text& one, gloam::Text& two) -> Component& {
             auto& e = o.AddComponent<Skarrow_CatacombsCutTwo>();
             e.QuestOneText = one;
             e.QuestOnePartTwoText = two;
             return e;
         },
         "Objective (s):\n\n1. Get out from", "the central catacombs.", 24, 24, {0, -40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows use the same object names, so each gets a world of its own.
        Restart();
        auto label = [&](const char* name) -> gloam::Text& {
            SceneObject& o = Object(name);
            o.AddComponent<gloam::RectTransform>().anchoredPosition = {0, -40};
            auto& text = o.AddComponent<gloam::Text>();
            // An objective that neither event writes, so a label left alone fails the comparison.
            text.text = "Objective (s):\n\n1. Find the canalization.";
            text.fontSize = 24;
            return text;
        };
        gloam::Text& one = label("QuestOneText");
        gloam::Text& two = label("QuestOnePartTwoText");
        // The labels are written during the activation itself, so they are compared without
        // running a frame.
        c.add(Object("Event", false), one, two).Owner().SetActive(true);
        EXPECT_EQ(one.text, c.first);
        EXPECT_EQ(two.text, c.second);
        EXPECT_EQ(one.fontSize, c.firstSize);
        EXPECT_EQ(two.fontSize, c.secondSize);
        EXPECT_EQ(two.Owner().GetComponent<gloam::RectTransform>()->anchoredPosition, c.secondPosition);
    }
}

TEST_F(CutEvents, CanalizationCutOnePlacesThePlayerBeforeBringingItBack) {
    auto& event = Object("Event", false).AddComponent<Skarrow_CanalizationCutOneEvents>();
    SceneObject& playerObject = Object("PlayerObject", false);
    // The starting position and the turn of 45 degrees differ from the expected pose, so a player
    // left where it was fails.
    playerObject.GetTransform().SetPosition({1, 2, 3});
    playerObject.GetTransform().SetEulerAnglesWorld({0, 45, 0});
    SceneObject& body = Object("Body", true);
    body.GetTransform().SetParent(&playerObject.GetTransform(), false);
    event.PlayerObject = playerObject;
    // Two placements are checked: PlayerObject gets a position and rotation in the world, while
    // the body, handed over as a Transform, gets a local one below it.
    event.Player = body.GetTransform();
    event.Owner().SetActive(true);
    EXPECT_TRUE(playerObject.ActiveSelf());
    const gloam::Vec3 at = playerObject.GetTransform().Position();
    EXPECT_NEAR(at.x, 92.4f, 1e-4f);
    EXPECT_NEAR(at.y, 23.53f, 1e-4f);
    EXPECT_NEAR(at.z, 37.77f, 1e-4f);
    // A dot product of 1 with the identity means no rotation is left. The starting turn of 45
    // degrees would give the cosine of 22.5 degrees, about 0.92.
    EXPECT_NEAR(glm::dot(playerObject.GetTransform().Rotation(), gloam::kIdentity), 1.0f, 1e-5f);
    const gloam::Vec3 local = body.GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, 1.060947f, 1e-5f);
    EXPECT_NEAR(local.y, -18.30751f, 1e-5f);
    EXPECT_NEAR(local.z, 3.182556f, 1e-5f);
    // A quaternion and its negative are the same rotation but have a dot product of -1, so the
    // absolute value is compared.
    EXPECT_NEAR(std::abs(glm::dot(body.GetTransform().LocalRotation(), gloam::Euler({0, -90, 0}))), 1.0f, 1e-5f);
}

TEST_F(CutEvents, CanalizationCutTwoFollowsTheFlagsItsAnimationWrites) {
    auto& event = Object("Event").AddComponent<Skarrow_CanalizationCutTwoEvents>();
    SceneObject& newBorn = Object("NewBorn");
    SceneObject& generatorRoom = Object("GeneratorRoom", false);
    SceneObject& door = Object("Door");
    SceneObject& player = Object("Player", false);
    event.NewBorn = newBorn;
    event.GeneratorRoom = generatorRoom;
    event.Door = door;
    event.Player = player;
    // With both flags false the running event leaves its targets alone.
    Step(2);
    EXPECT_TRUE(newBorn.ActiveSelf());
    EXPECT_FALSE(generatorRoom.ActiveSelf());

    // Held every frame while the cut runs: something switching the new-born back on is undone.
    event.CutStart = true;
    Step();
    EXPECT_FALSE(newBorn.ActiveSelf());
    EXPECT_TRUE(generatorRoom.ActiveSelf());
    EXPECT_FALSE(door.ActiveSelf());
    newBorn.SetActive(true);
    Step();
    EXPECT_FALSE(newBorn.ActiveSelf());

    // The end, with the start still set: the start acts first, then the end brings all back.
    event.CutEnd = true;
    // NewBorn is off from the frame before. CutStart switches it off once more and CutEnd then
    // switches it on; in the opposite order it would end up off.
    Step();
    EXPECT_TRUE(newBorn.ActiveSelf());
    EXPECT_TRUE(player.ActiveSelf());
    // The event's own object goes off too. Were it to keep running, CutStart is still true and
    // would hide NewBorn again in the next frame.
    EXPECT_FALSE(event.Owner().ActiveSelf());
}

// Three components that work in every frame and not just on activation. They share no targets, so
// one world and one step serve them all.
TEST_F(CutEvents, TheRunningCutEventsHoldTheirStateEveryFrame) {
    auto& energy = Object("Energy").AddComponent<CutFourEnergyOn>();
    auto& panel = Controller("Panel");
    SceneObject& light = Object("Light", false);
    energy.EnergyEnabled = panel;
    energy.Light = light;
    auto& lever = Object("Lever").AddComponent<CutFourLeverSwitch>();
    auto& switcher = Controller("LeverSwitch");
    auto& companionSwitcher = Controller("LeverSwitchCompanion");
    lever.LeverSwitch = switcher;
    lever.LeverSwitchCompanion = companionSwitcher;
    auto& ambient = Object("Ambient").AddComponent<RenderAmbientCutS>();
    // Differs from the white set further down, so a colour that was put back can be told from one
    // that was left changed.
    ambient.Color = {0.1f, 0.3f, 0.2f, 1.0f};
    // The world takes ownership of the material and hands back a reference of a more general type.
    // The cast is valid because the object is created as a SkyMaterial in the same expression.
    auto sky = [&](const char* name) -> gloam::SkyMaterial& {
        return static_cast<gloam::SkyMaterial&>(World().AddAsset(name, std::make_unique<gloam::SkyMaterial>(),
                                                                 gloam::TypeInfoOf<gloam::SkyMaterial>()));
    };
    gloam::SkyMaterial& sceneSky = sky("SceneSky");
    // The component's SkyBox is still empty, so this sky has to outlast the two steps before it is
    // compared.
    gloam::RenderSettings::SetSkybox(&sceneSky);
    Step();
    EXPECT_EQ(panel.CurrentState(), "EnergyEnabled");
    EXPECT_TRUE(light.ActiveSelf());
    EXPECT_EQ(switcher.CurrentState(), "PanelSwitcher03_TurnOn");
    EXPECT_EQ(companionSwitcher.CurrentState(), "PanelSwitcher03_TurnOn");
    EXPECT_EQ(gloam::RenderSettings::AmbientLight(), ambient.Color);

    // Whatever changed them since is put back in the next frame.
    light.SetActive(false);
    gloam::RenderSettings::SetAmbientLight({1, 1, 1, 1});
    Step();
    EXPECT_TRUE(light.ActiveSelf());
    EXPECT_EQ(gloam::RenderSettings::AmbientLight(), ambient.Color);
    // Without a sky of its own the scene's sky stays; with one, that sky is forced every frame.
    EXPECT_EQ(gloam::RenderSettings::Skybox(), &sceneSky);
    gloam::SkyMaterial& cutSky = sky("CutSky");
    // Assigned while the component is already running: the field is read again in each frame, so
    // the next step applies it.
    ambient.SkyBox = cutSky;
    Step();
    EXPECT_EQ(gloam::RenderSettings::Skybox(), &cutSky);
    // Putting the scene's sky back tells a sky that is forced in every frame from one that was set
    // once.
    gloam::RenderSettings::SetSkybox(&sceneSky);
    Step();
    EXPECT_EQ(gloam::RenderSettings::Skybox(), &cutSky);
}

}  // namespace
}  // namespace game_test
