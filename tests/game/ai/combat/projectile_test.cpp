// Shots in flight: what each kind of thing they strike receives, what scenery is left with (one
// sound, one decal, one effect) and when the shot and what it left go away. Shots fly at 20 m/s with
// a 5 cm collider, so every frame of one physics step carries one 0.4 m across things thinner than it.

#include <glm/geometric.hpp>

#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/ai/combat/decals_auto_destruct.h"
#include "game/ai/combat/head_collider.h"
#include "game/ai/combat/projectile.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/player/player_health.h"
#include "tests/game/ai/combat/combat_test_support.h"

namespace combat_test {
namespace {

using gloam::Vec3;

// Answers a damage message a shooter named instead of the default.
class StingReceiver : public gloam::Component {
public:
    void Describe(gloam::Schema& s) override { s.Message("Sting", &StingReceiver::Sting); }
    void Sting(float amount) { Received().push_back(Owner().Name() + ".Sting(" + std::to_string(int(amount)) + ")"); }
};

class ProjectileTest : public CombatTest {
protected:
    ProjectileTest() {
        // An effect without particles and one whose particles outlive the shot.
        content.Write("templates/Spark.json", R"({"name": "Spark"})");
        content.Write("templates/Sparks.json", R"({"name": "Sparks", "components": [
            {"type": "ParticleSystem", "fields": {"looping": true, "duration": 0.2, "emissionRate": 50,
                                                  "startLifetime": 0.3}}]})");
        StartWithAssets();
    }

    // A fresh run (a table's next case) with the sound and the picture in its world.
    void StartWithAssets() {
        runtime.reset();
        StartArena();
        auto clip = std::make_unique<gloam::AudioClip>();
        clip->MakeSilent(0.5f, 1000);
        impactSound = &static_cast<gloam::AudioClip&>(
            World().AddAsset("Ricochet", std::move(clip), gloam::TypeInfoOf<gloam::AudioClip>()));
        hole = &static_cast<gloam::Texture&>(
            World().AddAsset("BulletHole", std::make_unique<gloam::Texture>(), gloam::TypeInfoOf<gloam::Texture>()));
    }

    // A shot from the origin at 1 m height flying along +Z, filled as a shooter fills it.
    Projectile& Fire(const char* name = "Shot", Vec3 from = {0, 1, 0}, Vec3 velocity = {0, 0, 20}) {
        gloam::SceneObject& o = Make(name, from);
        o.SetTag("Projectile");
        o.AddComponent<gloam::SphereCollider>().radius = 0.05f;
        o.AddComponent<gloam::MeshRenderer>().mesh = gloam::Primitive::Sphere;
        auto& body = o.AddComponent<gloam::PhysicsBody>();
        body.useGravity = false;
        body.velocity = velocity;
        auto& shot = o.AddComponent<Projectile>();
        shot.damage = 12.0f;
        shot.damageMethodName = "SubtractHealth";
        return shot;
    }
    gloam::SceneObject& Player(Vec3 at = {0, 0, 5}) {
        gloam::SceneObject& player = Make("Player", at);
        player.SetTag("Player");
        auto& capsule = player.AddComponent<gloam::CharacterController>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        capsule.center = {0, 0.9f, 0};
        return player;
    }
    gloam::BoxCollider& Box(const char* name, Vec3 at, Vec3 size, gloam::SceneObject* parent = nullptr) {
        auto& box = Make(name, at, parent).AddComponent<gloam::BoxCollider>();
        box.size = size;
        return box;
    }
    int DecalCount() {
        gloam::SceneObject* decals = World().Find(Projectile::kDecalsName);
        return decals ? static_cast<int>(decals->GetTransform().ChildCount()) : 0;
    }

    gloam::AudioClip* impactSound = nullptr;
    gloam::Texture* hole = nullptr;
};

TEST_F(ProjectileTest, AShotEndsOnTheFirstReceiverItStrikesWithOneMessage) {
    const struct {
        const char* name;
        bool health;  ///< the player carries PlayerHealth
        bool sting;   ///< and a receiver of "Sting"
        const char* method;
        std::vector<std::string> received;
        float healthAfter;
    } cases[] = {
        {"its target, by the default message", true, false, "SubtractHealth", {}, 88.0f},
        {"its target, by a message its shooter named", true, true, "Sting", {"Player.Sting(12)"}, 100.0f},
        {"its target without a receiver: nothing, and no error", false, false, "SubtractHealth", {}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Received().clear();
        StartWithAssets();
        gloam::SceneObject& target = Player();
        if (c.health) target.AddComponent<PlayerHealth>();
        if (c.sting) target.AddComponent<StingReceiver>();
        Projectile& shot = Fire();
        shot.playerTarget = target;
        shot.damageMethodName = c.method;
        shot.projectileDecal = *hole;
        EXPECT_GT(FramesUntilGone("Shot", 30), 0);
        EXPECT_EQ(Received(), c.received);
        if (c.health) {
            EXPECT_FLOAT_EQ(target.GetComponent<PlayerHealth>()->health, c.healthAfter);
        }
        EXPECT_EQ(DecalCount(), 0);
        EXPECT_EQ(log.Count(gloam::LogLevel::Error), 0);
    }
}

TEST_F(ProjectileTest, AnAiByItsRegisteredNameOrAHeadGetsGotHitAndAHeadKillsItsOwner) {
    const struct {
        const char* controller;  ///< the registered type on "Npc"
        bool head;               ///< the shot strikes the head collider of "Npc" instead of its body
        std::vector<std::string> received;
    } cases[] = {
        {"AdvancedAiCompanion", false, {"Npc.GotHit(12)"}},
        {"AdvancedAiDefender", false, {"Npc.GotHit(12)"}},
        {"AdvancedAiNpcPassive", false, {"Npc.GotHit(12)"}},
        {"AdvancedAiNpcAggressive", false, {}},  // the hostile AI's code: its health shows the hit
        {"AdvancedAiEnemy", false, {}},
        // The head passes no damage on: its owner dies whatever the shot carried.
        {"AdvancedAiNpcPassive", true, {"Npc.GoDeath()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.controller) + (c.head ? " head" : ""));
        Received().clear();
        StartWithAssets();
        gloam::SceneObject& npc = Make("Npc", {0, 0, 5});
        Add(npc, c.controller);
        if (c.head) Box(Projectile::kHeadColliderName, {0, 1, 5}, {0.3f, 0.3f, 0.3f}, &npc).Owner().AddComponent<HeadCollider>();
        else npc.AddComponent<gloam::CapsuleCollider>().center = {0, 1, 0};
        Projectile& shot = Fire();
        shot.playerTarget = Player({5, 0, 0});  // out of the way: hitting an AI is no hit on the player
        shot.damage = c.head ? 0.0f : 12.0f;
        shot.projectileDecal = *hole;
        EXPECT_GT(FramesUntilGone("Shot", 30), 0);
        EXPECT_EQ(Received(), c.received);
        if (auto* enemy = npc.GetComponent<AdvancedAiEnemy>()) {
            EXPECT_FLOAT_EQ(enemy->generalParameters.healthPoints, 88.0f);
        }
        EXPECT_EQ(DecalCount(), 0);
    }
}

TEST_F(ProjectileTest, SceneryGetsOneQuietSoundOneDecalAndOneEffectAndTheShotLingersHiddenWhileItSounds) {
    gloam::BoxCollider& wall = Box("Wall", {0, 1, 5}, {4, 3, 0.02f});  // thinner than a step's flight
    gloam::SceneObject& floor = Make("Plane", {0, -1, 0});  // the level's, named as primitives are
    Projectile& shot = Fire();
    shot.projectileImpactSfx = *impactSound;
    shot.projectileDecal = *hole;
    shot.decalsDestructionTime = 1.0f;
    shot.projectileImpactFx = {"Spark"};
    shot.ImpactFxDestructionTime = 0.3f;
    int frames = 0;
    while (!shot.impactFxSwitch && ++frames < 30) Step();
    ASSERT_TRUE(shot.impactFxSwitch);
    // The frame of the impact: the shot is still there, on the near side of the wall, hidden and
    // without its collider while its sound plays at 0.01.
    gloam::SceneObject& shotObject = shot.Owner();
    EXPECT_LT(shotObject.GetTransform().Position().z, wall.GetTransform().Position().z);
    auto* source = shotObject.GetComponent<gloam::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.Get(), impactSound);
    EXPECT_FLOAT_EQ(source->volume, Projectile::kImpactVolume);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(shotObject.GetComponent<gloam::SphereCollider>()->Enabled());
    EXPECT_FALSE(shotObject.GetComponent<gloam::MeshRenderer>()->Enabled());

    ASSERT_EQ(DecalCount(), 1);
    gloam::SceneObject& decal = World().Find(Projectile::kDecalsName)->GetTransform().Child(0)->Owner();
    EXPECT_EQ(decal.Name(), Projectile::kDecalName);
    // The primitive the decal was copied from is gone, and the level's "Plane" is not.
    std::vector<gloam::SceneObject*> planes;
    for (gloam::SceneObject* root : World().Roots())
        if (root->Name() == "Plane") planes.push_back(root);
    EXPECT_EQ(planes, std::vector<gloam::SceneObject*>{&floor});
    EXPECT_FALSE(Exists(Projectile::kFreshDecalName));
    const Vec3 facing = decal.GetTransform().Rotation() * gloam::kUp;
    EXPECT_LT(facing.z, -0.99f);  // out of the wall, toward where the shot came from
    EXPECT_EQ(decal.GetTransform().LocalScale(), Vec3(0.01f, 1.0f, 0.01f));
    const gloam::Material& material = decal.GetComponent<gloam::MeshRenderer>()->material;
    EXPECT_EQ(material.shader, "Transparent/Diffuse");
    EXPECT_EQ(material.mainTexture.Get(), hole);
    EXPECT_EQ(material.color, (gloam::Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(decal.GetComponent<DecalsAutoDestruct>()->destructionTime, 1.0f);
    EXPECT_TRUE(Exists("Spark"));
    EXPECT_TRUE(shot.destroySwitch);

    // The effect goes after 0.3 s, the shot with its 0.5 s sound, the decal after 1 s.
    EXPECT_EQ(FramesUntilGone("Spark", 100), 15);
    EXPECT_EQ(FramesUntilGone("Shot", 100), 10);
    EXPECT_EQ(FramesUntilGone(Projectile::kDecalName, 100), 25);
    EXPECT_EQ(DecalCount(), 0);
}

TEST_F(ProjectileTest, WithNothingToLeaveAShotGoesInTheFrameItStrikesScenery) {
    Box("Wall", {0, 1, 5}, {4, 3, 0.02f});
    Fire();
    Step(20);
    EXPECT_FALSE(Exists("Shot"));
    EXPECT_FALSE(Exists(Projectile::kDecalName));
    EXPECT_TRUE(Exists(Projectile::kDecalsName));  // every shot's first frame makes it
}

TEST_F(ProjectileTest, AnImpactEffectWithParticlesStopsLoopingAndIsRemovedOnceTheyHaveDied) {
    Box("Wall", {0, 1, 5}, {4, 3, 0.02f});
    Projectile& shot = Fire();
    shot.projectileImpactFx = {"Sparks"};
    int frames = 0;
    while (!Exists("Sparks") && ++frames < 30) Step();
    ASSERT_TRUE(Exists("Sparks"));
    Step();
    auto* sparks = World().Find("Sparks")->GetComponent<gloam::ParticleSystem>();
    EXPECT_FALSE(sparks->looping);
    EXPECT_FALSE(Exists("Shot"));  // gone once its effect was there
    // The shot no longer watches the effect: at most its 0.2 s cycle and 0.3 s lifetime remain.
    const int gone = FramesUntilGone("Sparks", 100);
    EXPECT_GT(gone, 0);
    EXPECT_LE(gone, 25);
}

TEST_F(ProjectileTest, TriggersAndOtherShotsDoNotStopAShot) {
    Box("Volume", {0, 1, 3}, {4, 3, 1}).isTrigger = true;
    Projectile& other = Fire("Other", {0, 1, 8}, {0, 0, 0});
    Projectile& shot = Fire();
    shot.projectileDecal = other.projectileDecal = *hole;
    Step(12);  // through the volume, 4.8 m out
    EXPECT_TRUE(Exists("Shot"));
    EXPECT_GT(shot.GetTransform().Position().z, 4.0f);
    EXPECT_GT(shot.Owner().GetComponent<gloam::PhysicsBody>()->velocity.z, 19.0f);
    Step(20);  // into the other shot
    EXPECT_GT(other.GetTransform().Position().z, 8.1f);  // it was struck
    EXPECT_TRUE(Exists("Shot"));
    EXPECT_TRUE(Exists("Other"));
    EXPECT_FALSE(shot.destroySwitch || other.destroySwitch);
    EXPECT_EQ(DecalCount(), 0);
}

TEST_F(ProjectileTest, AShotThatStrikesNothingGoesAfterItsLifetime) {
    Projectile& shot = Fire("Shot", {0, 1, 0}, {0, 0, 1});
    shot.destructionTime = 0.5f;
    EXPECT_EQ(FramesUntilGone("Shot", 100), 26);  // from its first frame, 0.02 s in
}

}  // namespace
}  // namespace combat_test
