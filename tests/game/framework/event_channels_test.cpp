// Event channels: listener order and raises that change the list, the analytics report (once or on
// every raise) remembered in the save service, and the scene components that raise and listen.

#include "game/framework/Modules/Scriptable/event_channels.h"
#include "game/services/editor_save_provider.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using namespace CorvaneFramework;

using ChannelsTest = GameTest;

// A raise works on the listeners as they stood when it began. Removing or adding one during the
// raise takes effect from the next raise.
TEST_F(ChannelsTest, ARaiseReachesEveryListenerPresentWhenItBegan) {
    Asset("Bell", R"({"type": "VoidEventChannel"})");
    Start();
    auto& bell = Load<VoidEventChannel>("Bell");
    std::vector<std::string> heard;
    // Declared ahead of the lambdas, which capture them by reference and read the ids only when
    // the channel is raised, after AddListener has filled them in.
    VoidEventChannel::ListenerId a = 0, b = 0, c = 0;
    a = bell.AddListener([&] {
        heard.push_back("a");
        bell.RemoveListener(a);  // itself
        bell.RemoveListener(b);  // the next one
        bell.AddListener([&] { heard.push_back("late"); });
    });
    b = bell.AddListener([&] { heard.push_back("b"); });
    c = bell.AddListener([&] { heard.push_back("c"); });
    bell.Invoke();
    // "b" is still heard although "a" removed it a moment earlier, and "late" is not heard
    // although it was already added.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c"}));
    heard.clear();
    bell.Invoke();
    // Both removals now hold. "c" comes before "late" because listeners are called in the order
    // they were added.
    EXPECT_EQ(heard, (std::vector<std::string>{"c", "late"}));
    bell.RemoveListener(c);
}

// Each case raises the channel three times and compares the reports sent, the calls to an ordinary
// listener and the mark left in the save data.
TEST_F(ChannelsTest, AnAnalyticChannelReportsItselfAndRemembersIt) {
    struct Case {
        const char* name;
        bool analytic;
        bool oneTime;
        const char* storedBefore;  ///< boolSaveDict when the channel is enabled
        int events;                ///< of three raises
        bool storedAfter;          ///< true under the channel's name afterwards
    };
    // Only a stored true counts as already reported: a stored false still lets one report through.
    // Without `oneTime` the stored mark does not hold reports back, but it is still written.
    const Case cases[] = {
        {"one time", true, true, "{}", 1, true},
        {"one time, already reported", true, true, R"({"Gate": true})", 0, true},
        {"one time, stored false", true, true, R"({"Gate": false})", 1, true},
        {"every raise", true, false, "{}", 3, true},
        {"every raise, already reported", true, false, R"({"Gate": true})", 3, true},
        {"not analytic", false, true, "{}", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The assets are rewritten with no runtime alive, because the stored mark has to be in
        // place when Start() and the load enable the channel.
        runtime.reset();
        Asset("Saves", std::string(R"({"type": "EditorSaveProvider", "fields": {"saveData": {"boolSaveDict": )") +
                           c.storedBefore + "}}}");
        Asset("Gate", std::string(R"({"type": "VoidEventChannel", "fields": {"analytic": )") +
                          (c.analytic ? "true" : "false") + R"(, "oneTime": )" + (c.oneTime ? "true" : "false") + "}}");
        Start();
        auto& gate = Load<VoidEventChannel>("Gate");
        int others = 0;
        gate.AddListener([&] { ++others; });
        // Throws away what start-up put in the journal, so that only the three raises are
        // compared.
        Take();
        for (int i = 0; i < 3; ++i) gate.Invoke();
        // This constructor repeats the text: 3 events expect three equal entries, and 0 events
        // expect an empty list.
        EXPECT_EQ(Take(), std::vector<std::string>(static_cast<std::size_t>(c.events), "design Gate"));
        EXPECT_EQ(others, 3) << "the other listeners hear every raise";
        const auto& stored = Load<EditorSaveProvider>("Saves").saveData.boolSaveDict;
        // `contains` is asked first, so a name that was never stored reads as false instead of
        // reaching `at`.
        EXPECT_EQ(stored.contains("Gate") && stored.at("Gate"), c.storedAfter);
    }
}

// The path under test is Ring's invoker, the Bell channel, Ear's listener, its scene event, the
// second invoker, the Echo channel and finally the counter.
TEST_F(ChannelsTest, TheInvokerRaisesAndTheListenerFollowsItsComponentsLife) {
    Asset("Bell", R"({"type": "VoidEventChannel"})");
    // The listener's scene event calls the invoker of another channel, which a code listener hears.
    Asset("Echo", R"({"type": "VoidEventChannel"})");
    Scene("Hall", R"({"objects": [
        {"id": "ring", "name": "Ring", "components": [{"type": "VoidEventInvoker", "fields": {"channel": "Bell"}}]},
        {"id": "ear", "name": "Ear", "components": [{"type": "VoidEventListener", "fields": {
            "scriptableEvent": "Bell", "OnEvent": {"calls": [{"target": {"object": "echo", "type": "VoidEventInvoker"}, "method": "Invoke"}]}}}]},
        {"id": "echo", "name": "EchoInvoker", "components": [{"type": "VoidEventInvoker", "fields": {"channel": "Echo"}}]}
    ]})");
    Start();
    ASSERT_TRUE(runtime->LoadScene("Hall"));
    int echoes = 0;
    Load<VoidEventChannel>("Echo").AddListener([&] { ++echoes; });
    auto* ring = World().Find("Ring")->GetComponent<VoidEventInvoker>();
    // Kept from while the object is active, because the same object is switched off and on again
    // below.
    gloam::SceneObject* ear = World().Find("Ear");
    ring->Invoke();
    EXPECT_EQ(echoes, 1);
    ear->SetActive(false);
    ring->Invoke();
    EXPECT_EQ(echoes, 1) << "a disabled listener has left the channel";
    // The channel's list itself is empty, so the listener was taken off it and is not merely
    // ignoring the raise.
    EXPECT_TRUE(Load<VoidEventChannel>("Bell")._action.Empty());
    ear->SetActive(true);
    ring->Invoke();
    // One more, not two: enabling again puts the listener on the channel a single time.
    EXPECT_EQ(echoes, 2);
}

// The value reaches the listeners, while the report carries only the channel's name and is sent
// once for the two raises.
TEST_F(ChannelsTest, ATypedChannelReportsWithoutItsValue) {
    class Numbers : public GenericEventChannel<int> {};
    Start();
    Numbers numbers;
    numbers.SetName("Numbers");
    numbers.analytic = true;
    numbers.oneTime = true;
    // The channel is built here and not loaded from an asset, so the test enables it by hand,
    // after the name and both flags are set.
    numbers.OnEnable();
    std::vector<int> heard;
    numbers.AddListener([&](const int& n) { heard.push_back(n); });
    Take();
    numbers.Invoke(4);
    numbers.Invoke(5);
    EXPECT_EQ(heard, (std::vector<int>{4, 5}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"design Numbers"}));
}

}  // namespace
}  // namespace game_test
