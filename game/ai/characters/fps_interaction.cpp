#include "game/ai/characters/fps_interaction.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"

void FPSInteraction::Describe(gloam::Schema& s) { s.Field("pushPower", pushPower); }

// A walk on the ground carries the controller's stick-to-ground speed (10 m/s beside 2.5 m/s of
// walking), so the whole move points steeply down in every grounded frame. Against a body's flank
// that downward part is no fall onto it: the walk alone is judged, and pushes. On its top (standing
// or landing on it) the whole move counts, and a steep one leaves the body alone.
void FPSInteraction::OnControllerHit(const gloam::ControllerHit& hit) {
    gloam::PhysicsBody* body = hit.collider ? hit.collider->AttachedBody() : nullptr;
    if (!body || body->isKinematic) return;
    gloam::Vec3 direction = hit.moveDirection;
    const gloam::Vec3 walk{direction.x, 0.0f, direction.z};
    if (std::abs(hit.normal.y) < kSideFace && glm::length(walk) > 1e-4f) direction = glm::normalize(walk);
    if (direction.y < kSteepestDown) return;
    body->velocity = {direction.x * pushPower, 0.0f, direction.z * pushPower};
}
