// Messages by name: who receives them, with which argument types, and a required receiver.

#include <functional>
#include <sstream>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/messages.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using gloam::test::Journal;
using Lines = std::vector<std::string>;

class MessagesTest : public gloam::test::CoreTest {};

template <class... A>
void Heard(const Component& c, const char* message, const A&... args) {
    std::ostringstream line;
    line << c.Owner().Name() << "." << message;
    ((line << " " << args), ...);
    Journal::Add(line.str());
}

class Ear : public Component {
public:
    void Describe(Schema& s) override {
        s.Message("Hit", &Ear::Hit);
        s.Message("Damage", &Ear::Damage);
        s.Message("Count", &Ear::Count);
        s.Message("Say", &Ear::Say);
        s.Message("Push", &Ear::Push);
    }
    void Hit() { Heard(*this, "Hit"); }
    void Damage(float amount) { Heard(*this, "Damage", amount); }
    void Count(int n) { Heard(*this, "Count", n); }
    void Say(const std::string& text) { Heard(*this, "Say", text); }
    void Push(Vec3 v) { Heard(*this, "Push", v.x, v.y, v.z); }
};

// Answers "Damage" with an int, next to an Ear that answers it with a float.
class Armour : public Component {
public:
    void Describe(Schema& s) override { s.Message("Damage", &Armour::Damage); }
    void Damage(int amount) { Heard(*this, "Armour.Damage", amount); }
};

struct ArgumentCase {
    const char* name;
    const char* message;
    MessagePayload payload;
    Lines heard;
};

// Names the case in test output (the default would dump its bytes, padding included).
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class MessageArgumentTest : public MessagesTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(MessageArgumentTest, ReachesOnlyReceiversOfTheArgumentType) {
    const ArgumentCase& c = GetParam();
    SceneObject& target = Make("Target");
    target.AddComponent<Ear>();
    target.AddComponent<Armour>();
    Journal::Clear();

    EXPECT_EQ(SendMessage(target, c.message, c.payload), static_cast<int>(c.heard.size()));
    EXPECT_EQ(Journal::Take(), c.heard);
    EXPECT_EQ(log.Lines().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageArgumentTest,
    ::testing::Values(ArgumentCase{"NoArgument", "Hit", {}, {"Target.Hit"}},
                      ArgumentCase{"Float", "Damage", 25.5f, {"Target.Damage 25.5"}},
                      ArgumentCase{"DoubleIsTakenAsFloat", "Damage", 2.5, {"Target.Damage 2.5"}},
                      ArgumentCase{"IntGoesToTheIntReceiverOnly", "Damage", 25, {"Target.Armour.Damage 25"}},
                      ArgumentCase{"Int", "Count", 3, {"Target.Count 3"}},
                      ArgumentCase{"String", "Say", std::string("who is there"), {"Target.Say who is there"}},
                      ArgumentCase{"TextLiteral", "Say", "boo", {"Target.Say boo"}},
                      ArgumentCase{"Vector", "Push", Vec3{1.0f, -2.0f, 0.5f}, {"Target.Push 1 -2 0.5"}},
                      ArgumentCase{"FloatToIntReceiver", "Count", 3.0f, {}},
                      ArgumentCase{"ArgumentToNoArgumentReceiver", "Hit", 1.0f, {}},
                      ArgumentCase{"NoArgumentToArgumentReceiver", "Say", {}, {}},
                      ArgumentCase{"UnknownName", "Whisper", {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Hall (Ear)
//   Door (Ear, disabled)
//     Knob (Ear)
//   Closet (inactive, Ear)
//     Coat (Ear)
//   Window
// Yard (Ear)
class MessageReachTest : public MessagesTest {
protected:
    MessageReachTest() {
        SceneObject& hall = Make("Hall");
        SceneObject& door = Make("Door", &hall);
        SceneObject& knob = Make("Knob", &door);
        SceneObject& closet = MakeInactive("Closet", &hall);
        SceneObject& coat = Make("Coat", &closet);
        Make("Window", &hall);
        SceneObject& yard = Make("Yard");
        for (SceneObject* o : {&hall, &door, &knob, &closet, &coat, &yard}) o->AddComponent<Ear>();
        door.GetComponent<Ear>()->SetEnabled(false);
        Step();
    }
    SceneObject& Named(const std::string& path) {
        for (SceneObject* root : world.Roots()) {
            if (root->Name() == path) return *root;
            if (Transform* t = root->GetTransform().Find(path)) return t->Owner();
        }
        throw std::logic_error("no object " + path);
    }
};

using Sender = int (*)(SceneObject&, std::string_view, const MessagePayload&, Require);

struct ReachCase {
    const char* name;
    Sender send;
    const char* target;  ///< a root or a path under the hall
    Lines heard;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class MessageReachCaseTest : public MessageReachTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(MessageReachCaseTest, ReachesLiveObjectsEnabledOrNotAndNeverInactiveOnes) {
    const ReachCase& c = GetParam();
    SceneObject& target = Named(c.target);
    Journal::Clear();
    EXPECT_EQ(c.send(target, "Hit", {}, Require::None), static_cast<int>(c.heard.size()));
    EXPECT_EQ(Journal::Take(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageReachCaseTest,
    ::testing::Values(ReachCase{"SendToDisabledComponent", SendMessage, "Door", {"Door.Hit"}},
                      ReachCase{"SendToRoot", SendMessage, "Hall", {"Hall.Hit"}},
                      ReachCase{"SendToInactiveObject", SendMessage, "Closet", {}},
                      ReachCase{"SendToChildOfInactiveObject", SendMessage, "Closet/Coat", {}},
                      ReachCase{"BroadcastVisitsLiveDescendantsDepthFirst", BroadcastMessage, "Hall",
                                {"Hall.Hit", "Door.Hit", "Knob.Hit"}},
                      ReachCase{"BroadcastToInactiveObject", BroadcastMessage, "Closet", {}},
                      ReachCase{"UpwardsVisitsAncestorsInOrder", SendMessageUpwards, "Door/Knob",
                                {"Knob.Hit", "Door.Hit", "Hall.Hit"}},
                      ReachCase{"UpwardsFromAnObjectWithoutReceivers", SendMessageUpwards, "Window", {"Hall.Hit"}}),
    [](const auto& p) { return std::string(p.param.name); });

struct RequireCase {
    const char* name;
    Sender send;
    const char* target;
    const char* message;
    MessagePayload payload;
    Require require;
    int errors;
};

void PrintTo(const RequireCase& c, std::ostream* os) { *os << c.name; }

class RequiredReceiverTest : public MessageReachTest, public ::testing::WithParamInterface<RequireCase> {};

TEST_P(RequiredReceiverTest, NoReceiverIsOneErrorLineWhenOneIsRequired) {
    const RequireCase& c = GetParam();
    SceneObject& target = Named(c.target);
    c.send(target, c.message, c.payload, c.require);
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
    if (c.errors > 0) {
        EXPECT_EQ(log.Count(LogLevel::Error, "\"" + std::string(c.message) + "\""), 1) << "names the message";
        EXPECT_EQ(log.Count(LogLevel::Error, "\"" + target.Name() + "\""), 1) << "names the target";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredReceiverTest,
    ::testing::Values(RequireCase{"NoneThere", SendMessage, "Window", "Hit", {}, Require::Receiver, 1},
                      RequireCase{"NoneThereNotRequired", SendMessage, "Window", "Hit", {}, Require::None, 0},
                      RequireCase{"ReceiverThere", SendMessage, "Hall", "Hit", {}, Require::Receiver, 0},
                      RequireCase{"DisabledReceiverCounts", SendMessage, "Door", "Hit", {}, Require::Receiver, 0},
                      RequireCase{"InactiveReceiverDoesNot", SendMessage, "Closet", "Hit", {}, Require::Receiver, 1},
                      RequireCase{"WrongArgumentDoesNot", SendMessage, "Hall", "Damage", 3, Require::Receiver, 1},
                      RequireCase{"BroadcastOverATreeIsOneLine", BroadcastMessage, "Hall", "Whisper", {},
                                  Require::Receiver, 1},
                      RequireCase{"UpwardsIsOneLine", SendMessageUpwards, "Door/Knob", "Whisper", {},
                                  Require::Receiver, 1}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
