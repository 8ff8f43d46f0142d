#include "game/ai/characters/fps_interaction.h"

#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"

void FPSInteraction::Describe(gloam::Schema& s) { s.Field("pushPower", pushPower); }

void FPSInteraction::OnControllerHit(const gloam::ControllerHit& hit) {
    gloam::PhysicsBody* body = hit.collider ? hit.collider->AttachedBody() : nullptr;
    if (!body || body->isKinematic) return;
    if (hit.moveDirection.y < kSteepestDown) return;
    body->velocity = {hit.moveDirection.x * pushPower, 0.0f, hit.moveDirection.z * pushPower};
}
