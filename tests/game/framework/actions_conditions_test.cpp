// Actions on variables, AND and OR conditions with their short-circuits, and the condition listener's
// checks over time.

#include "game/framework/Modules/Scriptable/scriptable_actions.h"
#include "game/framework/Modules/Scriptable/scriptable_conditions.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using namespace CorvaneFramework;

// Answers `answer` and counts how often it was asked.
class FixedCondition : public ScriptableCondition {
public:
    // Content can set it. The asset "No" has no fields at all and relies on this default of false.
    bool answer = false;
    // Not described, so content cannot set it. The table of cases below compares it exactly, which
    // holds only while each case gets a new asset object starting at 0.
    std::int32_t asked = 0;
    void Describe(gloam::Schema& s) override { s.Field("answer", answer); }
    bool Get() override {
        ++asked;
        return answer;
    }
};

// Counts the scene-event calls that reach it.
class Counter : public gloam::Component {
public:
    std::int32_t trues = 0;
    std::int32_t falses = 0;
    void Describe(gloam::Schema& s) override {
        s.Message("True", &Counter::True);
        s.Message("False", &Counter::False);
    }
    void True() { ++trues; }
    void False() { ++falses; }
};

class ActionsTest : public GameTest {
protected:
    // Both types are registered and both assets written before any test calls Start(), since the
    // content refers to the types by these names.
    ActionsTest() {
        gloam::TypeRegistry::Global().AddAsset<FixedCondition>("FixedCondition");
        gloam::TypeRegistry::Global().AddComponent<Counter>("Counter");
        Asset("Yes", R"({"type": "FixedCondition", "fields": {"answer": true}})");
        Asset("No", R"({"type": "FixedCondition"})");
    }
};

// One variable carries its value from action to action: 8 is multiplied by 0.5 to 4, then divided
// by 4 to 1. The order of the calls therefore matters to the expected numbers.
TEST_F(ActionsTest, ActionsChangeTheirVariableThroughItsValue) {
    Asset("Charge", R"({"type": "FloatVariable", "fields": {"_defaultValue": 8}})");
    Asset("Lit", R"({"type": "BoolVariable", "fields": {"saving": true}})");
    Asset("Times", R"({"type": "MultiplyFloatVariable", "fields": {"value": 0.5, "targetVariable": "Charge"}})");
    // The divisor is the asset's own `value`. With 4 here the result is 1; a fixed halving would
    // give 2 and fail.
    Asset("Divide", R"({"type": "HalveFloatVariable", "fields": {"value": 4, "targetVariable": "Charge"}})");
    Asset("Toggle", R"({"type": "ToggleBoolVariableAction", "fields": {"variable": "Lit"}})");
    Asset("SetOff", R"({"type": "SetBoolVariableValue", "fields": {"value": false, "variable": "Lit"}})");
    Asset("Orphan", R"({"type": "MultiplyFloatVariable", "fields": {"value": 2}})");
    Start();
    auto& charge = Load<FloatVariable>("Charge");
    Load<MultiplyFloatVariable>("Times").Invoke();
    EXPECT_EQ(charge.Value(), 4.0f);
    Load<HalveFloatVariable>("Divide").Invoke();
    EXPECT_EQ(charge.Value(), 1.0f);
    auto& lit = Load<BoolVariable>("Lit");
    Load<ToggleBoolVariableAction>("Toggle").Invoke();
    EXPECT_TRUE(lit.Value());
    // Starts false, so a lookup that finds nothing cannot pass the check.
    bool stored = false;
    EXPECT_TRUE(GlobalData::Saves().TryGetBool("Lit", stored) && stored) << "saving applies to actions too";
    Load<SetBoolVariableValue>("SetOff").Invoke();
    EXPECT_FALSE(lit.Value());
    Load<MultiplyFloatVariable>("Orphan").Invoke();  // no variable: nothing happens
}

// The two counts show which entries were asked as well as the result, so a condition that gives
// the right answer but asks too many entries still fails.
TEST_F(ActionsTest, AndAndOrStopAtTheFirstDecidingEntry) {
    struct Case {
        const char* type;
        const char* list;
        bool result;
        int yesAsked;
        int noAsked;
    };
    // For example, AND over ["No", "Yes"] is decided by "No": the result is false and "Yes" keeps
    // a count of 0. An empty list gives true for AND and false for OR, and a null entry is passed
    // over without deciding anything.
    const Case cases[] = {
        {"AndCondition", "[]", true, 0, 0},
        {"OrCondition", "[]", false, 0, 0},
        {"AndCondition", R"(["No", "Yes"])", false, 0, 1},
        {"AndCondition", R"(["Yes", "No"])", false, 1, 1},
        {"AndCondition", R"(["Yes", "Yes"])", true, 2, 0},
        {"OrCondition", R"(["Yes", "No"])", true, 1, 0},
        {"OrCondition", R"(["No", "No"])", false, 0, 2},
        {"OrCondition", R"([null, "Yes"])", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.list);
        // The previous case's runtime goes before "Test" is rewritten, so that Start() loads the
        // new content and the counts begin again at 0.
        runtime.reset();
        // The list is inserted without quotes because it has to become a JSON array, not a string.
        Asset("Test", std::string(R"({"type": ")") + c.type + R"(", "fields": {"conditions": )" + c.list + "}}");
        Start();
        // Asked exactly once, before the counts are read. The loads below must return the same
        // objects that the condition asked, or the counts would stay 0.
        EXPECT_EQ(Load<ScriptableCondition>("Test").Get(), c.result);
        EXPECT_EQ(Load<FixedCondition>("Yes").asked, c.yesAsked);
        EXPECT_EQ(Load<FixedCondition>("No").asked, c.noAsked);
    }
}

TEST_F(ActionsTest, TheListenerChecksWhenEnabledThenEveryFrameAfterItsCooldown) {
    Scene("Hall", R"({"objects": [
        {"id": "c", "name": "Counter", "components": [{"type": "Counter"}]},
        {"id": "l", "name": "Listener", "components": [{"type": "ConditionListener", "fields": {
            "condition": "Yes", "refreshCooldown": 2,
            "OnConditionTrue": {"calls": [{"target": {"object": "c", "type": "Counter"}, "method": "True"}]}}}]}
    ]})");
    Start();
    ASSERT_TRUE(runtime->LoadScene("Hall"));
    auto* counter = World().Find("Counter")->GetComponent<Counter>();
    // No frame has run yet, so this check comes from enabling the listener during the scene load.
    EXPECT_EQ(counter->trues, 1) << "one check when enabled";
    Step(99);  // 1.98 s
    EXPECT_EQ(counter->trues, 1);
    Step(1);  // 2 s
    EXPECT_EQ(counter->trues, 2);
    // The cooldown is not waited for again: five frames add five checks, 2 + 5 = 7.
    Step(5);
    EXPECT_EQ(counter->trues, 7);
}

// Needs no frame: the check made while the scene loads already raises the event and deactivates
// the object.
TEST_F(ActionsTest, AFalseCheckCanDeactivateItsObject) {
    Scene("Hall", R"({"objects": [
        {"id": "c", "name": "Counter", "components": [{"type": "Counter"}]},
        {"id": "l", "name": "Listener", "components": [{"type": "ConditionListener", "fields": {
            "condition": "No", "disableIfFalse": true,
            "OnConditionTrue": {"calls": [{"target": {"object": "c", "type": "Counter"}, "method": "True"}]},
            "OnConditionFalse": {"calls": [{"target": {"object": "c", "type": "Counter"}, "method": "False"}]}}}]}
    ]})");
    Start();
    ASSERT_TRUE(runtime->LoadScene("Hall"));
    // Exactly one call shows that the false event was raised even though the same check switches
    // its object off.
    EXPECT_EQ(World().Find("Counter")->GetComponent<Counter>()->falses, 1);
    EXPECT_EQ(World().Find("Counter")->GetComponent<Counter>()->trues, 0);
    EXPECT_EQ(World().Find("Listener"), nullptr) << "deactivated";
}

}  // namespace
}  // namespace game_test
