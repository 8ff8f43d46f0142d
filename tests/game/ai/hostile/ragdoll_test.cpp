// Death as a ragdoll: the AI's object replaced by its ragdoll template, and the monster's own
// ragdoll falling under physics.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <glm/geometric.hpp>

#include "engine/assets/content.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_body.h"
#include "engine/core/type_registry.h"
#include "game/ai/combat/destroy_ragdoll.h"
#include "game/ai/hostile/advanced_ai_npc_aggressive.h"
#include "tests/game/ai/hostile/hostile_arena.h"
#include "tests/game/scripted_scene.h"

namespace game_test {
namespace {

// A ragdoll template of one part, enough to see where and how it was made.
constexpr const char* kSmallRagdoll = R"({"name": "Ragdoll", "children": [
    {"name": "Body", "components": [{"type": "SphereCollider", "fields": {"radius": 0.3}}, {"type": "PhysicsBody"}]}]})";

class RagdollDeath : public HostileArena {
protected:
    RagdollDeath() {
        // The real creature, whatever stand-in another fixture put under its name.
        gloam::TypeRegistry::Global().AddComponent<AdvancedAiNpcAggressive>("AdvancedAiNpcAggressive");
        content.Write("templates/Ragdoll.json", kSmallRagdoll);
    }
    // A monster (or the aggressive NPC) set to become the small ragdoll, playing its death clip
    // first when `withClip`, turned 40 degrees and half as large again.
    void Play(bool withClip, bool disappear, bool aggressive = false) {
        std::string monster = ArenaMonster(std::string(R"({"animations": {"deathAnim": ["die"]},
            "animationParameters": {"deathBlendingTime": 1.0},
            "generalParameters": {"ragdollPrefab": "Ragdoll", "ragdollifyOnDeath": true, "disappearDelay": 4,
                                  "ragdollPlayDieAnim": )") + (withClip ? "true" : "false") +
                                              R"(, "disappearOnDeath": )" + (disappear ? "true" : "false") + "}}");
        if (aggressive) monster.replace(monster.find("\"AdvancedAiEnemy\""), 17, "\"AdvancedAiNpcAggressive\"");
        HostileArena::Play(monster);
        gloam::ClipState die;
        die.length = 0.8f;
        Ai().Clips()->AddClip(die, "die");
        gloam::Transform& t = Object("Monster").GetTransform();
        t.SetPosition({2, 0, 3});
        t.SetRotation(gloam::AngleAxis(40.0f, {0, 1, 0}));
        t.SetLocalScale(gloam::Vec3(1.5f));
    }
};

TEST_F(RagdollDeath, TheRagdollTakesTheAisPlaceWithOrWithoutItsDeathClip) {
    const struct {
        const char* name;
        bool withClip;
        bool disappear;
        bool aggressive;
        float fade;  ///< seconds the death clip fades in over; 0 without one
    } cases[] = {
        {"direct, stays", false, false, false, 0.0f},
        {"direct, disappears", false, true, false, 0.0f},
        {"with its death clip, stays", true, false, false, 1.0f},
        {"with its death clip, disappears", true, true, false, 1.0f},
        {"the aggressive NPC, over its fixed fade", true, false, true, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.withClip, c.disappear, c.aggressive);
        Ai().GoDeath();
        Step();

        EXPECT_EQ(World().Find("Monster"), nullptr);
        gloam::SceneObject* ragdoll = World().Find("Ragdoll");
        ASSERT_NE(ragdoll, nullptr);
        const gloam::Transform& t = ragdoll->GetTransform();
        EXPECT_NEAR(glm::length(t.Position() - gloam::Vec3(2, 0, 3)), 0.0f, 1e-4f);
        EXPECT_NEAR(gloam::Angle(t.Rotation(), gloam::AngleAxis(40.0f, {0, 1, 0})), 0.0f, 0.01f);
        EXPECT_EQ(t.LocalScale(), gloam::Vec3(1.5f));

        const auto* destroy = ragdoll->GetComponent<DestroyRagdoll>();
        EXPECT_EQ(destroy != nullptr, c.disappear);
        if (destroy) {
            EXPECT_FLOAT_EQ(destroy->lifeTime, 4.0f);
        }

        const auto* clips = ragdoll->GetComponent<gloam::ClipPlayer>();
        EXPECT_EQ(clips != nullptr, c.withClip);
        if (clips) {
            const gloam::ClipState* death = clips->State("DeathAnimation");
            ASSERT_NE(death, nullptr);
            EXPECT_FLOAT_EQ(death->length, 0.8f);
            EXPECT_TRUE(death->Playing());
            EXPECT_TRUE(clips->animatePhysics);
            // One physics step of 0.02 s into the fade.
            EXPECT_NEAR(death->Weight(), 0.02f / c.fade, 0.005f);
        }
        runtime.reset();
    }
}

// A ragdoll template that does not load (missing, or not JSON) leaves a corpse in the AI's place,
// posed by its death clip, and one error naming the AI and the template.
TEST_F(RagdollDeath, ARagdollTemplateThatDoesNotLoadLeavesACorpseAndOneError) {
    content.Write("templates/Broken.json", "{\"name\": ");
    for (const char* prefab : {"NoSuchRagdoll", "Broken"}) {
        for (const bool withClip : {false, true}) {
            SCOPED_TRACE(std::string(prefab) + (withClip ? ", with its death clip" : ", direct"));
            Play(withClip, false);
            Ai().generalParameters.ragdollPrefab.name = prefab;
            const int before = log.Count(gloam::LogLevel::Error);
            Ai().GoDeath();
            Step();
            EXPECT_EQ(log.Count(gloam::LogLevel::Error) - before, 1);
            EXPECT_EQ(log.Count(gloam::LogLevel::Error, std::string("\"") + prefab + "\" of AI Monster"), 1);
            ASSERT_NE(World().Find("Monster"), nullptr) << "a corpse stays";
            gloam::SceneObject& corpse = Object("Monster");
            EXPECT_EQ(corpse.GetComponent<gloam::Collider>(), nullptr);
            EXPECT_EQ(corpse.GetComponent<AdvancedAiEnemy>(), nullptr);
            EXPECT_TRUE(Object("Monster/Model").GetComponent<gloam::ClipPlayer>()->IsPlaying("die"));
            runtime.reset();
            log.Clear();
        }
    }
}

TEST_F(RagdollDeath, ARagdollThatDisappearsGoesItsDelayAfterTheDeathClip) {
    Play(true, true);
    Ai().GoDeath();
    // The clip of 0.8 s, then 4 s.
    EXPECT_TRUE(StepUntil([&] { return World().Find("Ragdoll") == nullptr; }, 400));
    EXPECT_NEAR(World().Clock().time, 0.02 + 0.8 + 4.0, 0.1);
}

// The monster's ragdoll template from the game's content, dropped onto a walled floor.
class MonsterRagdoll : public HostileArena {
protected:
    MonsterRagdoll() {
        std::ifstream in(std::filesystem::path(GLOAM_SOURCE_CONTENT) / "templates/MonsterRagdoll.json");
        std::stringstream text;
        text << in.rdbuf();
        content.Write("templates/MonsterRagdoll.json", text.str());
    }
    static std::string Wall(const std::string& name, const std::string& at, const std::string& size) {
        return R"({"name": ")" + name + R"(", "position": )" + at + R"(, "components": [
            {"type": "BoxCollider", "fields": {"size": )" + size + "}}]}";
    }
};

TEST_F(MonsterRagdoll, DroppedFrom2MetresItFoldsOntoTheFloorAndSettlesWithin3Seconds) {
    // A room 6 m square.
    Play(Wall("North", "[0, 1.5, 3.25]", "[7, 3, 0.5]") + ", " + Wall("South", "[0, 1.5, -3.25]", "[7, 3, 0.5]") +
             ", " + Wall("East", "[3.25, 1.5, 0]", "[0.5, 3, 7]") + ", " + Wall("West", "[-3.25, 1.5, 0]", "[0.5, 3, 7]"),
         6.5f);
    gloam::SceneObject& ragdoll = runtime->GetContent().InstantiateOrThrow(
        "MonsterRagdoll", {0, 2, 0}, gloam::AngleAxis(8.0f, {1, 0, 0}) * gloam::AngleAxis(30.0f, {0, 1, 0}));
    std::vector<gloam::PhysicsBody*> parts = ragdoll.GetComponentsInChildren<gloam::PhysicsBody>();
    std::vector<gloam::Joint*> joints = ragdoll.GetComponentsInChildren<gloam::Joint>();
    ASSERT_EQ(parts.size(), 11u);  // pelvis, torso, head, two arms and two legs of two parts each
    ASSERT_EQ(joints.size(), 10u);

    float fastest = 0.0f;
    for (int frame = 0; frame < 150; ++frame) {  // 3 s
        Step();
        for (const gloam::PhysicsBody* p : parts) fastest = std::max(fastest, glm::length(p->velocity));
    }
    // A free fall of about 3 m reaches 7.7 m/s; anything much faster is the joints pushing.
    EXPECT_LT(fastest, 9.0f);
    std::vector<gloam::Vec3> settled;
    for (const gloam::PhysicsBody* p : parts) {
        SCOPED_TRACE(p->Owner().Name());
        EXPECT_LT(glm::length(p->velocity), 0.1f);
        EXPECT_LT(glm::length(p->angularVelocity), 0.3f);
        const gloam::Vec3 at = p->GetTransform().Position();
        EXPECT_GT(at.y, 0.0f);     // on the floor, not through it
        EXPECT_LT(at.y, 0.8f);     // and fallen: the pelvis started 3 m up, the head 3.95
        EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), 3.0f);  // inside the walls
        settled.push_back(at);
    }
    for (const gloam::Joint* j : joints) {
        SCOPED_TRACE(j->Owner().Name());
        EXPECT_TRUE(j->Holding());
        EXPECT_LT(glm::length(j->AnchorOnBody() - j->AnchorOnConnected()), 0.03f);
    }
    // At rest it stays at rest: no part shivers or creeps away over the next second.
    Step(50);
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_LT(glm::length(parts[i]->GetTransform().Position() - settled[i]), 0.01f) << parts[i]->Owner().Name();
    // And nothing keeps it awake: within two more seconds every part sleeps.
    Step(100);
    for (const gloam::PhysicsBody* p : parts) EXPECT_TRUE(p->IsSleeping()) << p->Owner().Name();
}

class MonsterYardRagdoll : public scripted_scene::ScriptedScene {
protected:
    MonsterYardRagdoll() : ScriptedScene("monster-yard-ragdoll") {}
    static float FlatDistance(gloam::Vec3 a, gloam::Vec3 b) { return glm::length(gloam::Vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(MonsterYardRagdoll, TheMonsterDiesIntoItsRagdollPlayingItsDeathClipWithoutAComplaint) {
    Play("MonsterYard", "");
    RunTo(0.5);
    AdvancedAiEnemy& monster = *Object("Monster").GetComponent<AdvancedAiEnemy>();
    monster.generalParameters.ragdollifyOnDeath = true;
    monster.generalParameters.ragdollPlayDieAnim = true;
    monster.generalParameters.disappearOnDeath = true;
    monster.generalParameters.disappearDelay = 1.0f;
    const gloam::Vec3 at = monster.GetTransform().Position();
    monster.GoDeath();
    RunTo(0.6);
    EXPECT_EQ(World().Find("Monster"), nullptr);
    gloam::SceneObject& ragdoll = Object("Monster Ragdoll");
    EXPECT_TRUE(ragdoll.GetComponent<gloam::ClipPlayer>()->IsPlaying("DeathAnimation"));
    // The death clip (1.5 s) plays out, the body comes to rest where the monster stood, and a
    // second later it is gone.
    RunTo(2.5);
    const gloam::Vec3 pelvis = Object("Monster Ragdoll/Pelvis").GetTransform().Position();
    EXPECT_LT(FlatDistance(pelvis, at), 1.5f);
    EXPECT_LT(pelvis.y, at.y + 0.6f);
    RunTo(3.5);
    EXPECT_EQ(World().Find("Monster Ragdoll"), nullptr);
    EXPECT_EQ(Complaints(), "");
}

// Without disappearOnDeath the monster's ragdoll lies where it fell for good.
TEST_F(MonsterYardRagdoll, TheRagdollOfAMonsterThatDoesNotDisappearStays) {
    Play("MonsterYard", "");
    RunTo(0.5);
    AdvancedAiEnemy& monster = *Object("Monster").GetComponent<AdvancedAiEnemy>();
    monster.generalParameters.ragdollifyOnDeath = true;
    monster.generalParameters.disappearOnDeath = false;
    monster.GoDeath();
    RunTo(30.0);
    EXPECT_NE(World().Find("Monster Ragdoll"), nullptr);
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace game_test
