// The damage protocol as the receivers answer it: each message reaches exactly the components it
// names and no others, and a head hit zone sends "GoDeath" up to its owner once, requiring a receiver.

#include <map>

#include "engine/core/messages.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"
#include "game/ai/combat/head_collider.h"
#include "game/ai/combat/projectile.h"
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
        {"GotHit", 5.0f, {"Aggressive", "Companion", "Defender", "HeadCollider", "Passive"}},
        {"Damage", 5.0f, {"Aggressive", "Companion", "Defender", "HeadCollider", "Passive"}},
        {"GetEnemyPosition", Vec3(1, 2, 3), {"Defender"}},
        {"GoDeath", gloam::MessagePayload{}, {"Aggressive", "Companion", "Defender", "Passive"}},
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
        Add(npc, "AdvancedAiNpcAggressive");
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
