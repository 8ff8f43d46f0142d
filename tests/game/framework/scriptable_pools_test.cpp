// The object pool: copies made on demand, handed out last-in first-out, the size limit and the
// collection check.

#include "game/framework/Modules/Scriptable/scriptable_pools.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using namespace CorvaneFramework;
using gloam::Ref;
using gloam::SceneObject;

// Runs a pool asset through a real runtime, with one template to copy and one scene for the copies
// to live in. The constructor writes that content first, then each test calls Pool() once per
// runtime to write the pool's settings, boot and load the scene. The tests hold copies through
// Ref, which turns false once its object is destroyed, so they can tell a stored copy from a
// destroyed one.
class PoolsTest : public GameTest {
protected:
    PoolsTest() {
        content.Write("templates/bat.json", R"({"id": "bat", "name": "Bat"})");
        Scene("Cave", R"({"objects": [{"id": "roof", "name": "Roof"}]})");
    }
    // The settings are spliced in right after the prefab field, so they must be empty or start
    // with a comma: ', "maxSize": 10' gives {"prefab": "bat", "maxSize": 10}.
    GameObjectPool& Pool(const char* settings) {
        Asset("Bats", std::string(R"({"type": "GameObjectPool", "fields": {"prefab": "bat")") + settings + "}}");
        Start();
        EXPECT_TRUE(runtime->LoadScene("Cave"));
        return Load<GameObjectPool>("Bats");
    }
};

TEST_F(PoolsTest, GetMakesAnActiveCopyAndReleaseStoresItDetachedAndInactive) {
    GameObjectPool& pool = Pool("");
    Ref<SceneObject> bat = pool.Get();
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->Name(), "Bat");
    EXPECT_TRUE(bat->ActiveInHierarchy());
    // The parent and the quarter turn give Release something to undo.
    bat->GetTransform().SetParent(&World().Find("Roof")->GetTransform());
    bat->GetTransform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    pool.Release(bat);
    EXPECT_FALSE(bat->ActiveSelf());
    EXPECT_EQ(bat->GetTransform().Parent(), nullptr);
    EXPECT_EQ(bat->GetTransform().LocalRotation(), gloam::kIdentity);
    EXPECT_EQ(pool.Get(), bat) << "the stored copy is handed out again";
    EXPECT_TRUE(bat->ActiveSelf());
}

TEST_F(PoolsTest, TheLastReleasedIsTakenFirstAndTheStoreKeepsAtMostMaxSize) {
    GameObjectPool& pool = Pool(R"(, "maxSize": 10)");
    std::vector<Ref<SceneObject>> bats;
    // All eleven are taken before one goes back, so the store is empty at each Get and each copy
    // is a new object.
    for (int i = 0; i < 11; ++i) bats.push_back(pool.Get());
    // Releasing in order fills the ten places with bats[0] to bats[9]; bats[10] finds the store
    // full.
    for (auto& b : bats) pool.Release(b);
    Step();
    EXPECT_EQ(pool.pool.CountInactive(), 10u);
    EXPECT_FALSE(bats[10]) << "the eleventh is destroyed";
    EXPECT_EQ(pool.Get(), bats[9]);
    EXPECT_EQ(pool.Get(), bats[8]);
}

TEST_F(PoolsTest, TheCollectionCheckRefusesASecondRelease) {
    {
        GameObjectPool& pool = Pool(R"(, "collectionCheck": true)");
        Ref<SceneObject> bat = pool.Get();
        pool.Release(bat);
        pool.Release(bat);
        EXPECT_EQ(log.Count(gloam::LogLevel::Error, "GameObjectPool \"Bats\": \"Bat\" is released but already in the pool"), 1);
        EXPECT_EQ(pool.pool.CountInactive(), 1u);
    }
    // The log is cleared after the old runtime is gone, so the count of zero errors below covers
    // the second half alone.
    runtime.reset();
    log.Clear();
    GameObjectPool& pool = Pool(R"(, "collectionCheck": false)");
    Ref<SceneObject> bat = pool.Get();
    pool.Release(bat);
    pool.Release(bat);
    EXPECT_EQ(pool.pool.CountInactive(), 2u);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error), 0);
}

TEST_F(PoolsTest, CopiesDestroyedWithTheirSceneAreNotHandedOut) {
    GameObjectPool& pool = Pool("");
    Ref<SceneObject> old = pool.Get();
    pool.Release(old);
    ASSERT_TRUE(runtime->LoadScene("Cave"));
    EXPECT_FALSE(old);
    // The pool still held the destroyed copy, so Get has to pass over it and make a new one.
    Ref<SceneObject> fresh = pool.Get();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->ActiveInHierarchy());
}

}  // namespace
}  // namespace game_test
