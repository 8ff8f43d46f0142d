// Messages by name: who receives them, with which argument types, and a required receiver.

#include <functional>
#include <utility>
#include <sstream>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/messages.h"
#include "engine/core/type_registry.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using gloam::test::Journal;
using Lines = std::vector<std::string>;

class MessagesTest : public gloam::test::CoreTest {};

// Writes "Object.Message arg arg" to the journal, which the tests compare as whole lines. Because
// the owner's name comes first, the order of the lines shows the order in which objects were
// reached.
template <class... A>
void Heard(const Component& c, const char* message, const A&... args) {
    std::ostringstream line;
    line << c.Owner().Name() << "." << message;
    ((line << " " << args), ...);
    Journal::Add(line.str());
}

// Has one receiver for each kind of argument: none, float, int, string and vector. A payload of
// the wrong kind therefore shows up as a missing line or as a line from the wrong receiver.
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

// The expected lines serve twice: their number is also the count the send must return, so an empty
// list means that nobody was called.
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
    // Both components answer "Damage" on the same object, Ear with a float and Armour with an int.
    // Only the payload's type can decide between them, so 25 must reach Armour alone and 25.5f
    // must reach Ear alone.
    target.AddComponent<Armour>();
    // Drops whatever was noted during setup, so the comparison below sees only lines made by the
    // send.
    Journal::Clear();

    EXPECT_EQ(SendMessage(target, c.message, c.payload), static_cast<int>(c.heard.size()));
    EXPECT_EQ(Journal::Take(), c.heard);
    // A send that finds no receiver stays silent unless one is required, so the cases with an
    // empty list must not log either.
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

// A string payload's argument points at its own text: copies, moves and assignments each carry
// theirs, also once the payload they came from is gone.
TEST_F(MessagesTest, PayloadsCopiedMovedOrAssignedCarryTheirOwnArgument) {
    SceneObject& target = Make("Target");
    target.AddComponent<Ear>();
    // Text this long is kept on the heap, so a payload that merely copied the pointer of another
    // would be left with freed memory once that other one is destroyed.
    const std::string longText = "a text too long to be kept inside the string object itself";
    // Two of these start out holding the other kind of value, so that assignment has to replace a
    // number with text and text with a number, not just fill an empty payload.
    MessagePayload copied, moved, textOverNumber = 1.0f, numberOverText = std::string("lost");
    {
        // The original and its copy both end with this block, before anything is sent. What the
        // sends below deliver must therefore belong to the surviving payloads.
        MessagePayload original(longText);
        copied = original;
        MessagePayload copy(original);
        moved = std::move(copy);
        textOverNumber = original;
    }
    numberOverText = 2.5f;
    MessagePayload copyOfCopy(copied);
    Journal::Clear();
    // The list holds pointers because an initializer list of payloads would copy each one, and the
    // test would then send fresh copies instead of the objects built above.
    for (const MessagePayload* p : {&copied, &moved, &textOverNumber, &copyOfCopy}) SendMessage(target, "Say", *p);
    SendMessage(target, "Damage", numberOverText);
    EXPECT_EQ(Journal::Take(), (Lines{"Target.Say " + longText, "Target.Say " + longText, "Target.Say " + longText,
                                      "Target.Say " + longText, "Target.Damage 2.5"}));
}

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
        // Coat is not deactivated itself; it is unreachable only because its parent Closet is
        // inactive. This separates an object's own state from the state it has within the tree.
        SceneObject& coat = Make("Coat", &closet);
        Make("Window", &hall);
        SceneObject& yard = Make("Yard");
        for (SceneObject* o : {&hall, &door, &knob, &closet, &coat, &yard}) o->AddComponent<Ear>();
        // Disables the component and leaves its object active, the one combination in which
        // messages must still arrive.
        door.GetComponent<Ear>()->SetEnabled(false);
        Step();
    }
    // Takes either a root's name or a path below a root. "Hall" matches at once, while "Door/Knob"
    // matches no root name and is found by searching under Hall. An unknown path throws, so a
    // misspelt case fails instead of testing the wrong object.
    SceneObject& Named(const std::string& path) {
        for (SceneObject* root : world.Roots()) {
            if (root->Name() == path) return *root;
            if (Transform* t = root->GetTransform().Find(path)) return t->Owner();
        }
        throw std::logic_error("no object " + path);
    }
};

using Sender = int (*)(SceneObject&, std::string_view, const MessagePayload&, Require);
using NamedSender = int (*)(SceneObject&, const MessageName&, const MessagePayload&, Require);

// Each way of sending, by text and by a name interned beforehand.
struct Way {
    Sender send;
    NamedSender sendNamed;
};
// One overloaded function name fills both members, and the pointer type of each member picks the
// text or the MessageName overload. Default arguments are not part of a pointer type, so calls
// made through a Way must pass the payload and the Require value explicitly.
const Way kSend{SendMessage, SendMessage};
const Way kBroadcast{BroadcastMessage, BroadcastMessage};
const Way kUpwards{SendMessageUpwards, SendMessageUpwards};

struct ReachCase {
    const char* name;
    Way send;
    const char* target;  ///< a root or a path under the hall
    Lines heard;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class MessageReachCaseTest : public MessageReachTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(MessageReachCaseTest, ReachesLiveObjectsEnabledOrNotAndNeverInactiveOnes) {
    const ReachCase& c = GetParam();
    SceneObject& target = Named(c.target);
    Journal::Clear();
    // The same send is made twice, first by text and then by interned name. Take empties the
    // journal in between, so each run is compared with the full list on its own.
    EXPECT_EQ(c.send.send(target, "Hit", {}, Require::None), static_cast<int>(c.heard.size()));
    EXPECT_EQ(Journal::Take(), c.heard);
    EXPECT_EQ(c.send.sendNamed(target, MessageName("Hit"), {}, Require::None), static_cast<int>(c.heard.size()));
    EXPECT_EQ(Journal::Take(), c.heard) << "by an interned name";
}

// A broadcast from Hall gives three lines: Door counts though its Ear is disabled, Closet is
// skipped together with Coat below it, and Window has nothing to answer with. An upward send from
// Window goes past that empty start and still reaches Hall, so it returns 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageReachCaseTest,
    ::testing::Values(ReachCase{"SendToDisabledComponent", kSend, "Door", {"Door.Hit"}},
                      ReachCase{"SendToRoot", kSend, "Hall", {"Hall.Hit"}},
                      ReachCase{"SendToInactiveObject", kSend, "Closet", {}},
                      ReachCase{"SendToChildOfInactiveObject", kSend, "Closet/Coat", {}},
                      ReachCase{"BroadcastVisitsLiveDescendantsDepthFirst", kBroadcast, "Hall",
                                {"Hall.Hit", "Door.Hit", "Knob.Hit"}},
                      ReachCase{"BroadcastToInactiveObject", kBroadcast, "Closet", {}},
                      ReachCase{"UpwardsVisitsAncestorsInOrder", kUpwards, "Door/Knob",
                                {"Knob.Hit", "Door.Hit", "Hall.Hit"}},
                      ReachCase{"UpwardsFromAnObjectWithoutReceivers", kUpwards, "Window", {"Hall.Hit"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The errors field is the number expected from a single send, either 0 or 1. The test sends twice
// and doubles it.
struct RequireCase {
    const char* name;
    Way send;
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
    c.send.send(target, c.message, c.payload, c.require);
    c.send.sendNamed(target, MessageName(c.message), c.payload, c.require);
    EXPECT_EQ(log.Count(LogLevel::Error), 2 * c.errors) << "once by text, once by an interned name";
    if (c.errors > 0) {
        // The literal 2 matches the doubled count above, since no case expects more than one error
        // per send. The quotes around the name make sure that the whole name is logged.
        EXPECT_EQ(log.Count(LogLevel::Error, "\"" + std::string(c.message) + "\""), 2) << "names the message";
        EXPECT_EQ(log.Count(LogLevel::Error, "\"" + target.Name() + "\""), 2) << "names the target";
    }
}

// A receiver with another argument type counts as no receiver: Hall's Ear takes "Damage" as a
// float, so the int 3 with Require::Receiver is an error. A disabled receiver does satisfy the
// requirement. Broadcast and upward sends report once for the whole walk, not once for each object
// visited.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredReceiverTest,
    ::testing::Values(RequireCase{"NoneThere", kSend, "Window", "Hit", {}, Require::Receiver, 1},
                      RequireCase{"NoneThereNotRequired", kSend, "Window", "Hit", {}, Require::None, 0},
                      RequireCase{"ReceiverThere", kSend, "Hall", "Hit", {}, Require::Receiver, 0},
                      RequireCase{"DisabledReceiverCounts", kSend, "Door", "Hit", {}, Require::Receiver, 0},
                      RequireCase{"InactiveReceiverDoesNot", kSend, "Closet", "Hit", {}, Require::Receiver, 1},
                      RequireCase{"WrongArgumentDoesNot", kSend, "Hall", "Damage", 3, Require::Receiver, 1},
                      RequireCase{"BroadcastOverATreeIsOneLine", kBroadcast, "Hall", "Whisper", {},
                                  Require::Receiver, 1},
                      RequireCase{"UpwardsIsOneLine", kUpwards, "Door/Knob", "Whisper", {},
                                  Require::Receiver, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Answers "Hit" by noting it and then doing, once, what the test asks of it.
class Reactor : public Component {
public:
    std::function<void()> react;
    void Describe(Schema& s) override { s.Message("Hit", &Reactor::Hit); }
    void Hit() {
        Heard(*this, "Hit");
        // The reaction is taken out before it runs. A reaction that sends "Hit" back to this
        // object would otherwise start itself again without end. The local r also keeps the
        // function alive while it is running.
        if (auto r = std::exchange(react, nullptr)) r();
    }
};

// Room (Ear)
//   Lamp (Reactor)
//     Bulb (Ear)
//   Chair (Ear)
// Swarm (Ear), with 64 children that answer nothing: a send from a receiver that lists them all
// outgrows whatever the sends around it listed.
struct Rooms {
    // The order of these members matters: the fixture builds this struct in place, and later
    // members are made from earlier ones.
    World& world;
    SceneObject& room;
    SceneObject& lamp;
    SceneObject& bulb;
    SceneObject& chair;
    SceneObject& swarm;
};

struct ReentryCase {
    const char* name;
    Way send;
    const char* from;  ///< "Room" or "Bulb"
    std::function<void(const Rooms&)> react;  ///< what the lamp's receiver does when the message reaches it
    Lines heard;
    int calls;  ///< made by the outer send itself
};

void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }

class ReentryCaseTest : public MessagesTest, public ::testing::WithParamInterface<ReentryCase> {
protected:
    // A braced list is evaluated from left to right and each reference is bound before the next
    // initializer runs, so Make("Lamp", &rooms.room) may already use rooms.room. Reordering the
    // members or the list would read a reference that is not bound yet.
    ReentryCaseTest()
        : rooms{world, Make("Room"), Make("Lamp", &rooms.room), Make("Bulb", &rooms.lamp), Make("Chair", &rooms.room),
                Make("Swarm")} {
        // Lamp is left out on purpose. It gets its Reactor in the test body, where the case is
        // known, and so each pass over it writes exactly one line.
        for (SceneObject* o : {&rooms.room, &rooms.bulb, &rooms.chair, &rooms.swarm}) o->AddComponent<Ear>();
        for (int k = 0; k < 64; ++k) Make("Moth", &rooms.swarm);
        Step();
        Journal::Clear();
    }
    Rooms rooms;
};

// The objects a broadcast or upward send reaches are those it found when it began, each still
// active when its turn comes; what its receivers send meanwhile neither ends it nor joins it.
TEST_P(ReentryCaseTest, ReceiversThatSendMoveOrDeactivateDoNotDisturbTheSendAroundThem) {
    const ReentryCase& c = GetParam();
    // Capturing by reference is enough here, as the reaction runs inside the send below, while the
    // case and the fixture both still exist.
    rooms.lamp.AddComponent<Reactor>().react = [&] { c.react(rooms); };
    // The name is turned into a std::string because comparing two const char pointers would
    // compare addresses, not text.
    SceneObject& from = std::string(c.from) == "Room" ? rooms.room : rooms.bulb;
    // The returned count covers only the outer send. With a broadcast to Swarm nested inside, five
    // lines are heard but the result is 4.
    EXPECT_EQ(c.send.sendNamed(from, MessageName("Hit"), {}, Require::None), c.calls);
    EXPECT_EQ(Journal::Take(), c.heard);
    EXPECT_EQ(log.Lines().size(), 0u);
}

// In the same-tree case the outer send reaches Room and Lamp, the inner one runs through all four
// objects, and the outer one then finishes with Bulb and Chair: eight lines, 4 calls. Activity is
// checked at each turn, so switching Lamp off also silences Bulb below it, leaving 3. The list of
// targets is fixed at the start, so moving Lamp under Swarm still lets the upward send end at
// Room, and a child added on the way is not visited.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReentryCaseTest,
    ::testing::Values(
        ReentryCase{"BroadcastInsideABroadcast", kBroadcast, "Room", [](const Rooms& r) { BroadcastMessage(r.swarm, "Hit"); },
                    {"Room.Hit", "Lamp.Hit", "Swarm.Hit", "Bulb.Hit", "Chair.Hit"}, 4},
        ReentryCase{"BroadcastOverTheSameTreeInsideABroadcast", kBroadcast, "Room",
                    [](const Rooms& r) { BroadcastMessage(r.room, "Hit"); },
                    {"Room.Hit", "Lamp.Hit", "Room.Hit", "Lamp.Hit", "Bulb.Hit", "Chair.Hit", "Bulb.Hit", "Chair.Hit"},
                    4},
        ReentryCase{"UpwardsInsideABroadcast", kBroadcast, "Room", [](const Rooms& r) { SendMessageUpwards(r.bulb, "Hit"); },
                    {"Room.Hit", "Lamp.Hit", "Bulb.Hit", "Lamp.Hit", "Room.Hit", "Bulb.Hit", "Chair.Hit"}, 4},
        ReentryCase{"BroadcastInsideUpwards", kUpwards, "Bulb", [](const Rooms& r) { BroadcastMessage(r.swarm, "Hit"); },
                    {"Bulb.Hit", "Lamp.Hit", "Swarm.Hit", "Room.Hit"}, 3},
        ReentryCase{"DeactivatingALaterTarget", kBroadcast, "Room", [](const Rooms& r) { r.chair.SetActive(false); },
                    {"Room.Hit", "Lamp.Hit", "Bulb.Hit"}, 3},
        ReentryCase{"DeactivatingItsOwnObjectSkipsItsChildren", kBroadcast, "Room",
                    [](const Rooms& r) { r.lamp.SetActive(false); }, {"Room.Hit", "Lamp.Hit", "Chair.Hit"}, 3},
        ReentryCase{"DeactivatingAnAncestor", kUpwards, "Bulb", [](const Rooms& r) { r.room.SetActive(false); },
                    {"Bulb.Hit", "Lamp.Hit"}, 2},
        // Destruction waits for the end of the frame: the target is still there to hear it.
        ReentryCase{"DestroyingALaterTarget", kBroadcast, "Room", [](const Rooms& r) { Destroy(r.chair); },
                    {"Room.Hit", "Lamp.Hit", "Bulb.Hit", "Chair.Hit"}, 4},
        ReentryCase{"AddingAChildIsNotReached", kBroadcast, "Room",
                    [](const Rooms& r) { r.world.CreateObject("Shade", &r.lamp.GetTransform()).AddComponent<Ear>(); },
                    {"Room.Hit", "Lamp.Hit", "Bulb.Hit", "Chair.Hit"}, 4},
        ReentryCase{"MovingTheSenderUnderAnotherParent", kUpwards, "Bulb",
                    [](const Rooms& r) { r.lamp.GetTransform().SetParent(&r.swarm.GetTransform()); },
                    {"Bulb.Hit", "Lamp.Hit", "Room.Hit"}, 3}),
    [](const auto& p) { return std::string(p.param.name); });

// Registers one name twice with other names between, so a type's receivers of a name are not
// next to each other in the order Describe gives them.
class Scattered : public Component {
public:
    // The two "Damage" receivers stand first and last. A lookup that stopped at the first entry of
    // that name, or read only its neighbours, would miss the int one.
    void Describe(Schema& s) override {
        s.Message("Damage", &Scattered::DamageF);
        s.Message("Hit", &Scattered::Hit);
        s.Message("Count", &Scattered::Count);
        s.Message("Damage", &Scattered::DamageI);
    }
    void DamageF(float amount) { Heard(*this, "Damage.float", amount); }
    void DamageI(int amount) { Heard(*this, "Damage.int", amount); }
    void Hit() { Heard(*this, "Hit"); }
    void Count(int n) { Heard(*this, "Count", n); }
};

TEST_F(MessagesTest, EachArgumentKindOfANameIsFoundWhereverDescribeListedIt) {
    SceneObject& target = Make("Target");
    target.AddComponent<Scattered>();
    Journal::Clear();
    const MessageName damage("Damage");
    // The literal 2 is an int and 1.5f a float, so each send has exactly one match among the two
    // "Damage" receivers and returns 1.
    EXPECT_EQ(SendMessage(target, damage, 2), 1);
    EXPECT_EQ(SendMessage(target, damage, 1.5f), 1);
    EXPECT_EQ(SendMessage(target, "Count", 4), 1);
    EXPECT_EQ(SendMessage(target, "Hit"), 1);
    EXPECT_EQ(Journal::Take(), (Lines{"Target.Damage.int 2", "Target.Damage.float 1.5", "Target.Count 4", "Target.Hit"}));
}

// A type's receivers are found by name id: names it does not answer, between its own or interned
// after its tables were built, find nothing, and its first and last names are found.
TEST_F(MessagesTest, NamesATypeDoesNotAnswerFindNothingBetweenOrAfterItsOwn) {
    // These names are interned before the class is described, with the unanswered one in the
    // middle. Describe then lists the last name first, so neither its order nor the edges of the
    // table can be taken for granted.
    const MessageName first("TableFirst"), between("TableBetween"), last("TableLast");
    class Ends : public Component {
    public:
        void Describe(Schema& s) override {
            s.Message("TableLast", &Ends::Last);
            s.Message("TableFirst", &Ends::First);
        }
        void First() { Heard(*this, "First"); }
        void Last() { Heard(*this, "Last"); }
    };
    SceneObject& target = Make("Target");
    target.AddComponent<Ends>();
    // Interned only once the component has been added, so the type's receivers were described
    // without knowledge of this name.
    const MessageName after("TableAfter");
    Journal::Clear();
    EXPECT_EQ(SendMessage(target, between), 0);
    EXPECT_EQ(SendMessage(target, after), 0);
    EXPECT_EQ(SendMessage(target, last), 1);
    EXPECT_EQ(SendMessage(target, first), 1);
    EXPECT_EQ(Journal::Take(), (Lines{"Target.Last", "Target.First"}));
}

TEST_F(MessagesTest, ANameInternedBeforeAnyReceiverExistsStillReachesLaterOnes) {
    const MessageName early("ShoutedBeforeAnyoneListens");
    class Late : public Component {
    public:
        void Describe(Schema& s) override { s.Message("ShoutedBeforeAnyoneListens", &Late::Heard); }
        // Inside this class the member hides the free function Heard, so the calls are counted
        // here and nothing goes to the journal.
        void Heard() { ++heard; }
        int heard = 0;
    };
    SceneObject& target = Make("Target");
    Late& late = target.AddComponent<Late>();
    // The name object made before the type was described must find the same receiver as the plain
    // text does, hence one call each and a total of 2.
    EXPECT_EQ(SendMessage(target, early), 1);
    EXPECT_EQ(SendMessage(target, "ShoutedBeforeAnyoneListens"), 1);
    EXPECT_EQ(late.heard, 2);
}

TEST_F(MessagesTest, SendingAnUnknownTextNeitherReachesAnyoneNorInternsIt) {
    SceneObject& target = Make("Target");
    target.AddComponent<Ear>();
    EXPECT_EQ(SendMessage(target, "NobodyEverAnswersThis", 1.0f), 0);
    EXPECT_EQ(BroadcastMessage(target, "NobodyEverAnswersThis"), 0);
    // FindName looks a name up without adding it, so it can show that neither send left the text
    // behind. Using this text in a MessageName elsewhere in the same program would break the
    // check.
    EXPECT_EQ(FindName("NobodyEverAnswersThis"), kNoName);
}

}  // namespace
