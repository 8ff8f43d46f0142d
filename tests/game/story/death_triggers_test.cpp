// The death triggers, each in a scene of its own: a volume carrying the trigger, the targets its
// fields name (see cut_test_support.h), and a kinematic visitor with a tag that walks in, stays and
// walks out.

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/first_person_controller.h"
#include "game/story/death_triggers.h"
#include "tests/game/story/cut_test_support.h"

namespace game_test {
namespace {

using gloam::Component;
using gloam::SceneObject;

using DeathTriggers = CutTest;

// Builds the exact text one report is expected to have: LevelTrigger("deadByGas") gives design
// level_trigger {"level_num":"Catacombs","id":"deadByGas"}. Tests compare it as a whole string, so
// key order and spacing count. The id is pasted in unescaped and must hold no quotes or
// backslashes.
std::string LevelTrigger(const std::string& id) {
    return R"(design level_trigger {"level_num":"Catacombs","id":")" + id + R"("})";
}

// An AI type to stand for the simple enemy where its module is not linked in; the real one is used
// when it is registered.
class EnemyStandIn : public Component {};
void EnsureType(const char* name) {
    if (!gloam::TypeRegistry::Global().Find(name)) gloam::TypeRegistry::Global().AddComponent<EnemyStandIn>(name);
}

// Gives every trigger type a function of the same signature, so that a table row can hold it as a
// plain pointer. The result is the base class, which is why the tables reach a trigger's fields
// through Wire or Describe.
template <class T>
Component& Add(CutTest& t) {
    return t.Volume<T>();
}

// Runs each row twice, once with the row's own tag and once with a companion, and compares both
// the objects switched and the events reported. The effects are compared as one string, so their
// order in a row matters as much as their content.
TEST_F(DeathTriggers, EachRowFiresOnceForItsTagAndRunsItsSteps) {
    const struct {
        const char* name;
        Component& (*add)(CutTest&);
        const char* tag;      ///< the visitor's
        std::string effects;  ///< after walking in, staying and walking out
        // A row that leaves this out demands that nothing is reported, as AlfDeadByFire does.
        std::vector<std::string> events = {};
    } cases[] = {
        {"AlfDeadByFire", Add<AlfDeadByFire>, "Player",
         "UI=off JumpButton=gone Player=off Camera=on AlfFiringDied=on Cut=enabled"},
        // DeadCamera comes a second later (below).
        {"AlfDeadByTank", Add<AlfDeadByTank>, "Player", "UI=off Player=off MutaMubo=off MutaMuboCut=on Alf=on",
         {LevelTrigger("deadByTank")}},
        {"Skarrow_AlfDeadByZub", Add<Skarrow_AlfDeadByZub>, "Player",
         "UIFlashLight=off UI=off Player=off DeadCamera=on", {LevelTrigger("deadByZub")}},
        {"DeadByBlackyTrigger", Add<DeadByBlackyTrigger>, "Player",
         "UI=gone UIFlashLight=gone Player=gone FootStepSAudioSource=gone Blacky=gone BlackySkeleton=gone "
         "DeadByBlackyCut=on self=gone",
         {LevelTrigger("deadByBlacky")}},
        // The player object stays; only its controller is switched off (below).
        {"DeadByGasTrigger", Add<DeadByGasTrigger>, "Player",
         "UI=gone UIFlashLight=gone PauseMenu=gone PlayerModel=gone FootStepSAudioSource=gone PlayerDeadByGasCut=on "
         "self=gone",
         {LevelTrigger("deadByGas")}},
        {"DeadByNewBornTrigger", Add<DeadByNewBornTrigger>, "Player",
         "UI=gone UIFlashLight=gone Player=gone NewBorn=gone DeadByNewBornCut=on self=gone", {LevelTrigger("deadByAI")}},
        {"DeadByVrumbleTrigger", Add<DeadByVrumbleTrigger>, "Player",
         "UI=gone Player=gone DeadByVrumbleCut=on self=gone"},
        {"Skarrow_DeadBySpikesTrigger", Add<Skarrow_DeadBySpikesTrigger>, "Player",
         "UIFlashLight=off UI=off Player=off DeadCut=on self=off"},
        {"DeadByBlackyTriggerMiniGameTFL", Add<DeadByBlackyTriggerMiniGameTFL>, "Player",
         "UIJoystick=off Player=off BlackyNPC=off DeadByBlackyCut=on"},
        {"DeadByBlackyTriggerOneTFL", Add<DeadByBlackyTriggerOneTFL>, "Point",
         "EndingChoice=gone DeadByBlackyCutOne=on"},
        {"DeadByBlackyTriggerOneTFL ignores the player", Add<DeadByBlackyTriggerOneTFL>, "Player", ""},
        {"Killider", Add<Killider>, "PlayerMiniGame", "Cut=on self=gone"},
        {"Killider ignores the player", Add<Killider>, "Player", ""},
    };
    for (const auto& c : cases) {
        // A companion stand-in walking into a volume made for the player changes nothing and reports nothing.
        for (const char* tag : {c.tag, "Companion"}) {
            // This compares addresses, not text. The first entry of the list is c.tag's own
            // pointer and so matches; the "Companion" literal does not. It relies on no row using
            // "Companion" as its own tag.
            const bool fires = tag == c.tag;
            SCOPED_TRACE(std::string(c.name) + " visited by " + tag);
            // The scene is built inside the callback, trigger first, then its wired targets, then
            // the visitor, so each call starts from new objects. Walking in and out in the same
            // call puts entering, staying and leaving into one result.
            const std::string effects = Effects([&](bool start) {
                Component& trigger = c.add(*this);
                Wire(trigger, start);
                SceneObject& visitor = Visitor(tag);
                MoveIn(visitor);
                MoveOut(visitor);
            });
            // For the two "ignores the player" rows c.effects is itself empty, so both passes
            // expect nothing.
            EXPECT_EQ(effects, fires ? c.effects : "");
            EXPECT_EQ(events, fires ? c.events : std::vector<std::string>{});
        }
    }
}

// The suffix follows the id with no separator added: "deadByGas" and "_3" give "deadByGas_3",
// "deadByAI" and "Two" give "deadByAITwo".
TEST_F(DeathTriggers, SuffixedIdsAreThePlainConcatenation) {
    auto& gas = Volume<DeadByGasTrigger>("Gas");
    gas.levelNum = "_3";
    auto& newBorn = Volume<DeadByNewBornTrigger>("NewBorn");
    newBorn.levelNumber = "Two";
    Visitor("Player", {0, 0, 0});
    Step(3);
    // Both volumes overlap the player; each reports once, in the step it fires.
    auto got = Take();
    // The order in which two overlapping volumes report is not part of the contract. After
    // sorting, "deadByAITwo" comes before "deadByGas_3", since 'A' sorts before 'G'.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{LevelTrigger("deadByAITwo"), LevelTrigger("deadByGas_3")}));
}

// A long frame holds several physics steps, so a trigger can be told of the same visitor again
// before the frame is over. The one-shot guard has to hold within a frame as well as between
// frames.
TEST_F(DeathTriggers, ReportingTriggersSendOnceWithSeveralStepsPerFrame) {
    const struct {
        const char* name;
        Component& (*add)(CutTest&);
    } cases[] = {
        {"AlfDeadByTank", Add<AlfDeadByTank>},     {"Skarrow_AlfDeadByZub", Add<Skarrow_AlfDeadByZub>},
        {"DeadByBlackyTrigger", Add<DeadByBlackyTrigger>}, {"DeadByGasTrigger", Add<DeadByGasTrigger>},
        {"DeadByNewBornTrigger", Add<DeadByNewBornTrigger>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Component& trigger = c.add(*this);
        Wire(trigger, true);
        SceneObject& player = Visitor("Player", {0, 0, 0});
        Step(4, 0.1f);  // five physics steps a frame, the player inside all along
        // Writes the position the player already has, then runs two more long frames, to show that
        // a transform write inside the volume does not bring a second report.
        player.GetTransform().SetPosition({0, 0, 0});
        Step(2, 0.1f);
        // Six frames of 0.1 s at 0.02 s a step make about 30 physics steps inside, and one event
        // is expected from all of them.
        EXPECT_EQ(Take().size(), 1u);
    }
}

TEST_F(DeathTriggers, FlashlightScenesActOnTheTwins) {
    // Every plain field the pattern falls back from is left empty; the twins are acted on instead.
    auto& gas = Volume<DeadByGasTrigger>();
    gas.levelNum = "4";
    SceneObject& twinPlayer = Object("PlayerFlashLight");
    auto& controller = twinPlayer.AddComponent<gloam::FirstPersonController>();
    gas.PlayerFlashLight = twinPlayer;
    // These three are held as Refs because the trigger destroys them, and a Ref turns false once
    // its object is gone. The twin player and the cut survive, so plain references do for them.
    gloam::Ref<SceneObject> pause = Object("PauseMenuFlashLight");
    gloam::Ref<SceneObject> model = Object("PlayerModelFlashLight");
    gloam::Ref<SceneObject> steps = Object("FootStepSAudioSourceFlashLight");
    SceneObject& cut = Object("PlayerDeadByGasCutFlashLight", false);
    gas.PauseMenuFlashLight = pause;
    gas.PlayerModelFlashLight = model;
    gas.FootStepSAudioSourceFlashLight = steps;
    gas.PlayerDeadByGasCutFlashLight = cut;

    // A second trigger shares the visit: with its Player field unset, the twin named here is the
    // one it must switch off.
    auto& spikes = Volume<Skarrow_DeadBySpikesTrigger>("Spikes");
    SceneObject& spikedTwin = Object("SpikedTwin");
    spikes.PlayerFlashLight = spikedTwin;

    MoveIn(Visitor("Player"), 2);
    // The two checks together tell the gas death from the others: the controller is off while its
    // object stays active.
    EXPECT_FALSE(controller.Enabled());
    EXPECT_TRUE(twinPlayer.ActiveSelf());
    // False only if all three are gone; one survivor makes the expression true.
    EXPECT_FALSE(pause || model || steps);
    EXPECT_TRUE(cut.ActiveSelf());
    EXPECT_FALSE(spikedTwin.ActiveSelf());
    // The spikes fired in the same visit, so this list of one also shows that they report nothing.
    EXPECT_EQ(Take(), std::vector<std::string>{LevelTrigger("deadByGas4")});
}

TEST_F(DeathTriggers, TheKillerLosesItsAiItsAgentAndForSomeItsSound) {
    EnsureType("UniversalEnemyAI");
    const struct {
        const char* name;
        Component& (*add)(CutTest&);
        // Serves both as the name of the killer object and as the name of the described field it
        // is put into.
        const char* npcField;
        const char* ai;
        bool soundOff;
    } cases[] = {
        {"AlfDeadByTank", Add<AlfDeadByTank>, "TankNPC", "AdvancedAiEnemy", true},
        {"Skarrow_AlfDeadByZub", Add<Skarrow_AlfDeadByZub>, "ZubNPC", "AdvancedAiEnemy", true},
        {"DeadByBlackyTrigger", Add<DeadByBlackyTrigger>, "BlackyNPC", "UniversalEnemyAI", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Component& trigger = c.add(*this);
        Wire(trigger, true);
        // The killer is held inactive so that its AI does not run; what counts is what is switched off.
        SceneObject& npc = Object(c.npcField, false);
        Component* ai = npc.AddComponent(c.ai);
        ASSERT_NE(ai, nullptr);
        auto& agent = npc.AddComponent<gloam::NavAgent>();
        auto& sound = npc.AddComponent<gloam::AudioSource>();
        gloam::FieldList fields;
        // The rows differ in type, so the field is found by its described name. This comes after
        // Wire, so that the killer built here is what the field refers to when the player walks
        // in.
        trigger.Describe(fields);
        for (auto& [name, field] : fields.entries)
            if (std::string_view(name) == c.npcField) field.SetRef(npc.GetHandle());
        MoveIn(Visitor("Player"), 2);
        EXPECT_FALSE(ai->Enabled());
        EXPECT_FALSE(agent.Enabled());
        // DeadByBlackyTrigger leaves the sound on; the tank and Zub rows switch it off.
        EXPECT_EQ(sound.Enabled(), !c.soundOff);
    }
}

TEST_F(DeathTriggers, TheTankDeathCameraComesOneSecondOfGameTimeLater) {
    auto& tank = Volume<AlfDeadByTank>();
    SceneObject& camera = Object("DeadCamera", false);
    tank.DeadCamera = camera;
    MoveIn(Visitor("Player"), 1);  // fires in this step
    Step(24);                      // 0.48 s
    // With the scale at zero, 200 frames pass but no game time does. A delay counted in real time
    // or in frames would show the camera during this stretch.
    gloam::Time::SetTimeScale(0.0f);
    Step(200);  // four seconds of paused frames
    EXPECT_FALSE(camera.ActiveSelf());
    // The check above is an EXPECT, so even when it fails the run goes on and the clock is started
    // again here.
    gloam::Time::SetTimeScale(1.0f);
    Step(24);  // 0.96 s of game time since the death
    EXPECT_FALSE(camera.ActiveSelf());
    // Now 24 + 24 + 3 = 51 frames of 0.02 s have passed since the death, 1.02 s of game time, just
    // over the one-second delay.
    Step(3);
    EXPECT_TRUE(camera.ActiveSelf());
}

TEST_F(DeathTriggers, InsideTriggersFireForAPlayerAlreadyInsideWhenTheyAppear) {
    SceneObject& player = Visitor("Player", {0, 0, 0});
    Step(2);
    auto& spikes = Volume<Skarrow_DeadBySpikesTrigger>();
    // Switched off before any step runs, so the volume has not yet seen the player standing in it.
    spikes.Owner().SetActive(false);
    SceneObject& cut = Object("DeadCut", false);
    spikes.DeadCut = cut;
    spikes.Player = player;
    Step(2);
    EXPECT_FALSE(cut.ActiveSelf());
    // The player does not move here, so the trigger has to act on an overlap that was there first,
    // and within a single step.
    spikes.Owner().SetActive(true);
    Step(1);
    EXPECT_TRUE(cut.ActiveSelf());
    EXPECT_FALSE(player.ActiveSelf());
}

TEST_F(DeathTriggers, TheChapterThreeDeathPlaysInTheFirstFrameItsObjectIsActive) {
    // A Ref, since the death destroys its own object and the last check asks whether it is gone.
    // No volume or visitor is involved; activation alone starts it.
    gloam::Ref<SceneObject> holder = Object("Holder", false);
    auto& death = holder->AddComponent<Skarrow_DeadByBlackyInChapterThreeDLC>();
    SceneObject& cut = Object("Cut", false);
    death.Cut = cut;
    Step(3);
    EXPECT_FALSE(cut.ActiveSelf());
    holder->SetActive(true);
    Step(1);
    EXPECT_TRUE(cut.ActiveSelf());
    EXPECT_FALSE(holder);
}

TEST_F(DeathTriggers, TheBadEndsRemoveWhatTheSceneMustNotShowThenThemselves) {
    const struct {
        // Doubles as the type name for the component lookup below, so it must match the class and
        // cannot be a free description.
        const char* name;
        Component& (*add)(CutTest&);
        std::string effects;
    } cases[] = {
        {"BadEndDestroyList", [](CutTest& t) -> Component& { return t.Object("Scene").AddComponent<BadEndDestroyList>(); },
         "GAME=gone MiniGame=gone InputUI=gone"},
        {"CutBadEnd", [](CutTest& t) -> Component& { return t.Object("Scene").AddComponent<CutBadEnd>(); },
         "FreeCam=gone Player=gone PlayerTwo=gone UI=gone UIFlashLight=gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts true and is combined with each call's result, so one call in which the component
        // stayed is enough to fail the row.
        bool removed = true;
        const std::string effects = Effects([&](bool start) {
            Component& script = c.add(*this);
            Wire(script, start);
            gloam::Ref<SceneObject> owner = script.Owner();
            Step();
            // The owner is tested first: a destroyed owner would have no component either, but the
            // object is meant to outlive its script.
            removed = removed && owner && owner->GetComponentByTypeName(c.name) == nullptr;
        });
        EXPECT_EQ(effects, c.effects);
        EXPECT_TRUE(removed);  // the component is gone, its object stays
    }
}

}  // namespace
}  // namespace game_test
