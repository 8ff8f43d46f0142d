// The damage protocol as the receivers answer it: each message reaches exactly the components it
// names and no others, and a head hit zone sends "GoDeath" up to its owner once, requiring a receiver.

#include <map>

#include "engine/core/messages.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"
#include "game/ai/combat/head_collider.h"
#include "game/ai/combat/projectile.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/player/player_health.h"
#include "tests/game/ai/combat/combat_test_support.h"

namespace combat_test {
namespace {

using gloam::Vec3;

class DamageMessagesTest : public CombatTest {
protected:
    DamageMessagesTest() { StartArena(); }
};

TEST_F(DamageMessagesTest, EachMessageReachesExactlyTheReceiversItNames) {
    // One object per receiver type, each alone on its object; the head sits in an AI's tree, so
    // that its own "GoDeath" upwards finds a receiver.
    const std::map<std::string, std::string> receivers = {
        {"PlayerHealth", "PlayerHealth"},
        {"HeadCollider", "HeadCollider"},
        {"Companion", "AdvancedAiCompanion"},
        {"Defender", "AdvancedAiDefender"},
        {"Passive", "AdvancedAiNpcPassive"},
        {"Aggressive", "AdvancedAiNpcAggressive"},
        {"Enemy", "AdvancedAiEnemy"},
    };
    std::map<std::string, gloam::SceneObject*> objects;
    for (const auto& [name, type] : receivers) {
        gloam::SceneObject& o = Make(name, {}, name == "HeadCollider" ? objects.at("Companion") : nullptr);
        Add(o, type.c_str());
        objects[name] = &o;
    }
    const struct {
        const char* message;
        gloam::MessagePayload argument;
        std::vector<std::string> answeredBy;
    } cases[] = {
        {"SubtractHealth", 5.0f, {"PlayerHealth"}},
        {"GotHit", 5.0f, {"Aggressive", "Companion", "Defender", "Enemy", "HeadCollider", "Passive"}},
        {"Damage", 5.0f, {"Aggressive", "Companion", "Defender", "Enemy", "HeadCollider", "Passive"}},
        {"GotHitFromDefender", 5.0f, {"Enemy"}},
        {"GetPosition", Vec3(1, 2, 3), {"Enemy"}},
        {"GetEnemyPosition", Vec3(1, 2, 3), {"Defender"}},
        {"GoDeath", gloam::MessagePayload{}, {"Aggressive", "Companion", "Defender", "Enemy", "Passive"}},
        // The argument is part of the name: a float where a position is expected reaches nobody.
        {"GetEnemyPosition", 5.0f, {}},
        {"GotHit", Vec3(1, 2, 3), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> answered;
        for (const auto& [name, object] : objects)
            if (gloam::SendMessage(*object, c.message, c.argument) > 0) answered.push_back(name);
        EXPECT_EQ(answered, c.answeredBy);
    }
    // Sent without a receiver requirement, nothing answering is no error.
    EXPECT_EQ(log.Count(gloam::LogLevel::Error), 0);
}

TEST_F(DamageMessagesTest, AHeadHitSendsGoDeathUpToItsOwnerOnceAndAnOwnerlessHeadLogsAnError) {
    gloam::SceneObject& npc = Make("Npc");
    Add(npc, "AdvancedAiNpcPassive");
    gloam::SceneObject& neck = Make("Neck", {}, &npc);
    auto& head = Make(Projectile::kHeadColliderName, {}, &neck).AddComponent<HeadCollider>();
    EXPECT_EQ(gloam::SendMessage(head.Owner(), "GotHit", 0.0f), 1);
    EXPECT_EQ(gloam::SendMessage(head.Owner(), "Damage", 80.0f), 1);
    EXPECT_EQ(Received(), std::vector<std::string>{"Npc.GoDeath()"});
    EXPECT_TRUE(head.onetimecalled);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error), 0);

    auto& loose = Make("Loose Head").AddComponent<HeadCollider>();
    loose.Damage(10.0f);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error, "GoDeath"), 1);
    loose.Damage(10.0f);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error, "GoDeath"), 1);
}

// The hostile AI's bookkeeping of hits: its health, the defender's position and whether a
// defender's blow turns it round. An AI hit when its health is gone changes nothing.
TEST_F(DamageMessagesTest, TheHostileAiTakesHealthFromEachHitWhileItHasAny) {
    const struct {
        const char* name;
        const char* message;
        float health, amount;
        bool exited, idle, wandering;  ///< isExited, isIdle, wanderingSwitch before the hit
        float healthAfter;
        bool turnsToDefender;
    } cases[] = {
        {"a hit", "GotHit", 100, 30, true, false, true, 70, false},
        {"Damage is a hit", "Damage", 100, 30, true, false, true, 70, false},
        {"a hit past the remaining health leaves it below 0", "GotHit", 20, 30, true, false, true, -10, false},
        {"a hit on a dead AI", "GotHit", 0, 30, true, false, true, 0, false},
        {"a defender's blow while out of range", "GotHitFromDefender", 100, 30, true, false, true, 70, true},
        {"a defender's blow while idle", "GotHitFromDefender", 100, 30, false, true, true, 70, true},
        {"a defender's blow during a patrol pause", "GotHitFromDefender", 100, 30, false, false, false, 70, true},
        {"a defender's blow while chasing", "GotHitFromDefender", 100, 30, false, false, true, 70, false},
        {"a defender's blow that kills out of range", "GotHitFromDefender", 30, 30, true, false, true, 0, false},
        {"a defender's blow on a dead AI", "GotHitFromDefender", 0, 30, false, false, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& ai = Make(c.name).AddComponent<AdvancedAiEnemy>();
        ai.generalParameters.healthPoints = c.health;
        ai.isExited = c.exited;
        ai.isIdle = c.idle;
        ai.wanderingSwitch = c.wandering;
        EXPECT_EQ(gloam::SendMessage(ai.Owner(), c.message, c.amount), 1);
        EXPECT_FLOAT_EQ(ai.generalParameters.healthPoints, c.healthAfter);
        EXPECT_EQ(ai.rotateUpdateFromDefender, c.turnsToDefender);
    }
    auto& ai = Make("Struck").AddComponent<AdvancedAiEnemy>();
    EXPECT_EQ(gloam::SendMessage(ai.Owner(), "GetPosition", Vec3(4, 0, -2), gloam::Require::Receiver), 1);
    EXPECT_EQ(ai.dPositionn, Vec3(4, 0, -2));
    EXPECT_EQ(log.Count(gloam::LogLevel::Error), 0);
}

// A shot, or a reload instead of the shot after reloadInterval of them; none while a hit reaction runs.
TEST_F(DamageMessagesTest, EachShootingStepOfTheHostileAiCountsItsShotsTowardAReload) {
    const struct {
        const char* name;
        bool canReload;
        int reloadInterval;
        bool hit;
        std::vector<int> counts;  ///< reloadCount after each of the calls (a reload zeroes it at its end)
    } cases[] = {
        {"two shots, then a reload", true, 2, false, {1, 2, 2, 1}},
        {"an interval of 0 only reloads", true, 0, false, {0, 0, 0}},
        {"without reloading nothing is counted", false, 2, false, {0, 0, 0}},
        {"nothing while hit", true, 2, true, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& ai = Make(c.name).AddComponent<AdvancedAiEnemy>();
        ai.rangedAttack.canReload = c.canReload;
        ai.rangedAttack.reloadInterval = c.reloadInterval;
        ai.isHit = c.hit;
        std::vector<int> counts;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            ai.GoRanged();
            counts.push_back(ai.reloadCount);
            // A shot or reload under way holds the next one until it ends; a hit starts neither.
            EXPECT_EQ(ai.rangedAttacksSwitch, c.hit);
            for (int frame = 0; frame < 200 && !ai.rangedAttacksSwitch; ++frame) Step();
            EXPECT_TRUE(ai.rangedAttacksSwitch);
        }
        EXPECT_EQ(counts, c.counts);
    }
}

// The first contact spends the head: only a projectile as that first contact kills. Shots here are
// bodies, tagged "Projectile" or carrying a Projectile (without a target, so it reports only).
TEST_F(DamageMessagesTest, AHeadColliderIsSpentByItsFirstContactWhateverItIs) {
    const struct {
        const char* name;
        bool playerFirst;
        bool tagged;
        bool projectile;
        std::vector<std::string> received;
    } cases[] = {
        {"a tagged shot", false, true, false, {"Npc.GoDeath()"}},
        {"a Projectile without the tag", false, false, true, {"Npc.GoDeath()"}},
        {"an untagged plain body", false, false, false, {}},
        {"the player first, then a shot", true, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        Received().clear();
        StartArena();
        gloam::SceneObject& npc = Make("Npc", {0, 0, 5});
        Add(npc, "AdvancedAiNpcPassive");
        npc.AddComponent<gloam::PhysicsBody>().isKinematic = true;  // moved by its agent
        gloam::SceneObject& headObject = Make(Projectile::kHeadColliderName, {0, 1.5f, 5}, &npc);
        headObject.AddComponent<gloam::BoxCollider>().size = {0.4f, 0.4f, 0.4f};
        auto& head = headObject.AddComponent<HeadCollider>();
        if (c.playerFirst) {
            gloam::SceneObject& player = Make("Player", {0, 0.6f, 3.5f});
            auto& capsule = player.AddComponent<gloam::CharacterController>();
            capsule.radius = 0.3f;
            capsule.height = 1.8f;
            capsule.center = {0, 0.9f, 0};
            Step();
            for (int i = 0; i < 30 && !head.onetimecalled; ++i) {
                capsule.Move({0, 0, 0.1f});
                Step();
            }
            ASSERT_TRUE(head.onetimecalled);
            player.SetActive(false);
        }
        gloam::SceneObject& shot = Make("Shot", {0, 1.5f, 0});
        if (c.tagged) shot.SetTag(HeadCollider::kProjectileTag);
        shot.AddComponent<gloam::SphereCollider>().radius = 0.05f;
        auto& body = shot.AddComponent<gloam::PhysicsBody>();
        body.useGravity = false;
        body.velocity = {0, 0, 20};
        if (c.projectile) shot.AddComponent<Projectile>();
        Step(30);
        EXPECT_TRUE(head.onetimecalled);
        EXPECT_EQ(Received(), c.received);
    }
}

}  // namespace
}  // namespace combat_test
