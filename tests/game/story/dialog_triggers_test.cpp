// The dialog triggers, the objective changer and the triggers that write the objective texts, in
// scenes built by the test: a trigger volume, a kinematic visitor tagged "Player" or "Companion"
// moved in and out of it, and the bubbles, heads and objects each trigger switches.

#include <functional>
#include <map>

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"
#include "engine/ui/widgets.h"
#include "game/story/dialog_triggers.h"
#include "game/story/objective_triggers.h"
#include "game/story/quest_changer.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using gloam::AnimationController;
using gloam::Ref;
using gloam::SceneObject;

// One controller for every bubble, head, highlight and the objective display; "Idle" is where each
// starts. The objective states are long, so replaying one visibly continues it.
constexpr const char* kStoryController = R"({"defaultState": "Idle", "states": {
    "Idle": {}, "Visible": {}, "Fade": {}, "Speak": {}, "Silent": {}, "InteractiveBlinking": {},
    "WhiteWuddleKicked": {}, "WhiteWuddleStanding": {},
    "QuestOneChange": {"length": 10}, "QuestTwoChange": {"length": 10}, "QuestThreeChange": {"length": 10},
    "QuestFourChange": {"length": 10}, "QuestFiveChange": {"length": 10}, "QuestSixChange": {"length": 10},
    "QuestSevenChange": {"length": 10}, "QuestEightChange": {"length": 10}}})";

// Scenes are built in code around the origin: Volume makes the box, Visitor waits at kOutside, and
// Enter and Leave move it and run the frames. Tests with a table replace the runtime for each row,
// after which references into the old world must not be used.
class StoryTest : public GameTest {
public:
    StoryTest() {
        // Written before Start so that the content is there when Controller loads "Story". It is
        // not written again when a test resets the runtime and calls Start once more.
        content.Write("controllers/Story.json", kStoryController);
        Start();
    }

    // The returned reference is good only while the object lives. Tests whose trigger may destroy
    // it keep a Ref beside it and ask that instead.
    SceneObject& Object(const char* name, bool active = true) {
        SceneObject& o = World().CreateObject(name);
        o.SetActive(active);
        return o;
    }
    AnimationController& Controller(const char* name) {
        auto& c = Object(name).AddComponent<AnimationController>();
        // The cast is unchecked, so "Story" has to name a controller asset; it is the file the
        // constructor wrote.
        c.controller = &static_cast<gloam::AnimationControllerAsset&>(runtime->GetContent().LoadAsset("Story"));
        // The component was added before it had a controller. Switching it off and on after the
        // assignment enables it again with the asset in place, so that it starts in "Idle".
        c.SetEnabled(false);
        c.SetEnabled(true);
        return c;
    }
    // A 2 m trigger box at the origin.
    SceneObject& Volume() {
        // The box reaches from -1 to 1 on each axis. A visitor at x = 10 with radius 0.5 comes no
        // nearer than 9.5, so it starts well clear.
        SceneObject& o = Object("Volume");
        auto& box = o.AddComponent<gloam::BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = true;
        return o;
    }
    // A kinematic sphere with `tag`, waiting outside the volume.
    SceneObject& Visitor(const char* tag) {
        // The tag is also the object's name. Being kinematic, the body stays where the transform
        // puts it instead of falling or being pushed.
        SceneObject& o = Object(tag);
        o.SetTag(tag);
        o.GetTransform().SetPosition(kOutside);
        o.AddComponent<gloam::SphereCollider>().radius = 0.5f;
        o.AddComponent<gloam::PhysicsBody>().isKinematic = true;
        return o;
    }
    // Each frame is one physics step; the first step inside enters, the later ones stay.
    void Enter(SceneObject& visitor, int frames = 3) {
        // Jumps straight to the centre, with no path through the box's side. The default of three
        // frames gives one entering step and two staying ones.
        visitor.GetTransform().SetPosition({0, 0, 0});
        Step(frames);
    }
    // Runs two frames, so there is one more after the step that sees the visitor gone.
    void Leave(SceneObject& visitor) {
        visitor.GetTransform().SetPosition(kOutside);
        Step(2);
    }
    // Takes effect for the frames that follow, so callers step after each change. The member hides
    // the enum's name inside the class, which is why the parameter is spelled gloam::Key.
    void Key(gloam::Key key, bool down) { runtime->GetInput().FeedKey(key, down); }

    static constexpr gloam::Vec3 kOutside{10, 0, 0};
};

// The things the dialog triggers switch, made in the current world, and a snapshot of what differs
// from how they started.
struct Targets {
    // Binds to objects of the current world, so it must be made after Start and not used past the
    // next runtime reset. "Silent" is the one object that starts active; the others have to be
    // switched on to show up.
    explicit Targets(StoryTest& t)
        : dialog(t.Controller("Dialog")), head(t.Controller("Head")), corpse(t.Controller("Corpse")),
          creature(t.Controller("Creature")) {
        for (const char* name : {"Other", "Saying", "Quest", "Next", "Bubble"}) objects[name] = &t.Object(name, false);
        objects["Silent"] = &t.Object("Silent", true);
        for (auto& [name, ref] : objects) startedActive[name] = ref->ActiveSelf();
    }

    // "Dialog=Visible Other=on": each controller that left "Idle", each object whose active flag
    // changed or that is gone.
    std::string Changes() {
        // The order is fixed, and expected strings must follow it: controllers as Dialog, Head,
        // Corpse, Creature, then objects alphabetically, because the map is sorted. That is why
        // "Next=on" stands before "Quest=on".
        std::string out;
        auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
        for (AnimationController* c : {&dialog, &head, &corpse, &creature})
            if (c->CurrentState() != "Idle") add(c->Owner().Name() + "=" + c->CurrentState());
        for (auto& [name, ref] : objects) {
            // A destroyed object is handled first, because the next branch dereferences the Ref.
            if (!ref) add(name + "=gone");
            else if (ref->ActiveSelf() != startedActive[name]) add(name + (ref->ActiveSelf() ? "=on" : "=off"));
        }
        return out;
    }

    // Plain references: the triggers play states on these four, and Changes reads them without
    // asking whether they still exist.
    AnimationController& dialog;
    AnimationController& head;
    AnimationController& corpse;
    AnimationController& creature;
    // Refs, because a trigger may destroy what it switches; DialogBirdTrigger does so with
    // "Bubble".
    std::map<std::string, Ref<SceneObject>> objects;
    // What each object started as, so that one switched on and back again drops out of the result
    // instead of reading "=off".
    std::map<std::string, bool> startedActive;
};

using DialogTriggers = StoryTest;

// Each row is read three times: inside, after leaving and after coming back. In all rows the last
// two results agree, so a second visit must change nothing, whether the volume was destroyed or is
// still there.
TEST_F(DialogTriggers, EachRowShowsWhileItsTagIsInsideAndEndsWhenThePlayerLeaves) {
    using Setup = std::function<void(Targets&, SceneObject&)>;
    const struct {
        const char* name;
        const char* visitor;
        Setup add;
        std::string inside;     ///< Changes() while the visitor is inside
        std::string left;       ///< after it left
        std::string reentered;  ///< after it came back
        // Whether the volume's object still exists after the visitor left, not whether its
        // component does.
        bool triggerStays;
    } cases[] = {
        {"DialogTrigger", "Player",
         [](Targets& t, SceneObject& v) { v.AddComponent<DialogTrigger>().Dialog = t.dialog; },
         "Dialog=Visible", "Dialog=Fade", "Dialog=Fade", false},
        {"DialogTrigger ignores the companion", "Companion",
         [](Targets& t, SceneObject& v) { v.AddComponent<DialogTrigger>().Dialog = t.dialog; }, "", "", "",
         true},
        {"DialogBirdTrigger", "Player",
         [](Targets& t, SceneObject& v) { v.AddComponent<DialogBirdTrigger>().Dialog = *t.objects["Bubble"]; },
         "Bubble=on", "Bubble=gone", "Bubble=gone", true},
        {"Skarrow_CanalizationDialogTrigger", "Player",
         [](Targets& t, SceneObject& v) {
             auto& c = v.AddComponent<Skarrow_CanalizationDialogTrigger>();
             c.Dialog = t.dialog;
             // "Other" is missing from the result after leaving, which means it is inactive again
             // as it started; had it been destroyed it would read "Other=gone".
             c.OtherGameObject = *t.objects["Other"];
         },
         "Dialog=Visible Other=on", "Dialog=Fade", "Dialog=Fade", false},
        {"Skarrow_CharlZDialogTrigger talking", "Player",
         [](Targets& t, SceneObject& v) {
             auto& c = v.AddComponent<Skarrow_CharlZDialogTrigger>();
             c.Dialog = t.dialog;
             c.EbaloSilent = *t.objects["Silent"];
             c.EbaloSaying = *t.objects["Saying"];
             // With this set the two objects trade places while the player is inside: Saying goes
             // on and Silent off. Both are back to their starting flags after leaving, so only the
             // dialog shows.
             c.Talking = true;
         },
         "Dialog=Visible Saying=on Silent=off", "Dialog=Fade", "Dialog=Fade", false},
        {"Skarrow_CharlZDialogTrigger silent", "Player",
         [](Targets& t, SceneObject& v) {
             // Both objects are wired here too, but Talking keeps its default, so neither may be
             // switched.
             auto& c = v.AddComponent<Skarrow_CharlZDialogTrigger>();
             c.Dialog = t.dialog;
             c.EbaloSilent = *t.objects["Silent"];
             c.EbaloSaying = *t.objects["Saying"];
         },
         "Dialog=Visible", "Dialog=Fade", "Dialog=Fade", false},
        {"Dialog89_Trigger with the body", "Player",
         [](Targets& t, SceneObject& v) {
             auto& c = v.AddComponent<Dialog89_Trigger>();
             c.Dialog = t.dialog;
             c.QuestChanger = *t.objects["Quest"];
             c.Dialog9_TriggerOrCutFiveTrigger = *t.objects["Next"];
             c.WuddleCorpse = t.corpse;
             // This flag brings in the rest: the corpse blinks, and Next and Quest go on. Unlike
             // the dialog, these stay as they are after the player leaves and the volume is gone.
             c.ForDialog9_Trigger = true;
         },
         "Dialog=Visible Corpse=InteractiveBlinking Next=on Quest=on",
         "Dialog=Fade Corpse=InteractiveBlinking Next=on Quest=on",
         "Dialog=Fade Corpse=InteractiveBlinking Next=on Quest=on", false},
        {"Dialog89_Trigger without the body", "Player",
         [](Targets& t, SceneObject& v) {
             // The corpse is wired but must stay in "Idle", and the two object fields are left
             // empty, so the trigger has to work without them.
             auto& c = v.AddComponent<Dialog89_Trigger>();
             c.Dialog = t.dialog;
             c.WuddleCorpse = t.corpse;
         },
         "Dialog=Visible", "Dialog=Fade", "Dialog=Fade", false},
        {"CompanionDialogTrigger: the companion leaving ends nothing", "Companion",
         [](Targets& t, SceneObject& v) {
             // A companion's entry starts the line, but its leaving neither fades the bubble nor
             // destroys the volume.
             auto& c = v.AddComponent<CompanionDialogTrigger>();
             c.Head = t.head;
             c.Dialog = t.dialog;
         },
         "Dialog=Visible Head=Speak", "Dialog=Visible Head=Speak", "Dialog=Visible Head=Speak", true},
        {"CompanionDialogTrigger ignores the player inside", "Player",
         [](Targets& t, SceneObject& v) {
             // The player starts nothing, yet its leaving ends the line even when no companion has
             // spoken: Fade and Silent play and the volume is destroyed.
             auto& c = v.AddComponent<CompanionDialogTrigger>();
             c.Head = t.head;
             c.Dialog = t.dialog;
         },
         "", "Dialog=Fade Head=Silent", "Dialog=Fade Head=Silent", false},
        {"CompanionKickTrigger walking through", "Player",
         [](Targets& t, SceneObject& v) {
             // No key is down, so being inside does nothing. Leaving plays the standing state all
             // the same, and the volume stays for the next visit.
             v.AddComponent<CompanionKickTrigger>().WhiteWuddleAnimator = t.creature;
         },
         "", "Creature=WhiteWuddleStanding", "Creature=WhiteWuddleStanding", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old runtime goes before the new one is started, so no object or played state carries
        // over from the row before.
        runtime.reset();
        Start();
        Targets t(*this);
        SceneObject& volume = Volume();
        c.add(t, volume);
        // Leaving may destroy the volume. From then on this Ref is what can be asked, not the
        // plain reference.
        Ref<SceneObject> trigger = volume;
        SceneObject& visitor = Visitor(c.visitor);
        // One frame with the visitor still outside, so that anything a trigger switches merely by
        // starting is caught here.
        Step();
        EXPECT_EQ(t.Changes(), "") << "before anyone entered";
        Enter(visitor);
        EXPECT_EQ(t.Changes(), c.inside);
        Leave(visitor);
        EXPECT_EQ(t.Changes(), c.left);
        EXPECT_EQ(static_cast<bool>(trigger), c.triggerStays);
        // Moves just the visitor, so it works whether or not the volume is still there.
        Enter(visitor);
        EXPECT_EQ(t.Changes(), c.reentered);
    }
}

TEST_F(DialogTriggers, TheCompanionsLineEndsOnlyWhenThePlayerLeaves) {
    Targets t(*this);
    SceneObject& volume = Volume();
    auto& trigger = volume.AddComponent<CompanionDialogTrigger>();
    trigger.Head = t.head;
    trigger.Dialog = t.dialog;
    Ref<SceneObject> alive = volume;
    SceneObject& companion = Visitor("Companion");
    SceneObject& player = Visitor("Player");
    Enter(companion);
    Enter(player);
    // The companion goes first while the player is still inside, which separates the two exits:
    // this one must leave the line running.
    Leave(companion);
    EXPECT_EQ(t.Changes(), "Dialog=Visible Head=Speak");
    ASSERT_TRUE(alive);
    Leave(player);
    EXPECT_EQ(t.Changes(), "Dialog=Fade Head=Silent");
    EXPECT_FALSE(alive);
}

// The kick needs the player inside with both W and Shift down. The steps change one key at a time,
// so each expected state has one cause.
TEST_F(DialogTriggers, TheCreatureIsKickedWhileThePlayerRunsForwardThroughIt) {
    Targets t(*this);
    Volume().AddComponent<CompanionKickTrigger>().WhiteWuddleAnimator = t.creature;
    SceneObject& player = Visitor("Player");
    Enter(player);
    Key(gloam::Key::W, true);
    Step();
    EXPECT_EQ(t.creature.CurrentState(), "Idle") << "walking is not running";
    Key(gloam::Key::LeftShift, true);
    Step();
    EXPECT_EQ(t.creature.CurrentState(), "WhiteWuddleKicked");
    // W stays down, so the return to standing comes from Shift alone.
    Key(gloam::Key::LeftShift, false);
    Step();
    EXPECT_EQ(t.creature.CurrentState(), "WhiteWuddleStanding") << "Shift released this frame";
    // A second kick after the first shows that this trigger is not used up. The ASSERT makes sure
    // the creature is really kicked before the exit is tested.
    Key(gloam::Key::LeftShift, true);
    Step();
    ASSERT_EQ(t.creature.CurrentState(), "WhiteWuddleKicked");
    // Both keys are still held, so it is the leaving that ends the kick.
    Leave(player);
    EXPECT_EQ(t.creature.CurrentState(), "WhiteWuddleStanding");
}

// The objective display and its changers, each on an object of its own that a use trigger or a
// cutscene activates.
class QuestChangers : public StoryTest {
protected:
    // The component sits on an inactive object, so it does nothing until the test activates its
    // owner.
    QuestChanger& Changer(const char* name) { return Object(name, false).AddComponent<QuestChanger>(); }
};

TEST_F(QuestChangers, AnActiveChangerHoldsTheLastFlaggedStateAndEndsTheOneBefore) {
    AnimationController& display = Controller("QuestDisplay");
    QuestChanger& first = Changer("QuestOneChanger");
    first.QuestChange = display;
    first.ForQuestOneChange = true;
    QuestChanger& second = Changer("QuestTwoChanger");
    second.QuestChange = display;
    second.LastQuestChanger = first.Owner();
    second.ForQuestTwoChange = true;
    // Two flags are set on purpose. The later one decides, so "QuestFiveChange" is expected and
    // "QuestTwoChange" is not.
    second.ForQuestFiveChange = true;

    Step(3);
    EXPECT_EQ(display.CurrentState(), "Idle") << "inert until activated";
    first.Owner().SetActive(true);
    Step(3);
    EXPECT_EQ(display.CurrentState(), "QuestOneChange");

    // Taken before the second changer runs, because that destroys this object; the reference
    // `first` must not be used afterwards.
    Ref<SceneObject> firstObject = first.Owner();
    second.Owner().SetActive(true);
    Step(5);
    EXPECT_FALSE(firstObject) << "the earlier changer is destroyed";
    EXPECT_EQ(display.CurrentState(), "QuestFiveChange");
    // Replayed each frame, the state goes on rather than starting over.
    EXPECT_NEAR(display.StateTime(), 5 * 0.02f, 1e-4f);
}

TEST_F(QuestChangers, AFlashLightSceneUsesTheTwinDisplay) {
    AnimationController& twin = Controller("QuestDisplayFlashLight");
    QuestChanger& changer = Changer("QuestEightChanger");
    // The plain QuestChange field stays empty, so the changer has to fall back to the twin.
    changer.QuestChangeFlashLight = twin;
    changer.ForQuestEightChange = true;
    changer.Owner().SetActive(true);
    Step();
    EXPECT_EQ(twin.CurrentState(), "QuestEightChange");
}

// The triggers that write the objective texts: both labels of the display, and the level switched.
TEST_F(StoryTest, ObjectiveTextTriggersWriteTheirTextsOnceWhenThePlayerEnters) {
    // The raw pointers belong to one row's world; a new Level is filled after each restart.
    struct Level {
        gloam::Text* first;
        gloam::Text* second;
        std::map<std::string, Ref<SceneObject>> objects;
        gloam::AudioSource* ambient;
    };
    using Setup = std::function<void(Level&, SceneObject&)>;
    const struct {
        const char* name;
        Setup add;
        const char* firstText;
        const char* secondText;
        int secondFontSize;
        // Lists all four objects, including those the row does not wire, so a trigger that
        // switches too much fails as well.
        std::map<std::string, bool> active;  ///< the objects' active flags after firing
        bool ambientEnabled;
    } cases[] = {
        {"FennaDeadTrigger",
         [](Level& l, SceneObject& v) {
             // Switches off the active A and B, turns on C, and is the one row that enables the
             // ambient sound. D is not wired and stays off. The second label also grows to 28.
             auto& c = v.AddComponent<FennaDeadTrigger>();
             c.QuestOneText = *l.first;
             c.QuestOnePartTwoText = *l.second;
             c.ST3Theme = *l.objects["A"];
             c.LandAmbient = *l.ambient;
             c.InviZStone = *l.objects["B"];
             c.CutOne = *l.objects["C"];
         },
         "Objective (s):\n\n1. Find Zub.", "2. Find Brolli.\n3. Find Mubo Zell.", 28,
         {{"A", false}, {"B", false}, {"C", true}, {"D", false}}, true},
        {"ZubDeadTrigger",
         [](Level& l, SceneObject& v) {
             // B is not wired and must stay on, while A goes off and both C and D come on.
             auto& c = v.AddComponent<ZubDeadTrigger>();
             c.QuestTwoText = *l.first;
             c.QuestTwoPartTwoText = *l.second;
             c.DialogSpeakerTrigger = *l.objects["A"];
             c.CutThreeTrigger = *l.objects["C"];
             c.CutTwo = *l.objects["D"];
         },
         "Objective (s):\n\n1. Escape the", "valley.", 14, {{"A", false}, {"B", true}, {"C", true}, {"D", true}},
         false},
        {"SpawnMuboTrigger",
         [](Level& l, SceneObject& v) {
             // Nothing is switched off here: C and D come on, and the unwired A and B keep their
             // flags.
             auto& c = v.AddComponent<SpawnMuboTrigger>();
             c.QuestThreeText = *l.first;
             c.QuestThreePartTwoText = *l.second;
             c.EndChapterOne = *l.objects["C"];
             c.CutThree = *l.objects["D"];
         },
         "Objective (s):\n\n1. Get to the", "Wuddlings' house.", 14,
         {{"A", true}, {"B", true}, {"C", true}, {"D", true}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        Start();
        Level level;
        level.first = &Object("QuestText").AddComponent<gloam::Text>();
        level.second = &Object("QuestPartTwoText").AddComponent<gloam::Text>();
        // A marker that none of the triggers writes, so an unchanged label is easy to tell from a
        // rewritten one.
        level.first->text = level.second->text = "as authored";
        // A and B start active, C and D inactive: each trigger switches some of them.
        for (const char* name : {"A", "B"}) level.objects[name] = &Object(name, true);
        for (const char* name : {"C", "D"}) level.objects[name] = &Object(name, false);
        level.ambient = &Object("Ambient").AddComponent<gloam::AudioSource>();
        // Starts disabled, so that a trigger enabling it can be seen.
        level.ambient->SetEnabled(false);
        SceneObject& volume = Volume();
        c.add(level, volume);
        SceneObject& companion = Visitor("Companion");
        SceneObject& player = Visitor("Player");

        // The companion stays in the volume afterwards, so the player's entry has to count even
        // with someone else already inside.
        Enter(companion);
        EXPECT_EQ(level.first->text, "as authored") << "the companion fires nothing";
        // A single frame holds just the entering step, so the texts must be written on entry and
        // not on a later stay.
        Enter(player, 1);
        EXPECT_EQ(level.first->text, c.firstText);
        EXPECT_EQ(level.second->text, c.secondText);
        EXPECT_EQ(level.second->fontSize, c.secondFontSize);
        EXPECT_EQ(level.first->fontSize, 14) << "the first label keeps its size";
        for (const auto& [name, active] : c.active) EXPECT_EQ(level.objects[name]->ActiveSelf(), active) << name;
        EXPECT_EQ(level.ambient->Enabled(), c.ambientEnabled);
        // The trigger removes its own component but leaves the volume's object, which is why the
        // later Leave and Enter have nothing to fire.
        EXPECT_EQ(volume.GetComponents<gloam::Component>().size(), 1u) << "only the volume's collider is left";

        // Fired once: a second entry finds nothing to fire.
        level.first->text = "rewritten";
        Leave(player);
        Enter(player);
        EXPECT_EQ(level.first->text, "rewritten");
    }
}

}  // namespace
}  // namespace game_test
