#include "game/ai/combat/projectile.h"

#include <algorithm>

#include "engine/assets/content.h"
#include "engine/audio/audio_source.h"
#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/ai/combat/ai_controllers.h"
#include "game/ai/combat/decals_auto_destruct.h"

namespace {

const gloam::MessageName kGotHit("GotHit");

// How long the particles of `effect` and its children can still be seen once looping is off: what is
// left of each cycle being emitted, then the last particle's lifetime.
float ParticlesLeft(const gloam::SceneObject& effect) {
    float left = 0.0f;
    for (const gloam::ParticleSystem* ps : effect.GetComponentsInChildren<gloam::ParticleSystem>()) {
        const float emitting = ps->IsEmitting() ? std::max(0.0f, ps->duration - ps->Time()) : 0.0f;
        left = std::max(left, emitting + ps->startLifetime);
    }
    return left;
}

}  // namespace

void Projectile::Describe(gloam::Schema& s) {
    s.Field("ImpactFxDestructionTime", ImpactFxDestructionTime);
    s.Field("damage", damage);
    s.Field("damageMethodName", damageMethodName);
    s.Field("decalSwitch", decalSwitch);
    s.Field("decalsDestructionTime", decalsDestructionTime);
    s.Field("destroySwitch", destroySwitch);
    s.Field("destructionTime", destructionTime);
    s.Field("impact", impact);
    s.Field("impactFxSwitch", impactFxSwitch);
    s.Field("playSwitch", playSwitch);
    s.Field("playerTarget", playerTarget);
    s.Field("projectileDecal", projectileDecal);
    s.Field("projectileImpactFx", projectileImpactFx);
    s.Field("projectileImpactSfx", projectileImpactSfx);
    s.ReachesMessage({"damageMethodName", damageMethodName}, gloam::ArgKind::Float);
    s.ReachesMessage("GotHit", gloam::ArgKind::Float);
}

void Projectile::OnStart() {
    if (projectileImpactSfx) {
        auto& source = Owner().AddComponent<gloam::AudioSource>();
        source.playOnAwake = false;
        source.loop = false;
    }
    gloam::Destroy(Owner(), destructionTime);
}

void Projectile::OnCollision(const gloam::Collision& collision) {
    gloam::SceneObject& other = collision.Object();
    if (&other == playerTarget.Get()) {
        gloam::SendMessage(other, damageMethodName, damage);
        gloam::Destroy(Owner());
        return;
    }
    if (other.Name() == kHeadColliderName || CarriesAiController(other)) {
        gloam::SendMessage(other, kGotHit, damage);
        gloam::Destroy(Owner());
        return;
    }
    if (collision.collider->isTrigger || other.GetComponent<Projectile>()) return;
    HitScenery(collision);
}

void Projectile::HitScenery(const gloam::Collision& collision) {
    PlayImpactSound();
    if (projectileDecal && !decalSwitch)
        MakeDecal(collision.contacts.empty() ? gloam::kUp : collision.contacts.front().normal);
    SpawnImpactEffect();
}

void Projectile::PlayImpactSound() {
    auto* source = Owner().GetComponent<gloam::AudioSource>();
    if (!projectileImpactSfx || playSwitch || !source || !source->Enabled()) return;
    source->clip = projectileImpactSfx;
    source->volume = kImpactVolume;
    source->Play();
    playSwitch = true;
}

void Projectile::MakeDecal(gloam::Vec3 normal) {
    // The decal is a copy of a plane primitive made for the purpose, laid where the shot is (the
    // point of its own bounds nearest its position is that position) and turned to face out of the
    // surface it struck: a 10 m plane scaled to a 0.1 m square.
    gloam::SceneObject& plane = gloam::CreatePrimitive(gloam::Primitive::Plane);
    gloam::SceneObject& decal =
        gloam::Instantiate(plane, GetTransform().Position(), gloam::FromToRotation(gloam::kUp, normal));
    decal.SetName(kFreshDecalName);
    decal.GetTransform().SetLocalScale({0.01f, 1.0f, 0.01f});
    for (gloam::Collider* c : decal.GetComponents<gloam::Collider>()) c->SetEnabled(false);
    if (auto* renderer = decal.GetComponent<gloam::MeshRenderer>()) {
        renderer->material.shader = kDecalShader;
        renderer->material.mainTexture = projectileDecal;
        renderer->material.color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    decal.AddComponent<DecalsAutoDestruct>().destructionTime = decalsDestructionTime;
    // The primitive made here, not whatever else the level calls "Plane".
    gloam::Destroy(plane);
    freshDecal_ = decal;
    decalSwitch = true;
}

void Projectile::SpawnImpactEffect() {
    if (projectileImpactFx.Empty() || impactFxSwitch) {
        destroySwitch = true;
        return;
    }
    impactFxSwitch = true;
    gloam::SceneObject* effect = gloam::Instantiate(projectileImpactFx, GetTransform().Position(), gloam::kIdentity);
    // A template that failed to load (already logged) leaves nothing to wait for.
    if (effect) impact = *effect;
    else destroySwitch = true;
}

gloam::SceneObject& Projectile::Decals() {
    gloam::SceneObject* decals = decals_.Get();
    if (!decals || !decals->ActiveInHierarchy() || decals->Name() != kDecalsName) {
        decals = GetWorld().Find(kDecalsName);
        if (!decals) decals = &GetWorld().CreateObject(kDecalsName);
        decals_ = *decals;
    }
    return *decals;
}

void Projectile::OnFrame() {
    gloam::SceneObject& decals = Decals();
    if (gloam::SceneObject* decal = freshDecal_.Get()) {
        decal->SetName(kDecalName);
        decal->GetTransform().SetParent(&decals.GetTransform());
        freshDecal_ = {};
    }
    if (!projectileImpactFx.Empty() && impact) WatchImpactEffect();
    if (destroySwitch) HideOrGo();
}

void Projectile::WatchImpactEffect() {
    gloam::SceneObject& effect = *impact.Get();
    if (auto* ps = effect.GetComponent<gloam::ParticleSystem>()) {
        for (gloam::ParticleSystem* each : effect.GetComponentsInChildren<gloam::ParticleSystem>()) each->looping = false;
        if (!ps->IsAlive(true)) gloam::Destroy(effect);
    } else {
        gloam::Destroy(effect, ImpactFxDestructionTime);
    }
    destroySwitch = true;
}

void Projectile::HideOrGo() {
    auto* source = Owner().GetComponent<gloam::AudioSource>();
    if (projectileImpactSfx && source && source->IsPlaying()) {
        if (auto* c = Owner().GetComponent<gloam::Collider>()) c->SetEnabled(false);
        if (auto* r = Owner().GetComponent<gloam::MeshRenderer>()) r->SetEnabled(false);
        return;
    }
    // Only this shot watched its effect's particles; once it goes, the effect is removed when the
    // last of them can have died, instead of staying in the level for good.
    if (gloam::SceneObject* effect = impact.Get(); effect && effect->GetComponent<gloam::ParticleSystem>())
        gloam::Destroy(*effect, ParticlesLeft(*effect));
    gloam::Destroy(Owner());
}
