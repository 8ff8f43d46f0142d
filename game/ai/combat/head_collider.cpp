/*
 * Turns a hit message or a projectile contact into one "GoDeath" sent upwards. GotHit, Damage and
 * OnCollision share the onetimecalled flag, so whichever runs first silences the others.
 */
#include "game/ai/combat/head_collider.h"

#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "game/ai/combat/projectile.h"

namespace {
const gloam::MessageName kGoDeath("GoDeath");
}

void HeadCollider::Describe(gloam::Schema& s) {
    s.Field("onetimecalled", onetimecalled);
    s.Message("GotHit", &HeadCollider::GotHit);
    s.Message("Damage", &HeadCollider::Damage);
    s.ReachesMessage("GoDeath");
}

void HeadCollider::GotHit(float) {
    if (onetimecalled) return;
    // Set before the message goes out, so a hit arriving during its handling cannot send another.
    onetimecalled = true;
    KillOwner();
}

void HeadCollider::Damage(float amount) { GotHit(amount); }

void HeadCollider::OnCollision(const gloam::Collision& collision) {
    if (onetimecalled) return;
    onetimecalled = true;
    const gloam::SceneObject& other = collision.Object();
    // Either sign is enough: a tagged object needs no Projectile component.
    if (other.CompareTag(kProjectileTag) || other.GetComponent<Projectile>()) KillOwner();
}

// Upwards from this object, so the AI it belongs to dies; an error is logged when nothing answers.
void HeadCollider::KillOwner() { gloam::SendMessageUpwards(Owner(), kGoDeath, gloam::Require::Receiver); }
