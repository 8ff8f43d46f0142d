// The in-memory save provider: typed maps that stay apart, saves that count and stamp, and the two
// ways of starting from empty data.

#include <chrono>

#include "game/services/editor_save_provider.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using CorvaneFramework::EditorSaveProvider;
using CorvaneFramework::SaveData;

// Exercises a save provider directly as a plain object, and once as an asset loaded from content.
// The same key "k" goes into all five typed maps, so a value landing in the wrong map would show
// up on reading back. Saving and clearing are checked apart: ResetSave does both, while ResetData,
// and Load with saving off, clear without counting a save.
void FillEveryMap(EditorSaveProvider& p) {
    p.SetInt("k", 5);
    p.SetBool("k", true);
    p.SetFloat("k", 0.5f);
    p.SetString("k", "five");
    p.SetLong("k", 5000000000LL);
}

// Looks at the five maps only; the timestamp and the checkpoints do not count.
bool Empty(const SaveData& d) {
    return d.intSaveDict.empty() && d.boolSaveDict.empty() && d.floatSaveDict.empty() && d.stringSaveDict.empty() &&
           d.longSaveDict.empty();
}

TEST(EditorSaveProvider, EachTypeHasItsOwnMapAndTheLastWriteWins) {
    EditorSaveProvider p;
    // Starts at 9 so that the failed lookup can be seen to overwrite it with 0.
    std::int64_t asLong = 9;
    p.SetInt("k", 4);
    EXPECT_FALSE(p.TryGetLong("k", asLong));
    EXPECT_EQ(asLong, 0);
    FillEveryMap(p);
    p.SetInt("k", 6);
    std::int32_t i = 0;
    bool b = false;
    float f = 0.0f;
    std::string s;
    std::int64_t l = 0;
    EXPECT_TRUE(p.TryGetInt("k", i) && p.TryGetBool("k", b) && p.TryGetFloat("k", f) && p.TryGetString("k", s) &&
                p.TryGetLong("k", l));
    EXPECT_EQ(i, 6);
    EXPECT_TRUE(b);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(s, "five");
    EXPECT_EQ(l, 5000000000LL);
    // Missing keys give false and the zero value, whatever the out value held.
    i = 3, b = true, f = 1.0f, s = "x", l = 2;
    // Evaluation stops at the first lookup that returns true, so the zero checks below rely on all
    // five returning false and having run.
    EXPECT_FALSE(p.TryGetInt("none", i) || p.TryGetBool("none", b) || p.TryGetFloat("none", f) ||
                 p.TryGetString("none", s) || p.TryGetLong("none", l));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(b);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(s, "");
    EXPECT_EQ(l, 0);
    // Three writes to "k" share one entry, and the failed lookup of "none" did not add another.
    EXPECT_EQ(p.saveData.intSaveDict.size(), 1u);
}

TEST(EditorSaveProvider, SavesCountThenRaiseThenStampAndResetEmptiesTheMapsWithOneSave) {
    using Clock = std::chrono::system_clock;
    EditorSaveProvider p;
    // A stamp long past, so that a save that never stamps is seen.
    const Clock::time_point old{};
    p.LastSave = old;
    const auto beforeFirst = Clock::now();
    p.Save();  // no listener
    EXPECT_EQ(p.SavesCount, 1);
    EXPECT_GE(p.LastSave, beforeFirst);
    FillEveryMap(p);
    // The first save has stamped the time, so it is set back for the listener to tell whether the
    // next stamp has happened yet.
    p.LastSave = old;
    std::vector<std::string> seen;
    p.OnBeforeSave.Add([&] {
        seen.push_back("count " + std::to_string(p.SavesCount) + (p.LastSave == old ? ", not stamped" : ", stamped") +
                       (Empty(p.saveData) ? ", empty" : ", full"));
    });
    const auto beforeReset = Clock::now();
    p.ResetSave();
    // A single entry means a single save. Its text gives the order: the maps are emptied first,
    // the count goes from 1 to 2, the listener runs, and the stamp comes last.
    EXPECT_EQ(seen, (std::vector<std::string>{"count 2, not stamped, empty"}));
    EXPECT_EQ(p.SavesCount, 2);
    EXPECT_GE(p.LastSave, beforeReset);
    EXPECT_TRUE(Empty(p.saveData));
    EXPECT_FALSE(p.SavingInProgress);
}

TEST(EditorSaveProvider, LoadKeepsTheDataUnlessSavingIsOff) {
    EditorSaveProvider p;
    FillEveryMap(p);
    p.Load();
    EXPECT_EQ(p.saveData.stringSaveDict.at("k"), "five");
    p.savingEnabled = false;
    p.Load();
    EXPECT_TRUE(Empty(p.saveData));
    // Load empties the maps without going through Save, so the count stays at 0.
    EXPECT_EQ(p.SavesCount, 0);
}

using EditorSaveProviderAsset = GameTest;

TEST_F(EditorSaveProviderAsset, ARunStartsFromTheAuthoredContent) {
    Asset("Saves", R"({"type": "EditorSaveProvider", "fields": {"saveData": {"timestamp": 12,
        "boolSaveDict": {"Gate": true}, "floatSaveDict": {"Fuel": 0.25}}, "Checkpoints": [{}, {}]}})");
    Start();
    auto& p = Load<EditorSaveProvider>("Saves");
    bool gate = false;
    // The variable starts false, so the true can only have come from the authored map.
    EXPECT_TRUE(p.TryGetBool("Gate", gate) && gate);
    EXPECT_EQ(p.saveData.floatSaveDict.at("Fuel"), 0.25f);
    EXPECT_EQ(p.saveData.timestamp, 12);
    p.ClearCheckpoints();
    EXPECT_TRUE(p.Checkpoints.empty());
    p.ResetData();
    EXPECT_TRUE(Empty(p.saveData));
    EXPECT_EQ(p.SavesCount, 0);
}

}  // namespace
}  // namespace game_test
