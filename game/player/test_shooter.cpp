/*
 * Turns a key press into one ray and a damage message, and keeps a count and the last struck name
 * as a record of it.
 */
#include "game/player/test_shooter.h"

#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"

namespace {
const gloam::MessageName kGotHit("GotHit");
}

void TestShooter::Describe(gloam::Schema& s) {
    s.Field("key", key);
    s.Field("damage", damage);
    s.Field("range", range);
    s.Field("eye", eye);
    s.Field("shots", shots);
    s.Field("lastHit", lastHit);
    s.ReachesMessage("GotHit", gloam::ArgKind::Float);
    s.ReachesTag(kCameraTag);
}

void TestShooter::OnFrame() {
    // A press during a pause is dropped, not kept for the resume.
    if (!gloam::Input::GetKeyDown(key) || gloam::Time::TimeScale() == 0.0f) return;
    // An assigned eye wins over the camera; with neither, the press is not counted as a shot.
    if (eye) {
        Fire(*eye);
    } else if (gloam::SceneObject* camera = GetWorld().FindWithTag(kCameraTag)) {
        Fire(camera->GetTransform());
    }
}

void TestShooter::Fire(const gloam::Transform& from) {
    // Both are updated before the ray is cast, so a miss still counts and leaves `lastHit` empty.
    ++shots;
    lastHit.clear();
    // The camera sits inside the player's capsule, which a ray leaving it does not strike.
    gloam::RaycastHit hit;
    if (!gloam::Physics::Raycast(from.Position(), from.Forward(), &hit, range, gloam::kDefaultRaycastLayers,
                                 gloam::QueryTriggers::Ignore))
        return;
    gloam::SceneObject& struck = hit.collider->Owner();
    lastHit = struck.Name();
    gloam::SendMessage(struck, kGotHit, damage);
}
