// Secret fields: read from scene and asset files like any field, copied with their object, and written
// as "<secret>" in dumps.

#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

// Checks that a field declared with SecretField loads and copies with its real value while a dump
// shows a placeholder. Vault pairs it with a plain field, so the test can see that only the secret
// is masked.
class Vault : public gloam::Component {
public:
    std::string owner;
    std::string code;
    void Describe(gloam::Schema& s) override {
        s.Field("owner", owner);
        s.SecretField("code", code);
    }
};

TEST(SecretField, ReadAndCopiedButNeverDumpedInTheClear) {
    gloam::TypeRegistry::Global().AddComponent<Vault>("Vault");
    ContentCopy content("secret");
    content.Write("scenes/vault.json", R"({"objects": [{"id": "v", "name": "Vault",
        "components": [{"type": "Vault", "fields": {"owner": "Alf", "code": "7391"}}]}]})");
    gloam::Runtime runtime(OptionsFor(content.Path()));
    ASSERT_TRUE(runtime.LoadScene("vault"));
    gloam::SceneObject& original = *runtime.GetWorld().Find("Vault");
    EXPECT_EQ(original.GetComponent<Vault>()->code, "7391");
    gloam::SceneObject& copy = gloam::Instantiate(original);
    EXPECT_EQ(copy.GetComponent<Vault>()->code, "7391");

    const gloam::Json dump = gloam::DumpWorld(runtime.GetWorld());
    // The copy was made before the dump, so this search of the whole text covers both vaults.
    EXPECT_EQ(dump.dump().find("7391"), std::string::npos);
    const gloam::Json fields = FindDumped(dump["objects"], "Vault")["components"][0]["fields"];
    // The key stays in the dump and only its value is replaced; the owner is still readable.
    EXPECT_EQ(fields, gloam::Json({{"owner", "Alf"}, {"code", "<secret>"}}));
}

}  // namespace
}  // namespace content_test
