// The monster arena played with its scripted fights, as `gloam run --trace` plays them: six groups of
// creatures around the player's start, each out of the others' reach, and one script per fight. What
// the creatures decided is read from the trace; the player's health, the creatures' health and what
// is left of them are read from the world at the moments that tell.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics_body.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/player/player_health.h"
#include "game/player/test_shooter.h"
#include "tests/game/ai/hostile/traced_scene.h"

namespace monster_arena_test {
namespace {

class MonsterArena : public traced_scene::TracedScene {
protected:
    MonsterArena() : TracedScene("monster-arena", "MonsterArena") {}

    std::int64_t Frame() { return World().Clock().frameCount; }
    gloam::SceneObject& Player() { return *World().FindWithTag("Player"); }
    float PlayerHealthNow() { return Player().GetComponent<PlayerHealth>()->health; }
    TestShooter& Shooter() { return *Player().GetComponent<TestShooter>(); }
    AdvancedAiEnemy& Ai(const std::string& who) { return *Object(who).GetComponent<AdvancedAiEnemy>(); }
    float Health(const std::string& who) { return Ai(who).generalParameters.healthPoints; }
    gloam::Vec3 At(const std::string& who) { return Object(who).GetTransform().Position(); }
    float Apart(const std::string& who) { return glm::distance(At(who), Player().GetTransform().Position()); }
    static float Flat(gloam::Vec3 a, gloam::Vec3 b) { return glm::distance(gloam::Vec2(a.x, a.z), gloam::Vec2(b.x, b.z)); }

    // The player's health at each change, with the frame of the change, until `seconds`; stops at a
    // reload (the player object replaced), whose frame goes to `reloadFrame`.
    struct Change {
        std::int64_t frame;
        float health;
    };
    std::vector<Change> HealthUntil(double seconds, std::optional<std::int64_t>* reloadFrame = nullptr) {
        const std::uint64_t player = Player().InstanceId();
        std::vector<Change> changes{{Frame(), PlayerHealthNow()}};
        while (Frame() * scripted_scene::kDt < seconds - 1e-9) {
            runtime_->Frame(scripted_scene::kDt);
            if (Player().InstanceId() != player) {
                if (reloadFrame) *reloadFrame = Frame();
                break;
            }
            if (PlayerHealthNow() != changes.back().health) changes.push_back({Frame(), PlayerHealthNow()});
        }
        return changes;
    }
};

// The brute sees the player walk up and strikes the player, who has stopped to stand still, until
// the player dies: health falls in steps of its one damage entry, and three seconds after the last
// blow the level starts over.
TEST_F(MonsterArena, TheBruteKillsThePlayerAndTheLevelReloads) {
    Play("monster_arena_melee_input.json");
    const float blow = Ai("Brute").meleeAttack.damageAmount.at(0);
    std::optional<std::int64_t> reloaded;
    const std::vector<Change> health = HealthUntil(45.0, &reloaded);
    std::vector<float> values;
    for (const Change& c : health) values.push_back(c.health);
    EXPECT_EQ(values, (std::vector<float>{100, 100 - blow, 100 - 2 * blow, 100 - 3 * blow, 0})) << Told("Brute");
    const auto saw = First("Brute", "Pursuing", "saw");
    ASSERT_TRUE(saw) << Told("Brute");
    ASSERT_GE(health.size(), 2u);
    EXPECT_LT(saw->frame, health[1].frame) << "it saw the player before the first blow";
    EXPECT_GT(health[1].frame * scripted_scene::kDt, 6.0) << "the first blow falls on a player standing still";
    ASSERT_TRUE(reloaded) << "the level never reloaded\n" << Told("Brute");
    EXPECT_NEAR((*reloaded - health.back().frame) * scripted_scene::kDt, 3.0, 0.1);
    EXPECT_EQ(PlayerHealthNow(), 100.0f);
    EXPECT_LT(Flat(At("Brute"), {0, 0, 24}), 0.1f) << "the brute is back at its post";
    EXPECT_EQ(Complaints(), "");
}

// The spitter closes to its range and spits: three shots two seconds apart (its wind-up and its
// pause), then the reload clip's length more before the fourth.
TEST_F(MonsterArena, TheSpitterShootsReloadsAndShootsAgain) {
    Play("monster_arena_ranged_input.json");
    const AdvancedAiEnemy& spitter = Ai("Spitter");
    const float perShot = spitter.rangedAttack.projectileDamage;
    const double cycle = spitter.rangedAttack.projectileDelay + spitter.rangedAttack.shootInterval;
    const double reload = Object("Spitter/Model").GetComponent<gloam::ClipPlayer>()->State("Monster_Reload")->length;
    ASSERT_GT(reload, 0.5);
    bool sawReloading = false;
    std::vector<Change> health{{0, PlayerHealthNow()}};
    while (Frame() * scripted_scene::kDt < 40.0 && health.size() < 6) {
        runtime_->Frame(scripted_scene::kDt);
        sawReloading = sawReloading || Ai("Spitter").isreloading;
        if (PlayerHealthNow() != health.back().health) health.push_back({Frame(), PlayerHealthNow()});
    }
    ASSERT_GE(health.size(), 5u) << "four shots landed\n" << Told("Spitter");
    for (std::size_t i = 1; i < health.size(); ++i) {
        EXPECT_FLOAT_EQ(health[i - 1].health - health[i].health, perShot) << "shot " << i;
    }
    auto gap = [&](std::size_t i) { return (health[i + 1].frame - health[i].frame) * scripted_scene::kDt; };
    EXPECT_NEAR(gap(1), cycle, 0.1);
    EXPECT_NEAR(gap(2), cycle, 0.1);
    EXPECT_NEAR(gap(3), cycle + reload, 0.15) << "the reload came between the third and the fourth";
    EXPECT_TRUE(sawReloading);
    EXPECT_GT(Apart("Spitter"), 2 * spitter.navigationRanges.arrivalDistance) << "it shot from a distance";
    EXPECT_EQ(Complaints(), "");
}

// Shot in the back, the lurker calls its neighbour: the prowler, which saw nothing, heads for where
// the lurker was hit.
TEST_F(MonsterArena, AShotMonsterAlertsItsNeighbour) {
    Play("monster_arena_alert_input.json");
    RunTo(3.9);
    EXPECT_EQ(Shooter().shots, 0);
    EXPECT_FALSE(First("Prowler", "GoingToPoint")) << Told("Prowler");
    const float before = Health("Lurker");
    const std::int64_t shotFrame = Frame();
    const gloam::Vec3 hitAt = At("Lurker");
    const float startApart = Flat(At("Prowler"), hitAt);
    RunTo(4.2);
    ASSERT_EQ(Shooter().shots, 1);
    EXPECT_EQ(Shooter().lastHit, "Lurker");
    EXPECT_EQ(Health("Lurker"), before - 30);
    const auto alerted = First("Prowler", "GoingToPoint", "alerted", shotFrame);
    ASSERT_TRUE(alerted) << Told("Prowler");
    EXPECT_LE(alerted->frame - shotFrame, 10) << "alerted by the shot";
    EXPECT_LT(Flat(Object("Prowler").GetComponent<gloam::NavAgent>()->Destination(), hitAt), 0.5f);
    // Until the prowler itself notices the player, it walks where the lurker was hit.
    RunTo(5.0);
    EXPECT_FALSE(First("Prowler", "Pursuing")) << Told("Prowler");
    EXPECT_LT(Flat(At("Prowler"), hitAt), startApart - 2.0f) << "it walked toward the hit monster\n" << Told("Prowler");
    EXPECT_EQ(Complaints(), "");
}

// The coward charges; three shots bring it to its retreat health, and it runs to its retreat point
// and recovers there. A fourth shot brings it back at the player with the health it gained.
TEST_F(MonsterArena, AHurtMonsterRetreatsAndComesBackStronger) {
    Play("monster_arena_retreat_input.json");
    const auto& general = Ai("Coward").generalParameters;
    RunTo(6.3);
    ASSERT_EQ(Shooter().shots, 3);
    EXPECT_EQ(Health("Coward"), 10.0f);
    RunTo(13.5);
    const auto retreating = First("Coward", "Retreating");
    ASSERT_TRUE(retreating) << Told("Coward");
    std::optional<gloam::TraceRecord> back;
    for (const auto& r : Trace("Coward"))
        if (r.frame > retreating->frame && r.from == "Retreating") back = back ? back : r;
    ASSERT_TRUE(back) << "the retreat ended\n" << Told("Coward");
    EXPECT_EQ(Health("Coward"), 10.0f + general.replenishHealth);
    EXPECT_LT(Flat(At("Coward"), At("Retreat Point")), Ai("Coward").navigationRanges.arrivalDistance + 0.5f);
    const float farAway = Apart("Coward");
    RunTo(20.0);
    EXPECT_EQ(Shooter().shots, 4);
    EXPECT_EQ(Health("Coward"), 10.0f + general.replenishHealth - 30.0f);
    EXPECT_LT(Apart("Coward"), farAway - 5.0f) << "it came back at the player\n" << Told("Coward");
    EXPECT_EQ(Complaints(), "");
}

// A shot into the sleeper's head kills it at once: its blood and its fang are left on the floor, and
// a ragdoll in its place falls, folds and lies still within three seconds.
TEST_F(MonsterArena, AHeadShotLeavesARagdollThatSettles) {
    Play("monster_arena_headshot_input.json");
    RunTo(4.2);
    ASSERT_EQ(Shooter().shots, 1);
    EXPECT_EQ(Shooter().lastHit, "HeadCollider");
    EXPECT_EQ(World().Find("Sleeper"), nullptr) << "the sleeper was replaced";
    RunTo(5.0);
    // What its death leaves on the floor: its blood under it and its fang, dropped beside it.
    gloam::SceneObject* blood = World().Find("Monster Blood");
    ASSERT_NE(blood, nullptr);
    EXPECT_NEAR(blood->GetTransform().Position().y, 0.05f, 0.01f);
    EXPECT_LT(Flat(blood->GetTransform().Position(), {0, 0, -24}), 0.1f);
    gloam::SceneObject* fang = World().Find("Monster Fang");
    ASSERT_NE(fang, nullptr);
    EXPECT_LT(fang->GetTransform().Position().y, 0.1f) << "it fell to the floor";
    EXPECT_LT(Flat(fang->GetTransform().Position(), {0.5f, 0, -23.5f}), 0.3f);
    RunTo(7.2);
    std::vector<gloam::PhysicsBody*> bodies;
    for (gloam::PhysicsBody* b : World().FindObjectsOfType<gloam::PhysicsBody>())
        if (b->Owner().GetTransform().Root().Owner().Name().find("Ragdoll") != std::string::npos) bodies.push_back(b);
    ASSERT_FALSE(bodies.empty()) << "no ragdoll";
    for (gloam::PhysicsBody* b : bodies) {
        const gloam::Vec3 p = b->Owner().GetTransform().Position();
        SCOPED_TRACE(b->Owner().Name());
        EXPECT_LT(glm::length(b->velocity), 0.1f);
        EXPECT_LT(glm::length(b->angularVelocity), 0.5f);
        EXPECT_GT(p.y, -0.05f);
        EXPECT_LT(p.y, 1.0f) << "it lies on the floor";
        EXPECT_LT(Flat(p, {0, 0, -24}), 3.0f) << "where the sleeper stood";
    }
    EXPECT_EQ(Complaints(), "");
}

// The scavenger lets the player walk up and stand in plain view, and turns on them once shot.
TEST_F(MonsterArena, ANeutralCreatureTurnsHostileWhenShot) {
    Play("monster_arena_neutral_input.json");
    RunTo(5.4);
    const auto& ranges = Ai("Scavenger").navigationRanges;
    const gloam::Vec3 sightCentre = Object("Scavenger").GetTransform().TransformPoint(ranges.viewSphereCenter);
    ASSERT_LT(Apart("Scavenger"), ranges.goIdleRadius) << "the player stands within its range";
    ASSERT_LT(glm::distance(sightCentre, Player().GetTransform().Position()), ranges.viewSphereRadius)
        << "and in its sight";
    EXPECT_TRUE(Ai("Scavenger").isNpc);
    EXPECT_FALSE(First("Scavenger", "Pursuing")) << Told("Scavenger");
    const std::int64_t shotFrame = Frame();
    RunTo(5.8);
    EXPECT_EQ(Shooter().lastHit, "Scavenger");
    const float farAway = Apart("Scavenger");
    RunTo(12.0);
    EXPECT_FALSE(Ai("Scavenger").isNpc);
    EXPECT_TRUE(First("Scavenger", "Pursuing", "", shotFrame)) << Told("Scavenger");
    EXPECT_LT(Apart("Scavenger"), farAway - 5.0f) << Told("Scavenger");
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace monster_arena_test
