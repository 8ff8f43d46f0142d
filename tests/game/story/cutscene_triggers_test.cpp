// The cutscene trigger volumes, each in a scene of its own: a volume carrying the trigger, the
// targets its fields name (see cut_test_support.h), and a kinematic visitor with a tag that walks in,
// stays and walks out.

#include "engine/core/world.h"
#include "game/story/cutscene_triggers.h"
#include "tests/game/story/cut_test_support.h"

namespace game_test {
namespace {

using gloam::Component;
using gloam::SceneObject;

using CutsceneTriggers = CutTest;

// The level number matches the active scene's name, which Restart() sets to "Catacombs".
const std::string kFinishLevel =
    R"(design finish_level {"level_num":"Catacombs","complete":true})";

// Each row is played twice through Effects(), with targets starting on and then off. A row for a
// tag the trigger ignores expects no effects: every target keeps its start, the starts differ
// between the two runs, and so nothing is reported.
TEST_F(CutsceneTriggers, EachRowFiresForItsTagAndRunsItsActions) {
    using Add = std::function<Component&(CutTest&)>;
    const struct {
        const char* name;
        // A factory and not a ready component, since each of the two runs starts a new world and
        // needs its own volume. It returns the base type so that one table can hold every trigger
        // and Wire() can read its fields.
        Add add;
        const char* tag;      ///< the visitor's
        std::string effects;  ///< after walking in, staying and walking out
        // A row that leaves this out expects that no design event was sent, because the list is
        // compared for every row.
        std::vector<std::string> events = {};
    } cases[] = {
        {"CutSTrigger", [](CutTest& t) -> Component& { return t.Volume<CutSTrigger>(); }, "Player",
         "Cut=on self=gone"},
        {"CutSTrigger ignores the companion", [](CutTest& t) -> Component& { return t.Volume<CutSTrigger>(); },
         "Companion", ""},
        {"CutCompanionTrigger", [](CutTest& t) -> Component& { return t.Volume<CutCompanionTrigger>(); },
         "Companion", "Cut=on self=gone"},
        {"CutCompanionTrigger ignores the player",
         [](CutTest& t) -> Component& { return t.Volume<CutCompanionTrigger>(); }, "Player", ""},
        {"CutFiveTrigger", [](CutTest& t) -> Component& { return t.Volume<CutFiveTrigger>(); }, "Player",
         "CutFive=on self=gone WuddleCorpse>InteractiveNotBlinking"},
        {"SandScreamTrigger", [](CutTest& t) -> Component& { return t.Volume<SandScreamTrigger>(); }, "Player",
         "SandScream=on self=gone"},
        {"CutOneTriggerTFL", [](CutTest& t) -> Component& { return t.Volume<CutOneTriggerTFL>(); }, "Player",
         "UIFlashLight=off UI=off FlashLightButton=off Player=off CompanionStanding=off StandingCharacterTwo=off "
         "Cut=on self=off"},
        {"CutFinalOriginalCompanyTrigger",
         [](CutTest& t) -> Component& { return t.Volume<CutFinalOriginalCompanyTrigger>(); }, "Player",
         "Blacky=off UI=off Player=off AutoBusGamePlay=off CutFinalOriginalCompany=on UICutFinal=on self=off"},
        {"CutPhyllTakingNVDTrigger", [](CutTest& t) -> Component& { return t.Volume<CutPhyllTakingNVDTrigger>(); },
         "Player",
         "UI=off Player=off Head=off PhyllGlases=off Battery=off PhyllGetUp=off CutPhyllTakingNVD=on self=off"},
        {"AlfGoingDownInCaveGap", [](CutTest& t) -> Component& { return t.Volume<AlfGoingDownInCaveGap>(); },
         "Player",
         "UI=off Player=off UICut=on CameraBlackVision=on FootStepS=on CaveTwo=on CaveThree=on CaveFour=on "
         "CaveGap=on PlayerDLCCut=on GAME=enabled"},
        {"AlfAndCharlZGetUpCatacombS",
         [](CutTest& t) -> Component& { return t.Volume<AlfAndCharlZGetUpCatacombS>(); }, "Point",
         "UIFlashLight=off UI=off Player=off Companion=off EndLevel=off CutScene=on", {kFinishLevel}},
        {"AlfAndCharlZGetUpCatacombS ignores the player",
         [](CutTest& t) -> Component& { return t.Volume<AlfAndCharlZGetUpCatacombS>(); }, "Player", ""},
        {"AlfAndCharlZGetUpLadderAndGetUpCanalization",
         [](CutTest& t) -> Component& { return t.Volume<AlfAndCharlZGetUpLadderAndGetUpCanalization>(); }, "Point",
         "UIFlashLight=off UI=off Player=off Companion=off NewBorn=off LadderGamePlay=off PipeSWall20=off Cut=on",
         {kFinishLevel}},
        // Its second entry of DialogSTriggerS is empty, as a new component has it.
        {"CharlZFounded", [](CutTest& t) -> Component& { return t.Volume<CharlZFounded>(); }, "Player",
         "CharlZLast=off Companion=on EndLevel=on DCP=on Dialog_7Trigger=off DialogSTriggerS[0]=on self=off"},
        {"CharlZGoingToTriggerTheForgottenLandS",
         [](CutTest& t) -> Component& { return t.Volume<CharlZGoingToTriggerTheForgottenLandS>(); }, "Point",
         "CompanionStanding=on EndLevel=on CompanionNPC=off"},
        {"MiniGameTrigger", [](CutTest& t) -> Component& { return t.Volume<MiniGameTrigger>(); }, "Player",
         "Sound=on PlayerOneJoystick=off PlayerTwoJoystick=on PlayerTwo=on EndTriggerTwo=on self=off"},
        {"SpeackFalling", [](CutTest& t) -> Component& { return t.Volume<SpeackFalling>(); }, "Player",
         "Speacker=off Lightning=on SpeackerFalling=on"},
        {"Skarrow_CanalizationUpChapterOFF",
         [](CutTest& t) -> Component& { return t.Volume<Skarrow_CanalizationUpChapterOFF>(); }, "Player",
         "CanalizationUpChapter=off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string effects = Effects([&](bool start) {
            Component& trigger = c.add(*this);
            // Wired before the visitor exists, so the fields are set by the time anything can
            // enter.
            Wire(trigger, start);
            SceneObject& visitor = Visitor(c.tag);
            // The volume reaches 1 m from the origin and the visitor starts 10 m away with a
            // radius of 0.5 m, so it is clear of the volume until this call. The three frames are
            // one entry and two stays.
            MoveIn(visitor);
            // Leaving is part of every row, so the expected effects are those that last after the
            // visitor has gone. For a trigger that removed or switched off itself, this step must
            // change nothing more.
            MoveOut(visitor);
        });
        EXPECT_EQ(effects, c.effects);
        // These are the events of the first run only. A row with one event therefore also shows
        // that staying and leaving did not send it again.
        EXPECT_EQ(events, c.events);
    }
}

// Covers a trigger whose row above has no "self" entry: it remains in place after firing, so a
// second entry has to work like the first.
TEST_F(CutsceneTriggers, ThoseThatStayFireAgainOnEveryEntry) {
    auto& trigger = Volume<AlfAndCharlZGetUpCatacombS>();
    SceneObject& cut = Object("CutScene", false);
    trigger.CutScene = cut;
    SceneObject& point = Visitor("Point");
    MoveIn(point);
    MoveOut(point);
    // Switched off by hand so that the second entry has something to turn on; otherwise the check
    // below would hold from the first entry alone.
    cut.SetActive(false);
    MoveIn(point);
    EXPECT_TRUE(cut.ActiveSelf());
    // Each entry lasted three frames, yet two entries give two events: the report is sent once per
    // entry, not once per frame inside.
    EXPECT_EQ(Take(), (std::vector<std::string>{kFinishLevel, kFinishLevel}));
}

TEST_F(CutsceneTriggers, BelkaEndsWithTheMonsterShownAfterAnEntryALeaveOrBoth) {
    // A marker already inside when the volume appears enters before the volume's first frame, which
    // sets the opposite; only its leaving then counts.
    const struct {
        const char* name;
        bool startsInside;
        bool walksIn;
        bool walksOut;
    } cases[] = {
        {"entered", false, true, false},
        {"entered and left", false, true, true},
        {"left", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Created before the volume, so that in the "left" row the marker is already at the origin
        // when the volume appears.
        SceneObject& point = Visitor("Point", c.startsInside ? gloam::Vec3{0, 0, 0} : kOutside);
        auto& trigger = Volume<BelkaAnimationPascalTrigger>();
        // The pair starts the opposite way round from what the first frame must leave, so the two
        // checks after the step prove that the script swapped them.
        SceneObject& monstr = Object("monstr");
        SceneObject& monstr2 = Object("monstr2", false);
        trigger.monstr = monstr;
        trigger.monstr2 = monstr2;
        // Runs the volume's first frame. In the "left" row the marker's entry falls in this step
        // too, and the checks below show that its effect is overridden.
        Step();
        EXPECT_FALSE(monstr.ActiveSelf());
        EXPECT_TRUE(monstr2.ActiveSelf());
        if (c.walksIn) MoveIn(point);
        if (c.walksOut) MoveOut(point);
        // The same end is expected from every row. In "entered and left" the entry has already
        // shown the monster, so leaving must set the state again and not toggle it back.
        EXPECT_TRUE(monstr.ActiveSelf());
        EXPECT_FALSE(monstr2.ActiveSelf());
    }
}

TEST_F(CutsceneTriggers, EndLevelLoadsItsSceneWhenThePlayerIsInside) {
    // Gives the load a scene to find, with one named object to recognise it by.
    Scene("Valley", R"({"objects": [{"id": "m", "name": "ValleyMarker"}]})");
    auto& trigger = Volume<EndLevel>();
    trigger.Level = "Valley";
    SceneObject& companion = Visitor("Companion");
    // Three frames inside cover both the entry and the stay, so a companion is shown to start the
    // load by neither.
    MoveIn(companion);
    EXPECT_EQ(gloam::Scenes::ActiveName(), "Catacombs");
    MoveOut(companion);
    SceneObject& player = Visitor("Player");
    // One frame only, to stop between the entry and the first stay: the scene must not have
    // changed yet, which shows that the load is tied to staying inside.
    MoveIn(player, 1);  // the entry
    EXPECT_EQ(gloam::Scenes::ActiveName(), "Catacombs");
    Step();  // the first step inside, and the load at the frame's end
    EXPECT_EQ(gloam::Scenes::ActiveName(), "Valley");
    // The active name alone could change without the content, so this checks that the new scene's
    // object is really there.
    EXPECT_NE(World().Find("ValleyMarker"), nullptr);
}

}  // namespace
}  // namespace game_test
