/*
 * Checks an event that raises calls in two ways: calls wired as data, which name a target
 * component and a message, and listeners added in code. Wired calls go through the receiver's
 * described messages, while listeners are bound directly to a member function or lambda. The tests
 * cover their order, receivers that were destroyed, removal during a raise, and wiring read from a
 * scene file.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_event.h"
#include "tests/engine/assets/content_test_support.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using gloam::SceneEvent;
using gloam::Vec2;
using gloam::test::Journal;

// A joystick-like source whose output event the designer wires to other objects.
class Stick : public gloam::Component {
public:
    SceneEvent<Vec2> output;
    void Describe(gloam::Schema& s) override { s.Field("output", output); }
};

// Receives the wired calls by message, and can listen at run time.
class Mover : public gloam::Component {
public:
    // A wired call finds Move through this registration; Heard is left out because listeners take
    // the member pointer itself.
    void Describe(gloam::Schema& s) override { s.Message("Move", &Mover::Move); }
    // std::to_string prints six decimals, which is why the expected lines read 0.500000.
    void Move(Vec2 v) { Journal::Add(Owner().Name() + ".Move " + std::to_string(v.x) + "," + std::to_string(v.y)); }
    void Heard(Vec2) { Journal::Add(Owner().Name() + ".Heard"); }
};

class SceneEventTest : public gloam::test::CoreTest {};

TEST_F(SceneEventTest, DesignerCallsGoBeforeRunTimeListeners) {
    auto& sender = Make("Stick").AddComponent<Stick>();
    auto& target = Make("Player");
    auto& mover = target.AddComponent<Mover>();
    sender.output.calls.push_back({&mover, "Move"});
    sender.output.AddListener(mover, &Mover::Heard);
    Step();
    Journal::Clear();

    sender.output.Invoke({0.5f, -1.0f});
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Player.Move 0.500000,-1.000000", "Player.Heard"}));

    // A call whose receiver is gone is skipped; a listener whose owner is gone too.
    world.Destroy(target);
    // Destruction takes effect at the end of a frame, so a step is needed before the target counts
    // as gone.
    Step();
    gloam::LogCapture capture;
    sender.output.Invoke({1.0f, 1.0f});
    EXPECT_TRUE(Journal::Take().empty());
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(SceneEventTest, RemovingTakesOneOccurrenceAndARaiseReachesEveryoneWhoWasThere) {
    auto& mover = Make("A").AddComponent<Mover>();
    SceneEvent<Vec2> event;
    event.AddListener(mover, &Mover::Heard);
    event.AddListener(mover, &Mover::Heard);
    // Heard was added twice; one removal leaves one of the two in place.
    EXPECT_TRUE(event.RemoveListener(mover, &Mover::Heard));
    EXPECT_EQ(event.ListenerCount(), 1u);

    // The first listener removes every other one while the raise is under way.
    gloam::ListenerId self = 0;
    // The id exists only after AddListener returns, so the lambda captures self by reference and
    // reads it when raised. Heard stands before the lambda, so the first raise writes both lines;
    // the lambda then removes the remaining Heard and itself, and the second raise writes nothing.
    self = event.AddListener([&](Vec2) {
        event.RemoveListener(mover, &Mover::Heard);
        event.RemoveListener(self);
        Journal::Add("remover");
    });
    Journal::Clear();
    event.Invoke({});
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"A.Heard", "remover"}));
    event.Invoke({});
    EXPECT_TRUE(Journal::Take().empty());
    EXPECT_FALSE(event.RemoveListener(mover, &Mover::Heard));
}

TEST(SceneEventFile, CallsAreReadFromTheSceneByObjectIdAndMethod) {
    using namespace content_test;
    // The scene names component types by these strings, so they must be registered before it is
    // loaded.
    gloam::TypeRegistry::Global().AddComponent<Stick>("SceneEventStick");
    gloam::TypeRegistry::Global().AddComponent<Mover>("SceneEventMover");
    TempFolder content("scene-event");
    // The stick refers to the player by id, although the player comes later in the list, so the
    // target cannot be resolved while objects are read one by one.
    content.Write("scenes/Wired.json", R"({"objects": [
        {"id": "stick", "name": "Stick", "components": [{"type": "SceneEventStick",
            "fields": {"output": {"calls": [{"target": {"object": "player", "type": "SceneEventMover"}, "method": "Move"}]}}}]},
        {"id": "player", "name": "Player", "components": [{"type": "SceneEventMover"}]}]})");
    gloam::Runtime runtime(OptionsFor(content.Path()));
    runtime.LoadSceneOrThrow("Wired");
    Journal::Clear();
    gloam::SceneObject* stick = gloam::SceneObject::Find("Stick");
    ASSERT_NE(stick, nullptr);
    stick->GetComponent<Stick>()->output.Invoke({2.0f, 0.0f});
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Player.Move 2.000000,0.000000"}));
}

}  // namespace
