// Animation controllers: states from controller files, their tracks on the object and its
// children, playing by name, the enabled flag, and the errors of broken controller files.

#include <string>

#include "engine/animation/animation_controller.h"
#include "tests/engine/assets/content_test_support.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using content_test::TempFolder;

// Stands in for a cutscene script and for the renderer's lights and materials: fields that a state
// may animate.
class CutProbe : public Component {
public:
    // Each field covers one kind of value a track may meet: a switch, a number, a colour, a whole
    // number and, in label, a string that a numeric key cannot drive. The starting values matter,
    // since the tests compare against what tracks have changed.
    bool CutStart = false;
    float intensity = 1.0f;
    Color color;
    std::int32_t step = 0;
    std::string label;
    int shows = 0;  ///< calls of Show, the animation events' method

    // The strings given here are the names that "field" in a track and "method" in an event refer
    // to, so renaming one means changing the JSON in the tests below as well.
    void Describe(Schema& s) override {
        s.Method("Show", &CutProbe::Show);
        s.Field("CutStart", CutStart);
        s.Field("intensity", intensity);
        s.Field("color", color);
        s.Field("step", step);
        s.Field("label", label);
    }
    void Show() { ++shows; }
};

// The keys are placed so that each check lands on a round number. A boolean holds its value until
// the next key, while numbers, colours and vectors are interpolated. The intensity and color keys
// end at 1 although the state lasts 2 seconds, so their last values hold for the second half.
// "Blink" loops and has no "next".
constexpr const char* kCutscene = R"({
  "defaultState": "Idle",
  "states": {
    "Idle": {},
    "Cut": {
      "length": 2,
      "next": "Idle",
      "tracks": [
        {"path": "CutEvent", "property": "active", "keys": [[0, false], [1.0, true]]},
        {"component": "CutProbe", "field": "CutStart", "keys": [[0, false], [0.5, true]]},
        {"component": "CutProbe", "field": "intensity", "keys": [[0, 1], [1, 0]]},
        {"component": "CutProbe", "field": "color", "keys": [[0, [1, 1, 1, 1]], [1, [1, 0, 0, 1]]]},
        {"path": "Door/Hinge", "property": "scale", "keys": [[0, [1, 1, 1]], [2, [3, 3, 3]]]}
      ]
    },
    "Blink": {"wrapMode": "Loop", "length": 1,
              "tracks": [{"component": "CutProbe", "field": "step", "keys": [[0, 0], [1, 10]]}]}
  }
})";

class AnimationControllerTest : public ::testing::Test {
protected:
    // The component type has to be registered under this name before any controller file is
    // loaded, because loading rejects a track whose component type is unknown. This runs once per
    // test on a global registry, so the same registration is repeated.
    AnimationControllerTest() : content("controller") {
        TypeRegistry::Global().AddComponent<CutProbe>("CutProbe");
        content.Write("controllers/Cutscene.json", kCutscene);
    }

    // A cutscene object with its probe, an inactive cut-event child and a door with a hinge.
    void Build() {
        // The runtime is made here and not in the constructor, which lets a test add its own
        // controller files to the folder before calling Build.
        runtime = std::make_unique<Runtime>(content_test::OptionsFor(content.Path()));
        World& world = runtime->GetWorld();
        SceneObject& cut = world.CreateObject("Cutscene");
        probe = &cut.AddComponent<CutProbe>();
        SceneObject& event = world.CreateObject("CutEvent", &cut.GetTransform());
        // Switched off before the recorder is added, so the recorder's OnCreate and OnEnable wait
        // until a track activates the object, and the journal can show the frame in which that
        // happens.
        event.SetActive(false);
        eventRecorder = &event.AddComponent<test::Recorder>();
        SceneObject& door = world.CreateObject("Door", &cut.GetTransform());
        hinge = &world.CreateObject("Hinge", &door.GetTransform()).GetTransform();
        event_ = &event;
        controller = &cut.AddComponent<AnimationController>();
        // Enabling is what starts the default state, so the component is disabled while its asset
        // is assigned. Left enabled, it would have no current state until the next frame, and the
        // tests expect "Idle" straight after Build.
        controller->SetEnabled(false);
        // The cast is unchecked: "Cutscene" must name a controller file, since LoadAsset returns a
        // more general asset type.
        controller->controller = &static_cast<AnimationControllerAsset&>(runtime->GetContent().LoadAsset("Cutscene"));
        controller->SetEnabled(true);
        // Drops whatever was recorded during the set-up, so a test sees just the lines that its
        // own steps cause.
        test::Journal::Clear();
    }
    // Every frame lasts a tenth of a second, so a frame count divided by ten is the state time the
    // tests reckon with.
    void Step(int frames) { runtime->RunFrames(frames, 0.1f); }

    // Members are destroyed in reverse order, so the runtime goes before the content folder it
    // reads from and before the log capture.
    LogCapture log;
    TempFolder content;
    std::unique_ptr<Runtime> runtime;
    // These pointers refer to objects in the runtime's world and own nothing. They are null until
    // Build has run.
    CutProbe* probe = nullptr;
    test::Recorder* eventRecorder = nullptr;
    SceneObject* event_ = nullptr;
    Transform* hinge = nullptr;
    AnimationController* controller = nullptr;
};

// Follows one pass of "Cut" from start to hand-over, stopping just before and just at the keys, so
// that a value applied a frame early or late is noticed.
TEST_F(AnimationControllerTest, AStateSetsFieldsAndActivatesAChildAtItsTime) {
    Build();
    EXPECT_EQ(controller->CurrentState(), "Idle");
    ASSERT_TRUE(controller->Play("Cut"));
    // At 0.4 s the CutStart key at 0.5 is still ahead, and intensity has gone from 1 towards 0 by
    // four tenths, giving 0.6.
    Step(4);
    EXPECT_FALSE(probe->CutStart);
    EXPECT_NEAR(probe->intensity, 0.6f, 1e-4f);
    // At 0.5 s the boolean key is reached, and green is half way from 1 to 0. The event child has
    // its key at 1.0, so it must still be inactive with nothing in the journal.
    Step(1);
    EXPECT_TRUE(probe->CutStart);
    EXPECT_NEAR(probe->color.g, 0.5f, 1e-4f);
    EXPECT_FALSE(event_->ActiveSelf());
    EXPECT_TRUE(test::Journal::Lines().empty());

    Step(5);  // one second in: the cut event comes alive in this frame
    EXPECT_TRUE(event_->ActiveInHierarchy());
    EXPECT_EQ(test::Journal::Take(), (std::vector<std::string>{"CutEvent.OnCreate", "CutEvent.OnEnable"}));
    // The hinge scale runs from 1 to 3 over 2 seconds, so one second in it is 1 + 2 * 0.5 = 2. Its
    // path "Door/Hinge" goes through two levels of children.
    EXPECT_NEAR(hinge->LocalScale().x, 2.0f, 1e-4f);

    // At its end the state hands on to "Idle", leaving its last values behind.
    Step(10);
    // Twenty frames have now passed, which is the state's length of 2 seconds. "Idle" has no
    // tracks, so nothing overwrites the final scale of 3 or the intensity of 0.
    EXPECT_EQ(controller->CurrentState(), "Idle");
    EXPECT_NEAR(hinge->LocalScale().x, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(probe->intensity, 0.0f);
}

// Contrasts the ways a state's time is affected: asking again for the playing state keeps it,
// disabling and enabling resets it, and a time scale of zero holds it.
TEST_F(AnimationControllerTest, PlayingTheStateThatPlaysContinuesItAndEnablingStartsOver) {
    Build();
    controller->Play("Blink");
    Step(3);
    // Had this request restarted the state, the time after two more frames would be 0.2 and not
    // 0.3 + 0.2 = 0.5.
    controller->Play("Blink");
    Step(2);
    EXPECT_NEAR(controller->StateTime(), 0.5f, 1e-4f);
    // The integer field takes the interpolated value as a whole number: half way between 0 and 10
    // is 5.
    EXPECT_EQ(probe->step, 5);
    // 0.5 s plus seven frames makes 1.2 s, which wraps round the length of 1 to 0.2 s.
    Step(7);  // a loop starts over
    EXPECT_NEAR(controller->StateTime(), 0.2f, 1e-4f);

    // Disabled, nothing moves; enabled again, it starts over in the default state.
    controller->SetEnabled(false);
    Step(3);
    // The value is the one written at 0.2 s, 10 * 0.2 = 2. Three more frames of an enabled loop
    // would have brought it to 5.
    EXPECT_EQ(probe->step, 2);
    controller->SetEnabled(true);
    // The default state is current as soon as the component is enabled, with no frame in between,
    // and "Blink" is not resumed.
    EXPECT_EQ(controller->CurrentState(), "Idle");

    // A state asked for while disabled is where it starts when enabled.
    controller->SetEnabled(false);
    // The request is remembered and takes precedence over the default state at the next enabling.
    controller->Play("Cut");
    controller->SetEnabled(true);
    EXPECT_EQ(controller->CurrentState(), "Cut");

    // State time follows scaled time, so with a scale of zero five frames add nothing and "Cut"
    // stays at its start.
    Time::SetTimeScale(0.0f);
    Step(5);
    EXPECT_FLOAT_EQ(controller->StateTime(), 0.0f);
    // The time scale is static and not part of this fixture's objects, so it is set back for the
    // steps that follow.
    Time::SetTimeScale(1.0f);

    // Given its controller only after it was enabled, it starts in the default state.
    auto& late = runtime->GetWorld().CreateObject("Late").AddComponent<AnimationController>();
    late.controller = controller->controller;
    // Assigning the asset does not start anything by itself. The name stays empty until the next
    // frame's update notices the controller.
    EXPECT_EQ(late.CurrentState(), "");
    Step(1);
    EXPECT_EQ(late.CurrentState(), "Idle");
}

// The three unusable tracks come before the good one, which shows that each is skipped alone and
// does not stop the tracks behind it. "Odd" names no default state, and its single state is played
// all the same.
TEST_F(AnimationControllerTest, AnUnknownStateOrAnUnfitFieldIsSkippedWithOneWarning) {
    content.Write("controllers/Odd.json", R"({"states": {"Glow": {"tracks": [
        {"component": "CutProbe", "field": "label", "keys": [[0, 1]]},
        {"component": "CutProbe", "field": "nothing", "keys": [[0, 1]]},
        {"path": "Nobody", "property": "active", "keys": [[0, true]]},
        {"component": "CutProbe", "field": "intensity", "keys": [[0, 4]]}]}}})");
    Build();
    // Both requests are refused with false, but the warning is logged for the first one alone, so
    // a script asking every frame would not flood the log.
    EXPECT_FALSE(controller->Play("Dance"));
    EXPECT_FALSE(controller->Play("Dance"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no state \"Dance\""), 1);

    controller->SetEnabled(false);
    controller->controller = &static_cast<AnimationControllerAsset&>(runtime->GetContent().LoadAsset("Odd"));
    controller->SetEnabled(true);
    // Several frames are run because the tracks apply in each of them, and a warning repeated per
    // frame would push the counts below above 1.
    Step(3);
    EXPECT_FLOAT_EQ(probe->intensity, 4.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "controllers/Odd.json: states.Glow.tracks[0]: CutProbe.label is a string"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "tracks[1]: CutProbe has no field \"nothing\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "tracks[2]: \"Cutscene\" has no child \"Nobody\""), 1);
}

// Each text breaks one rule of the format, and its fragment is the part of the message that tells
// a content author where to look.
TEST_F(AnimationControllerTest, ABrokenControllerFileIsAnErrorNamingTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"states": {"A": {}})", "controllers/Bad.json:1"},
        {R"({"states": {}})", "states: expected an object of named states"},
        {R"({"states": {"A": {}}, "default": "A"})", "unknown key \"default\""},
        {R"({"states": {"A": {}}, "defaultState": "B"})", "defaultState: expected the name of one of the states"},
        {R"({"states": {"A": {"next": "B"}}})", "states.A.next: no state named \"B\""},
        {R"({"states": {"A": {"wrapMode": "Twice"}}})", "states.A.wrapMode: expected"},
        {R"({"states": {"A": {"tracks": [{"property": "colour", "keys": [[0, 1]]}]}}})",
         "states.A.tracks[0]: property: expected"},
        {R"({"states": {"A": {"tracks": [{"component": "NoSuchType", "field": "x", "keys": [[0, 1]]}]}}})",
         "unknown component type \"NoSuchType\""},
        {"{\"states\": {\"A\": {\"tracks\": [\n{\"property\": \"position\", \"keys\": [[1, [0, 0, 0]], [0, [1, 1, 1]]]}]}}}",
         "controllers/Bad.json:2: states.A.tracks[0]: keys[1]: keys must be in time order"},
        {R"({"states": {"A": {"tracks": [{"property": "position", "keys": [[0, true]]}]}}})",
         "keys: expected [x, y, z] values"},
        {R"({"states": {"A": {"tracks": [{"component": "CutProbe", "field": "intensity", "keys": [[0, 1], [1, true]]}]}}})",
         "every key of a track has the same kind of value"},
        {R"({"states": {"A": {"length": -1}}})", "states.A.length: expected a number of seconds >= 0"},
        {R"({"states": {"A": {"events": {"time": 1}}}})", "states.A.events: expected an array of events"},
        {R"({"states": {"A": {"events": [{"time": -1, "method": "Show"}]}}})",
         "states.A.events[0].time: expected a number of seconds >= 0"},
        {R"({"states": {"A": {"events": [{"time": 1}]}}})", "states.A.events[0].method: expected the name of a method"},
        {R"({"states": {"A": {"events": [{"time": 1, "method": "Show", "target": "X"}]}}})", "unknown key \"target\""},
    };
    runtime = std::make_unique<Runtime>(content_test::OptionsFor(content.Path()));
    for (const Case& c : cases) {
        // The same name is rewritten for every case, so a failed load must not be remembered: the
        // next LoadAsset has to read the new text.
        content.Write("controllers/Bad.json", c.text);
        try {
            runtime->GetContent().LoadAsset("Bad");
            // Reached when loading did not throw. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("controllers/Bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
        // A failed load must leave no half-made asset that could be found by name afterwards.
        EXPECT_EQ(runtime->GetWorld().FindAsset("Bad"), nullptr);
    }
}

// An intro that shows its panel halfway and calls its object at the start and the end, handing on
// to a loop that calls once per round; a method nobody has is one warning.
TEST_F(AnimationControllerTest, EventsCallMethodsByNameWhenTheStateReachesTheirTime) {
    // The events of "Intro" are listed out of time order on purpose of the checks below, which
    // expect them by time: 0, then 0.45, then 1. An event without a path calls the controller's
    // own object.
    content.Write("controllers/Timeline.json", R"({"defaultState": "Idle", "states": {
        "Idle": {},
        "Intro": {"length": 1, "next": "Round",
                  "events": [{"time": 1, "method": "Show"}, {"time": 0.45, "path": "Door", "method": "Show"},
                             {"time": 0, "method": "Show"}]},
        "Round": {"wrapMode": "Loop", "length": 0.3,
                  "events": [{"time": 0.25, "method": "Show"}, {"time": 0.05, "method": "Vanish"}]}}})");
    Build();
    // The door gets a probe of its own, so its count shows that an event with a path reaches that
    // child and not the parent.
    CutProbe& door = runtime->GetWorld().Find("Cutscene/Door")->AddComponent<CutProbe>();
    controller->SetEnabled(false);
    controller->controller = &static_cast<AnimationControllerAsset&>(runtime->GetContent().LoadAsset("Timeline"));
    controller->SetEnabled(true);
    Step(2);
    EXPECT_EQ(probe->shows, 0);  // "Idle" calls nothing
    controller->Play("Intro");
    // One frame is enough for the event at time 0, which must not be lost although the state
    // starts exactly on it.
    Step(1);
    EXPECT_EQ(probe->shows, 1);
    EXPECT_EQ(door.shows, 0);
    // Five frames in, the time has gone from 0.4 to 0.5 and so passed 0.45. The event need not
    // fall on a frame.
    Step(4);
    EXPECT_EQ(door.shows, 1);
    // Eleven frames since the start: the event at 1 lies exactly on the state's length and still
    // fires before the hand-over. "Round" is then about 0.1 s in, short of its call at 0.25.
    Step(6);  // past the end: its last event, then the loop
    EXPECT_EQ(controller->CurrentState(), "Round");
    EXPECT_EQ(probe->shows, 2);
    EXPECT_EQ(door.shows, 1);
    const int before = probe->shows;
    // Nine frames are 0.9 s, three times the length of 0.3, so the call at 0.25 is passed three
    // times wherever in the round the count began.
    Step(9);  // three rounds
    EXPECT_EQ(probe->shows - before, 3);
    // The time of "Vanish" is passed in every round, yet the missing method is reported once.
    EXPECT_EQ(log.Count(LogLevel::Warning, "the event \"Vanish\" of state \"Round\" reaches no method"), 1);
}

}  // namespace
