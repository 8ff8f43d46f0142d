// Shared variables: the lazy first load, mirroring into the save service under the asset's name,
// change notification, reset, and the registry.

#include "game/framework/Modules/Scriptable/global_variables.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"
#include "game/services/editor_save_provider.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using namespace CorvaneFramework;

// Checks variables together with the save provider they write to, both loaded as assets from the
// same runtime. A test writes its assets, starts the runtime and loads the variable, whose first
// read or write triggers its load. The results are then read straight from the provider's maps,
// where the asset name is the key. Saves() must keep the asset name that the shared configuration
// gives as its save provider.
class VariablesTest : public GameTest {
protected:
    EditorSaveProvider& Saves() { return Load<EditorSaveProvider>("Saves"); }
};

TEST_F(VariablesTest, ASavingVariableStartsFromTheStoredValueOrStoresItsDefault) {
    struct Case {
        const char* name;
        const char* stored;  ///< intSaveDict content of the save provider
        bool saving;
        std::int32_t firstRead;
        const char* storedAfter;
    };
    const Case cases[] = {
        {"nothing stored", "{}", true, 3, R"({"Keys":3})"},
        {"a stored value wins", R"({"Keys": 7})", true, 7, R"({"Keys":7})"},
        {"a non-saving variable ignores the store", R"({"Keys": 7})", false, 3, R"({"Keys":7})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old runtime goes before its assets are rewritten, so each case starts with an
        // unloaded variable and its own store.
        runtime.reset();
        // Replaces the plain provider the base fixture wrote under the same name. The closing
        // braces end saveData, fields and the asset.
        Asset("Saves", std::string(R"({"type": "EditorSaveProvider", "fields": {"saveData": {"intSaveDict": )") +
                           c.stored + "}}}");
        Asset("Keys", std::string(R"({"type": "IntVariable", "fields": {"_defaultValue": 3, "saving": )") +
                          (c.saving ? "true" : "false") + "}}");
        Start();
        auto& keys = Load<IntVariable>("Keys");
        // Loading the asset does not load the value; the first Value() does, which is why isLoaded
        // is checked on both sides of it.
        EXPECT_FALSE(keys.isLoaded);
        EXPECT_EQ(keys.Value(), c.firstRead);
        EXPECT_TRUE(keys.isLoaded);
        // dump() writes no spaces, so a store given as {"Keys": 7} is expected back as {"Keys":7}.
        EXPECT_EQ(nlohmann::json(Saves().saveData.intSaveDict).dump(), c.storedAfter);
    }
}

TEST_F(VariablesTest, WritesNotifyOnlyOnChangeAndASavingVariableStoresAtOnce) {
    Asset("Fuel", R"({"type": "FloatVariable", "fields": {"_defaultValue": 1.5, "saving": true}})");
    Asset("Name", R"({"type": "StringVariable"})");
    Start();
    auto& fuel = Load<FloatVariable>("Fuel");
    int heard = 0;
    // The listener is added before the first use, so the notice of the load is counted too.
    fuel.OnValueChanged.Add([&] { ++heard; });
    fuel.SetValue(1.5f);  // the first use loads (one notice), the same value again is no change
    EXPECT_EQ(heard, 1);
    fuel.SetValue(4.0f);
    EXPECT_EQ(heard, 2);
    // No frame runs between the write and this check, so the value must reach the store within
    // SetValue itself.
    EXPECT_EQ(Saves().saveData.floatSaveDict.at("Fuel"), 4.0f);
    fuel.SetValue(4.0f);
    EXPECT_EQ(heard, 2);

    auto& name = Load<StringVariable>("Name");
    // The first write also loads, so it is done before anyone listens; only the repeated write
    // below can be heard.
    name.SetValue("Alf");
    heard = 0;
    name.OnValueChanged.Add([&] { ++heard; });
    name.SetValue(std::string("Al") + "f");
    EXPECT_EQ(heard, 0) << "strings compare by value";
}

TEST_F(VariablesTest, ResetStoresTheDefaultAndEndsWithALoad) {
    Asset("Name", R"({"type": "StringVariable", "fields": {"_defaultValue": "Alf", "saving": true}})");
    Start();
    auto& name = Load<StringVariable>("Name");
    name.SetValue("Charl");
    // Shows that the store has left the default, so finding "Alf" there later is the work of the
    // reset.
    ASSERT_EQ(Saves().saveData.stringSaveDict.at("Name"), "Charl");
    std::vector<std::string> heard;
    // Reads _value directly, because Value() can itself start a load while the listener runs.
    name.OnValueChanged.Add([&] { heard.push_back(name._value); });
    name.ResetValue();
    EXPECT_EQ(name.Value(), "Alf");
    EXPECT_EQ(Saves().saveData.stringSaveDict.at("Name"), "Alf");
    // Stops here when nothing was heard, since back() on an empty vector is undefined. Only the
    // last notice is fixed, not how many there are.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "Alf");
}

TEST_F(VariablesTest, EachTypeSavesInItsOwnMapUnderTheAssetName) {
    Asset("Lit", R"({"type": "BoolVariable", "fields": {"saving": true}})");
    Asset("Score", R"({"type": "LongVariable", "fields": {"saving": true}})");
    // The value and the default differ and neither is empty, so the empty list read below can have
    // come from neither.
    Asset("Notes", R"({"type": "StringListVariable", "fields": {"_value": ["a"], "_defaultValue": ["b"], "saving": true}})");
    Asset("Spot", R"({"type": "TransformVariable", "fields": {"saving": true}})");
    Start();
    Load<BoolVariable>("Lit").SetValue(true);
    // Five billion does not fit in 32 bits, so a value narrowed on its way to the store would be
    // noticed.
    Load<LongVariable>("Score").SetValue(5000000000LL);
    EXPECT_TRUE(Saves().saveData.boolSaveDict.at("Lit"));
    EXPECT_EQ(Saves().saveData.longSaveDict.at("Score"), 5000000000LL);
    // A list is not kept by the save service and starts empty; a transform starts from its default.
    EXPECT_TRUE(Load<StringListVariable>("Notes").Value().empty());
    EXPECT_FALSE(Load<TransformVariable>("Spot").Value());
    // A list written is a new list, so even an equal one is a change.
    auto& notes = Load<StringListVariable>("Notes");
    // Counting starts after Value() has loaded the list, so the two notices belong to the two
    // writes.
    int heard = 0;
    notes.OnValueChanged.Add([&] { ++heard; });
    notes.SetValue({"x"});
    notes.SetValue({"x"});
    EXPECT_EQ(heard, 2);
}

TEST_F(VariablesTest, TheRegistryListsEachVariableOnce) {
    Asset("Lit", R"({"type": "BoolVariable"})");
    Asset("Registry", R"({"type": "GlobalVariablesData", "fields": {"list": ["Lit"]}})");
    Start();
    auto& registry = Load<GlobalVariablesData>("Registry");
    auto& lit = Load<BoolVariable>("Lit");
    // The asset already lists "Lit", so this is a second add and the size must stay 1. One removal
    // then empties the list.
    registry.AddVariable(lit);
    EXPECT_EQ(registry.list.size(), 1u);
    registry.RemoveVariable(lit);
    EXPECT_TRUE(registry.list.empty());
}

}  // namespace
}  // namespace game_test
