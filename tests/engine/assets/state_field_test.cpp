// State fields: a component's run-time state, dumped with its fields, refused in scene files, and
// left at the type's own initial value by a copy. Bounded numbers: files must keep them in range.

#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

// Checks how fields declared with State and fields with bounds behave in files, dumps and copies.
// Lantern has both kinds beside a plain field. The first test refuses a file that sets state, then
// changes the state in code and compares a dump with a copy; the second loads one scene per value
// to find where the bounds lie.
class Lantern : public gloam::Component {
public:
    float fuel = 1.0f;
    float wick = 0.0f;
    bool lit = false;
    std::int32_t flickers = 0;
    void Describe(gloam::Schema& s) override {
        // Both ends are allowed: 0 and 1 load, 1.01 and -0.5 do not.
        s.Field("fuel", fuel, 0.0f, 1.0f);
        s.Field("wick", wick);
        s.State("lit", lit);
        s.State("flickers", flickers);
    }
};

TEST(StateField, DumpedButNeverReadFromFilesNorCopied) {
    gloam::TypeRegistry::Global().AddComponent<Lantern>("Lantern");
    ContentCopy content("state");
    content.Write("scenes/shed.json", R"({"objects": [{"name": "Lantern",
        "components": [{"type": "Lantern", "fields": {"fuel": 0.5}}]}]})");
    content.Write("scenes/forged.json", R"({"objects": [{"name": "Lantern",
        "components": [{"type": "Lantern", "fields": {"fuel": 0.5, "lit": true}}]}]})");
    gloam::LogCapture log;
    gloam::Runtime runtime(OptionsFor(content.Path()));
    // The fuel here is valid, so "lit" alone makes the load fail.
    EXPECT_FALSE(runtime.LoadScene("forged"));
    EXPECT_TRUE(log.Contains("Lantern.lit: run-time state, not set from files"));

    ASSERT_TRUE(runtime.LoadScene("shed"));
    gloam::SceneObject& original = *runtime.GetWorld().Find("Lantern");
    Lantern& lantern = *original.GetComponent<Lantern>();
    // Both are moved off their initial values, or the copy's false and 0 could not be told from
    // copied state.
    lantern.lit = true;
    lantern.flickers = 3;
    const gloam::Json fields = FindDumped(gloam::DumpWorld(runtime.GetWorld())["objects"], "Lantern")["components"][0]["fields"];
    EXPECT_EQ(fields, gloam::Json({{"fuel", 0.5}, {"wick", 0.0}, {"lit", true}, {"flickers", 3}}));

    const Lantern& copy = *gloam::Instantiate(original).GetComponent<Lantern>();
    EXPECT_FLOAT_EQ(copy.fuel, 0.5f);
    EXPECT_FALSE(copy.lit);
    EXPECT_EQ(copy.flickers, 0);
}

TEST(BoundedField, FilesMustKeepTheNumberWithinItsBounds) {
    gloam::TypeRegistry::Global().AddComponent<Lantern>("Lantern");
    const struct {
        const char* fields;
        bool loads;
    } cases[] = {
        {R"({"fuel": 0, "wick": -3})", true},
        {R"({"fuel": 1, "wick": "NaN"})", true},  // an unbounded field takes anything
        {R"({"fuel": 1.01})", false},
        {R"({"fuel": -0.5})", false},
        {R"({"fuel": "NaN"})", false},
    };
    // "NaN" is refused for fuel because it lies within no range, while the unbounded wick accepts
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        ContentCopy content("bounded");
        content.Write("scenes/shed.json", std::string(R"({"objects": [{"name": "Lantern",
            "components": [{"type": "Lantern", "fields": )") + c.fields + "}]}]}");
        gloam::LogCapture log;
        gloam::Runtime runtime(OptionsFor(content.Path()));
        EXPECT_EQ(runtime.LoadScene("shed"), c.loads);
        // The bounds error must appear exactly when the load fails, so a refusal for another
        // reason does not pass.
        EXPECT_EQ(log.Contains("Lantern.fuel: expected a number from 0.0 to 1.0"), !c.loads);
    }
}

}  // namespace
}  // namespace content_test
