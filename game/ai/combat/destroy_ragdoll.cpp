#include "game/ai/combat/destroy_ragdoll.h"

#include "engine/animation/clip_player.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

void DestroyRagdoll::Describe(gloam::Schema& s) { s.Field("lifeTime", lifeTime); }

void DestroyRagdoll::OnStart() {
    if (!Owner().GetComponent<gloam::ClipPlayer>()) gloam::Destroy(Owner(), lifeTime);
}

void DestroyRagdoll::OnFrame() {
    // Asked again every frame once the clip is over; the first request's time stands.
    const auto* clips = Owner().GetComponent<gloam::ClipPlayer>();
    if (clips && !clips->IsPlaying()) gloam::Destroy(Owner(), lifeTime);
}
