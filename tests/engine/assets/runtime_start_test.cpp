// What every run does before its first scene: reset the game's static fields and run the boot hooks.

#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

// A static hand-off between scenes, as the game keeps a few.
int chapterHandOff = 0;

struct BootRecord {
    int runs = 0;
    std::size_t objectsSeen = 0;  ///< objects of a scene (not made by earlier hooks) when the hook last ran
    std::string sceneSeen;        ///< the active scene when the hook last ran
};
BootRecord boot;

// Registered once per process: the registry keeps hooks and resets for the whole run.
void RegisterStartHooks() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    gloam::TypeRegistry::Global().AddStaticReset([] { chapterHandOff = 0; });
    gloam::TypeRegistry::Global().AddBootHook([] {
        ++boot.runs;
        boot.objectsSeen = 0;
        for (const gloam::SceneObject* root : gloam::World::Current().Roots()) boot.objectsSeen += !root->Persistent();
        boot.sceneSeen = gloam::Scenes::ActiveName();
    });
}

// With the hooks on, as in a run of the game (the game's own start-up hook runs before this one).
gloam::RuntimeOptions Booting() {
    gloam::RuntimeOptions options = OptionsFor(FixtureContent());
    options.bootHooks = true;
    return options;
}

class RuntimeStart : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        RegisterStartHooks();
        boot = {};
    }
};

TEST_F(RuntimeStart, StaticResetsRunWhenARuntimeIsMade) {
    chapterHandOff = 3;
    gloam::Runtime first(OptionsFor(FixtureContent()));
    EXPECT_EQ(chapterHandOff, 0);
    chapterHandOff = 5;
    gloam::ResetGameStatics();
    EXPECT_EQ(chapterHandOff, 0);
}

TEST_F(RuntimeStart, BootHooksRunOnceBeforeTheFirstScene) {
    gloam::Runtime runtime(Booting());
    EXPECT_EQ(boot.runs, 0);
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    EXPECT_EQ(boot.runs, 1);
    EXPECT_EQ(boot.objectsSeen, 0u);
    EXPECT_EQ(boot.sceneSeen, "");
    ASSERT_TRUE(runtime.LoadScene("hall"));
    runtime.RunFrames(3, 0.02f);
    EXPECT_EQ(boot.runs, 1);
}

TEST_F(RuntimeStart, ARunWithoutBootHooksRunsNone) {
    gloam::Runtime runtime(OptionsFor(FixtureContent()));
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    EXPECT_EQ(boot.runs, 0);
}

TEST_F(RuntimeStart, BootHooksRunBeforeASceneRequestedBeforeAnyLoad) {
    gloam::Runtime runtime(Booting());
    gloam::Scenes::Load("cellar");
    runtime.Frame(0.02f);
    EXPECT_EQ(gloam::Scenes::ActiveName(), "cellar");
    EXPECT_EQ(boot.runs, 1);
    EXPECT_EQ(boot.sceneSeen, "");
}

}  // namespace
}  // namespace content_test
