/*
 * Turns a pointer press into a configured projectile. The player is looked up once at start; each
 * frame refreshes the cached health and, while that is above zero, lets a press fire. Firing
 * creates the shot, adds the components it lacks, copies the settings onto it and sets its
 * velocity last.
 */
#include "game/ai/characters/example_shoot.h"

#include "engine/assets/content.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"
#include "game/ai/combat/projectile.h"
#include "game/player/player_health.h"

namespace {

// Reuses the component already on the object, so a template may come with or without its own
// Projectile and body.
template <class T>
T& Ensure(gloam::SceneObject& o) {
    if (T* found = o.GetComponent<T>()) return *found;
    return o.AddComponent<T>();
}

}  // namespace

void ExampleShoot::Describe(gloam::Schema& s) {
    s.Field("bulletPrefab", bulletPrefab);
    s.Field("bulletSpeed", bulletSpeed);
    s.Field("damageAmount", damageAmount);
    s.Field("decalsDestructionTime", decalsDestructionTime);
    s.Field("impactFxDestructionTime", impactFxDestructionTime);
    s.State("player", player);
    s.State("playerHealth", playerHealth);
    s.Field("projecitleImpactFx", projecitleImpactFx);
    s.Field("projectileDecal", projectileDecal);
    s.Field("projectileImpactSfx", projectileImpactSfx);
    s.ReachesTag(playerTag);
}

void ExampleShoot::OnStart() { player = gloam::SceneObject::FindWithTag(playerTag); }

void ExampleShoot::OnFrame() {
    gloam::SceneObject* target = player.Get();
    if (!target) return;
    // Without a PlayerHealth the last reading stands; it starts at 0, which blocks firing.
    if (const auto* health = target->GetComponent<PlayerHealth>()) playerHealth = health->health;
    if (playerHealth > 0.0f && gloam::Input::GetPointerDown()) Fire();
}

void ExampleShoot::Fire() {
    const gloam::Transform& from = GetTransform();
    gloam::SceneObject* shot = gloam::Instantiate(bulletPrefab, from.Position(), from.Rotation());
    if (!shot) return;
    Projectile& projectile = Ensure<Projectile>(*shot);
    gloam::PhysicsBody& body = Ensure<gloam::PhysicsBody>(*shot);
    // Dereferencing player relies on OnFrame having resolved it just before the call.
    gloam::Collider* playerCollider = player->GetComponent<gloam::Collider>();
    gloam::Collider* shotCollider = shot->GetComponent<gloam::Collider>();
    if (playerCollider && shotCollider) gloam::Physics::IgnoreCollision(*shotCollider, *playerCollider);
    body.useGravity = false;
    projectile.damage = damageAmount;
    // Each optional setting is copied only when set; an empty one leaves the Projectile's own
    // value, and its lifetime, as they were.
    if (projectileDecal) {
        projectile.projectileDecal = projectileDecal;
        projectile.decalsDestructionTime = decalsDestructionTime;
    }
    if (!projecitleImpactFx.Empty()) {
        projectile.projectileImpactFx = projecitleImpactFx;
        projectile.ImpactFxDestructionTime = impactFxDestructionTime;
    }
    if (projectileImpactSfx) projectile.projectileImpactSfx = projectileImpactSfx;
    body.velocity = from.Forward() * bulletSpeed;
}
