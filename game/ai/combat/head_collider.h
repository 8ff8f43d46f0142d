#pragma once

#include "engine/core/component.h"

// A head hit zone: on a child object named "HeadCollider" inside an AI's tree, with a collider of its
// own. A hit message, or a projectile as the first thing to touch it, sends "GoDeath" up to the
// owning AI. It acts once: the first contact of any kind spends it, so a head first bumped by the
// player no longer reacts to shots or hits.
class HeadCollider : public gloam::Component {
public:
    static constexpr const char* kProjectileTag = "Projectile";

    bool onetimecalled = false;  ///< spent

    void Describe(gloam::Schema& s) override;
    void OnCollision(const gloam::Collision& collision) override;

    // The amount is ignored: a head hit kills whatever it carries.
    void GotHit(float amount);
    void Damage(float amount);

private:
    void KillOwner();
};
