// The creature cellar played with its scripted walks, the way `gloam run` plays them: the simple
// enemy's chase and catch, the spikes and the gas (in both player variants), a companion stand-in in
// the gas, the creature corridor's spawners and the shadow box before a hostile monster. Each walk
// is checked against the events file and the objects the death triggers switch.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/dump.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "tests/game/scripted_scene.h"

namespace creature_cellar_test {
namespace {

class CreatureCellar : public scripted_scene::ScriptedScene {
protected:
    CreatureCellar() : ScriptedScene("creature-cellar") {}

    std::string Events() { return content_test::ReadText(EventsFile()); }
    static std::string LevelTrigger(const std::string& scene, const std::string& id) {
        return R"({"event":"level_trigger","parameters":{"level_num":")" + scene + R"(","id":")" + id + "\"}}\n";
    }
    // The object of that name, active or not (finding by name sees active objects only), or nullptr.
    gloam::SceneObject* Named(const std::string& name) {
        std::vector<gloam::Transform*> open;
        for (gloam::SceneObject* root : World().Roots()) open.push_back(&root->GetTransform());
        while (!open.empty()) {
            gloam::Transform* t = open.back();
            open.pop_back();
            if (t->Owner().Name() == name) return &t->Owner();
            open.insert(open.end(), t->Children().begin(), t->Children().end());
        }
        return nullptr;
    }
    gloam::SceneObject& Any(const std::string& name) {
        gloam::SceneObject* o = Named(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool Exists(const std::string& name) { return Named(name) != nullptr; }
    bool Active(const std::string& name) { return Any(name).ActiveInHierarchy(); }
    gloam::Component& Part(const std::string& object, const char* type) {
        gloam::Component* c = Any(object).GetComponentByTypeName(type);
        if (!c) throw std::runtime_error(object + " has no " + type);
        return *c;
    }
    gloam::Vec3 At(const std::string& name) { return Object(name).GetTransform().Position(); }
    std::size_t Creatures() { return World().FindObjectsOfTypeName("DistanseActivate").size(); }
};

// The gas in both player variants: the flashlight scene's trigger works on the FlashLight twins of
// its fields and reports the same id, with the scene's own name.
TEST_F(CreatureCellar, GasKillsOnceWithItsSuffixedIdInBothPlayerVariants) {
    for (const char* scene : {"CreatureCellar", "CreatureCellarFlashLight"}) {
        SCOPED_TRACE(scene);
        Play(scene, "creature_cellar_gas_input.json");
        RunTo(5.5);
        ASSERT_TRUE(Exists("Gas"));
        EXPECT_FALSE(Active("Gas Death"));
        RunTo(13.0);
        EXPECT_EQ(Events(), LevelTrigger(scene, "deadByGas_cellar"));
        EXPECT_FALSE(Exists("Gas"));
        EXPECT_TRUE(Active("Gas Death"));
        EXPECT_FALSE(Part("Player", "FirstPersonController").Enabled());
        std::filesystem::remove(EventsFile());
    }
}

// The spikes report nothing; they take the player out, show their death and switch themselves off.
// The death scene ends by reloading the level, which brings the player and the spikes back.
TEST_F(CreatureCellar, SpikesKillTheWalkerWithoutAnEventAndTheLevelReloads) {
    Play("CreatureCellar", "creature_cellar_spikes_input.json");
    RunTo(1.0);
    ASSERT_TRUE(Active("Spikes"));
    RunTo(8.0);
    EXPECT_EQ(Events(), "");
    EXPECT_TRUE(Active("Spikes Death"));
    EXPECT_FALSE(Any("Spikes").ActiveSelf());
    EXPECT_FALSE(Any("Player").ActiveSelf());
    RunTo(13.0);
    EXPECT_TRUE(Active("Player"));
    EXPECT_LT(glm::length(At("Player")), 3.0f) << "not back at the start";
    EXPECT_TRUE(Active("Spikes"));
    EXPECT_FALSE(Active("Spikes Death"));
}

// Nobody walks but the companion stand-in, which ends inside the gas: "Player" triggers ignore it,
// and the enemy, whose room the player never enters, catches no one.
TEST_F(CreatureCellar, ACompanionInThePlayersGasDoesNothing) {
    Play("CreatureCellar", "");
    RunTo(8.0);
    const gloam::Vec3 walker = At("Companion Walker");
    EXPECT_LT(walker.x, -12.0f) << "the stand-in did not reach the gas";
    EXPECT_TRUE(Exists("Gas"));
    EXPECT_FALSE(Active("Gas Death"));
    EXPECT_FALSE(Active("Caught"));
    EXPECT_TRUE(Active("Player"));
    EXPECT_EQ(Events(), "");
}

// Backing into the enemy's room: the enemy, coming up its round toward the hub, sees the player,
// chases it, and its catch volume plays the death and reports it once.
TEST_F(CreatureCellar, TheEnemySeesChasesAndCatchesThePlayer) {
    Play("CreatureCellar", "creature_cellar_enemy_input.json");
    World().Trace().Keep(true);
    RunTo(3.0);
    ASSERT_TRUE(Exists("Player"));
    const float startGap = glm::distance(At("Simple Enemy"), At("Player"));
    double caughtAt = -1.0;
    for (double t = 3.0; t <= 30.0 && caughtAt < 0; t += 0.1) {
        RunTo(t);
        if (!Exists("Player")) caughtAt = t;
    }
    ASSERT_GT(caughtAt, 0.0) << "the enemy never caught the player; it started " << startGap << " m away";
    EXPECT_GT(startGap, 5.0f) << "the player walked into the enemy instead of being chased";
    std::int64_t sawAt = -1;
    for (const gloam::TraceRecord& r : World().Trace().Records())
        if (r.object == "Simple Enemy" && r.to == "Chasing" && r.cause == "saw" && sawAt < 0) sawAt = r.frame;
    ASSERT_GE(sawAt, 0) << "the enemy caught the player without having seen it";
    EXPECT_LT(sawAt * scripted_scene::kDt, caughtAt - 1.0) << "it saw the player only as it caught it";
    RunTo(caughtAt + 0.5);
    EXPECT_EQ(Events(), LevelTrigger("CreatureCellar", "deadByBlacky"));
    EXPECT_TRUE(Active("Caught"));
    EXPECT_FALSE(Part("Simple Enemy", "UniversalEnemyAI").Enabled());
    EXPECT_FALSE(Part("Simple Enemy", "NavAgent").Enabled());
    EXPECT_FALSE(Exists("Catch"));
}

// Up the corridor the spawners make their batches; back at the hub they recall them, and the live
// count returns to what it was before the walk.
TEST_F(CreatureCellar, CreaturesComeNearThePlayerAndAreRecalledWhenTheyLeave) {
    Play("CreatureCellar", "creature_cellar_creatures_input.json");
    RunTo(0.4);
    const std::size_t before = Creatures();
    EXPECT_EQ(before, 0u);
    RunTo(9.5);
    EXPECT_EQ(Creatures(), before) << "the spawners made creatures before the player came within range";
    RunTo(15.0);
    EXPECT_EQ(Creatures(), 7u * 4u);  // seven kinds, four each
    RunTo(30.0);
    EXPECT_EQ(Creatures(), before);
    for (const char* spawner : {"SpawnerRat", "SpawnerFly", "SpawnerDragonfly"}) {
        const gloam::Json dumped = gloam::DumpObject(Object(spawner));
        SCOPED_TRACE(dumped.dump());
        const gloam::Json& fields = dumped["components"][0]["fields"];
        EXPECT_EQ(fields["ObjSpawn"], 0);
        EXPECT_EQ(fields["OllObjects"], 4);
    }
}

// Up the side of the corridor into the first loose box: the player's push slides it ahead, into the
// second, while the third, out of the way, stays where it stood.
TEST_F(CreatureCellar, ThePlayerPushesALooseBoxAhead) {
    Play("CreatureCellar", "creature_cellar_push_input.json");
    RunTo(7.0);
    EXPECT_GT(At("Loose Box 0").z, 12.0f) << "the first box was not pushed from z = 10";
    EXPECT_NEAR(At("Loose Box 0").x, -2.5f, 0.3f);
    EXPECT_NEAR(At("Loose Box 2").z, 18.0f, 0.01f);
    EXPECT_GT(At("Player").z, 10.0f);
}

// The monster stands looking over the shadow room. Inside the shadow box the player, in its sight,
// is not seen; with the box switched off the same walk is.
TEST_F(CreatureCellar, AMonsterDoesNotSeeThePlayerInTheShadowBox) {
    for (const bool shadow : {true, false}) {
        SCOPED_TRACE(shadow ? "in the shadow box" : "without the shadow box");
        Play("CreatureCellar", "creature_cellar_shadow_input.json");
        World().Trace().Keep(true);
        if (!shadow) Object("Shadow Box").SetActive(false);
        RunTo(16.0);
        bool saw = false;
        for (const gloam::TraceRecord& r : World().Trace().Records())
            if (r.object == "Monster" && r.cause == "saw") saw = true;
        EXPECT_EQ(saw, !shadow);
        EXPECT_GT(At("Player").x, 14.0f);  // the walk did reach the room's middle
    }
}

}  // namespace
}  // namespace creature_cellar_test
