// The input data asset: the shipped INPUT_DATA holds every action the game reads, values round-trip
// by type, and an action missing from its map reads as the type's zero with one warning per name.

#include <fstream>
#include <sstream>

#include "engine/assets/json_document.h"
#include "game/framework/input_data.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using namespace CorvaneFramework;

// Reads the file as plain text, so a test can install it as its own asset. A file that cannot be
// opened gives an empty string, not an exception.
std::string ShippedInputData() {
    std::ifstream in(std::string(GLOAM_SOURCE_CONTENT) + "/assets/INPUT_DATA.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using InputDataTest = GameTest;

// Reading an action and finding it in the map are both checked, because a missing action also
// reads as false or zero and the value alone proves nothing.
TEST_F(InputDataTest, TheShippedAssetHoldsEveryActionTheGameReads) {
    Asset("INPUT_DATA", ShippedInputData());
    Start();
    auto& data = Load<InputData>("INPUT_DATA");
    for (const char* name : {"FlashLight", "Jump"}) {
        EXPECT_FALSE(data.GetBool(name)) << name;
        EXPECT_TRUE(data.boolActionsMap.contains(name)) << name;
    }
    for (const char* name : {"Move", "Look"}) {
        EXPECT_EQ(data.GetVector2(name), gloam::Vec2(0.0f)) << name;
        EXPECT_TRUE(data.vector2ActionsMap.contains(name)) << name;
    }
    // A missing action would have warned when it was read above, so this covers both loops at
    // once.
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning), 0);
}

// The same name is placed in all three maps with different values, so a read or write that reached
// the wrong map would show.
TEST_F(InputDataTest, ValuesAreKeptPerTypeUnderTheirName) {
    Asset("Controls", R"({"type": "InputData", "fields": {
        "boolActionsMap": {"Fire": false}, "floatActionsMap": {"Fire": 0.25}, "vector2ActionsMap": {"Fire": [1, 2]}}})");
    Start();
    auto& data = Load<InputData>("Controls");
    EXPECT_EQ(data.GetFloat("Fire"), 0.25f);
    EXPECT_EQ(data.GetVector2("Fire"), gloam::Vec2(1.0f, 2.0f));

    // The same name in each map is three actions: writing one leaves the others.
    data.Set("Fire", true);
    // The arguments choose the map: a bool, one float, or two floats for a vector. A literal of
    // another type could select a different overload.
    data.Set("Fire", -3.5f);
    data.Set("Fire", 0.5f, -0.75f);
    EXPECT_TRUE(data.GetBool("Fire"));
    EXPECT_EQ(data.GetFloat("Fire"), -3.5f);
    EXPECT_EQ(data.GetVector2("Fire"), gloam::Vec2(0.5f, -0.75f));
    // Written back to false to show that a later write to one map also leaves the float as it was.
    data.Set("Fire", false);
    EXPECT_FALSE(data.GetBool("Fire"));
    EXPECT_EQ(data.GetFloat("Fire"), -3.5f);
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning), 0);
}

// Each pass of the loop misses once in each map, nine misses in all, yet the log ends with three
// warnings.
TEST_F(InputDataTest, AMissingActionReadsAsZeroWithOneWarningPerName) {
    Asset("Controls", R"({"type": "InputData", "fields": {"boolActionsMap": {"Jump": true}}})");
    Start();
    auto& data = Load<InputData>("Controls");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(data.GetBool("Crouch"));
        EXPECT_EQ(data.GetFloat("Jump"), 0.0f) << "a name in another map is missing in this one";
        EXPECT_EQ(data.GetVector2("Move"), gloam::Vec2(0.0f));
    }
    // The total rules out extra warnings, and the three checks below show that each one names the
    // asset, the type and the action.
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning), 3);
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "\"Controls\" has no bool action \"Crouch\""), 1);
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "\"Controls\" has no float action \"Jump\""), 1);
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "\"Controls\" has no vector action \"Move\""), 1);

    // Once written, the action is there.
    data.Set("Crouch", true);
    EXPECT_TRUE(data.GetBool("Crouch"));
    // The written action joins the map, and the one loaded from content is still there.
    EXPECT_TRUE(data.GetBool("Jump"));
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning), 3);
}

// The vector has one number where two are needed. The error has to say where, because an asset can
// hold many actions.
TEST_F(InputDataTest, AMalformedActionNamesTheFileAndTheAction) {
    Asset("Controls", R"({"type": "InputData", "fields": {"vector2ActionsMap": {"Move": [1]}}})");
    Start();
    // Start() stays outside the try, so only the load of this asset can produce the error that is
    // accepted.
    try {
        Load<InputData>("Controls");
        FAIL() << "a vector of one number was accepted";
    } catch (const gloam::ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Controls.json"), std::string::npos) << what;
        // The place is given as the map's field name with the action's key in brackets, so the
        // faulty entry can be found in the file.
        EXPECT_NE(what.find("vector2ActionsMap[\"Move\"]"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace game_test
