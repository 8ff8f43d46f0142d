#pragma once

#include "engine/core/component.h"

namespace gloam {
class AudioClip;
class Texture;
}

// A test gun: while the player lives, each press of the primary pointer button fires bulletPrefab
// from this object along its forward axis as a gravity-free Projectile that passes through the player.
class ExampleShoot : public gloam::Component {
public:
    gloam::TemplateRef bulletPrefab;       ///< empty: nothing is fired
    float bulletSpeed = 15.0f;             ///< metres per second
    float damageAmount = 10.0f;            ///< health points per hit
    float decalsDestructionTime = 10.0f;   ///< seconds a decal lasts
    float impactFxDestructionTime = 3.0f;  ///< seconds an impact effect lasts
    gloam::TemplateRef projecitleImpactFx;          ///< empty: no impact effect
    gloam::Ref<gloam::Texture> projectileDecal;     ///< empty: no decal
    gloam::Ref<gloam::AudioClip> projectileImpactSfx;  ///< empty: no impact sound

    static constexpr const char* playerTag = "Player";

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Fire();

    gloam::Ref<gloam::SceneObject> player;
    float playerHealth = 0.0f;  ///< the player's health as last read
};
