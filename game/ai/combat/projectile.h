#pragma once

#include <string>

#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace gloam {
class AudioSource;
class Collider;
class ParticleSystem;
}  // namespace gloam

// A fired shot, on an object with a collider and a physics body. The shooter fills the fields right
// after spawning it. On its target it delivers `damageMethodName` with `damage`; on an AI or any head
// hit zone, "GotHit"; on scenery it leaves at most one impact sound, one decal (under the object
// "Decals") and one impact effect, and goes away, lingering hidden while its sound plays. Triggers
// and other shots do not stop it. It lives at most `destructionTime` seconds.
class Projectile : public gloam::Component {
public:
    static constexpr const char* kDecalsName = "Decals";
    static constexpr const char* kFreshDecalName = "Plane(Clone)";
    static constexpr const char* kDecalName = "decal";
    static constexpr const char* kHeadColliderName = "HeadCollider";
    static constexpr const char* kDecalShader = "Transparent/Diffuse";
    static constexpr float kImpactVolume = 0.01f;  ///< whatever the shooter's own volumes are

    float ImpactFxDestructionTime = 2.0f;  ///< seconds an impact effect without particle system lasts
    float damage = 0.0f;                   ///< health points
    std::string damageMethodName;          ///< the message sent to playerTarget; empty sends nothing
    bool decalSwitch = false;              ///< a decal has been made
    float decalsDestructionTime = 10.0f;   ///< seconds a decal lasts
    bool destroySwitch = false;            ///< done: goes away once its impact sound has ended
    float destructionTime = 2.5f;          ///< seconds the projectile lasts at most
    gloam::Ref<gloam::SceneObject> impact;  ///< the impact effect spawned
    bool impactFxSwitch = false;           ///< the impact effect has been spawned
    bool playSwitch = false;               ///< the impact sound has been played
    gloam::Ref<gloam::SceneObject> playerTarget;  ///< set by the shooter; may be empty (shots that hurt only AIs)
    gloam::Ref<gloam::Texture> projectileDecal;   ///< empty: no decal
    gloam::TemplateRef projectileImpactFx;        ///< empty: no impact effect
    gloam::Ref<gloam::AudioClip> projectileImpactSfx;  ///< empty: no impact sound

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;
    void OnCollision(const gloam::Collision& collision) override;

private:
    void HitScenery(const gloam::Collision& collision);
    void PlayImpactSound();
    void MakeDecal(gloam::Vec3 normal);
    void SpawnImpactEffect();
    // The "Decals" object, found once and made when missing.
    gloam::SceneObject& Decals();
    void WatchImpactEffect();
    void HideOrGo();

    gloam::Ref<gloam::SceneObject> decals_;
    gloam::Ref<gloam::SceneObject> freshDecal_;  ///< made this frame, not yet under "Decals"
};
