// The retreat of a badly hurt AI and its recovery at the retreat point. While retreating the
// trigger sphere's collider is off, so the AI neither sees nor hears the player; on arrival it heals,
// may idle wounded for good, alerts its neighbours and perceives again.
#include <array>

#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/colliders.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

// Retreat points must be reachable over the walkable area alone, never across a jump link.
constexpr int kWalkableAreaMask = 1 << gloam::kWalkableArea;
// Draws of a retreat point before the search settles for what it found.
constexpr int kRetreatDraws = 30;

}  // namespace

void AdvancedAiEnemy::RetreatStart() {
    const general& g = generalParameters;
    if (!g.canRetreat || g.healthPoints > g.retreatHealthValue) return;
    if (isDead || isHit || isretreat || onetimeretreat) return;
    onetimeretreat = true;
    SetPerceiving(false);
    isretreat = true;
    NoteCause("hurt");
    GoRetreat();
}

void AdvancedAiEnemy::SetPerceiving(bool on) {
    gloam::SceneObject* sphere = triggerChil.Get();
    if (gloam::Collider* collider = sphere ? sphere->GetComponent<gloam::Collider>() : nullptr) collider->SetEnabled(on);
}

// To the fixed retreat point when there is one (the aggressive NPC never reads it), else to a
// random point around the AI.
void AdvancedAiEnemy::GoRetreat() {
    isIdle = false;
    gloam::NavAgent* agent = Agent();
    const gloam::Transform* fixed = IsAggressiveNpc() ? nullptr : generalParameters.retreatDestination.Get();
    const gloam::Vec3 point = fixed ? fixed->Position() : PickRetreatPoint();
    if (agent) {
        agent->SetDestination(point);
        agent->Resume();
    }
    canMesure = true;
    RetreatAnim();
}

// Draws r in [0, 7]: 0 to 6 pick an offset behind, left, right or on a diagonal (local x to the
// right, z ahead, at distances drawn in [retreatMinDistance, retreatMaxDistance]); 7 tries the last
// wander or retreat point again. The first point that a complete walkable path reaches is taken.
// The search is bounded: after kRetreatDraws draws it takes the farthest point that a partial path
// got to, and with none the AI retreats to where it stands.
gloam::Vec3 AdvancedAiEnemy::PickRetreatPoint() {
    const gloam::Transform& t = GetTransform();
    const gloam::Vec3 here = t.Position();
    const float lo = navigationRanges.retreatMinDistance;
    const float hi = navigationRanges.retreatMaxDistance;
    gloam::Vec3 best = here;
    float bestDistance = -1.0f;
    for (int draw = 0; draw < kRetreatDraws; ++draw) {
        const int r = gloam::Random::Index(8);
        if (r < 3) {
            const float d = gloam::Random::Range(lo, hi);
            const std::array<gloam::Vec3, 3> single{gloam::Vec3(0, 0, -d), gloam::Vec3(-d, 0, 0), gloam::Vec3(d, 0, 0)};
            rPosition = t.TransformPoint(single[static_cast<std::size_t>(r)]);
        } else if (r < 7) {
            const float d1 = gloam::Random::Range(lo, hi);
            const float d2 = gloam::Random::Range(lo, hi);
            const float x = r == 3 || r == 4 ? d1 : -d1;
            const float z = r == 3 || r == 5 ? d2 : -d2;
            rPosition = t.TransformPoint(gloam::Vec3(x, 0, z));
        }
        path = gloam::NavPath{};
        if (!gloam::NavMesh::CalculatePath(here, rPosition, kWalkableAreaMask, path)) continue;
        if (path.status == gloam::NavPathStatus::Complete) return rPosition;
        if (path.corners.empty()) continue;
        const float reached = glm::distance(here, path.corners.back());
        if (reached > bestDistance) {
            bestDistance = reached;
            best = path.corners.back();
        }
    }
    rPosition = best;
    return best;
}

void AdvancedAiEnemy::RetreatAnim() {
    const animgroup& a = animations;
    if (a.retreatAnim.empty()) {
        GoChase();  // its sound part does nothing while retreating
    } else if (!OnLink() && !CurrentClipPlaying(a.gotHitAnim, chosenHit)) {
        AiClips::CrossFadeTo(Clips(), a.retreatAnim, animationParameters.retreatBlendingTime);
    }
    gloam::AudioSource* audio = Audio();
    if (!audio) return;
    const soundgroup& s = sounds;
    if (AiClips::IsSourceClip(*audio, s.wanderingSfx)) audio->loop = false;
    const bool retreatSound = static_cast<bool>(s.retreatSfx);
    const gloam::Ref<gloam::AudioClip>& chosen = retreatSound ? s.retreatSfx : s.chasingSfx;
    if (!chosen) {
        if (!s.detectionSfx) audio->loop = false;
        return;
    }
    const float volume = retreatSound ? soundsVolume.retreatVolume : soundsVolume.chaseVolume;
    if (!audio->IsPlaying() && !isHit && !AiClips::IsSounding(*audio, s.jumpSfx)) AiClips::PlayLooped(*audio, chosen, volume);
}

void AdvancedAiEnemy::RetreatArrival() {
    const gloam::NavAgent* agent = Agent();
    if (!canMesure || !agent || agent->PathPending()) return;
    if (agent->RemainingDistance() > navigationRanges.arrivalDistance) return;
    canMesure = false;
    if (!isretreat) return;
    animgroup& a = animations;
    general& g = generalParameters;
    if (!a.woundedIdle.empty()) a.idleAnim = {a.woundedIdle};
    if (!a.retreatArrivalAnim.empty()) {
        oneTimeArrival = false;
        AiClips::CrossFadeTo(Clips(), a.retreatArrivalAnim, animationParameters.retreatArrivalBlend);
    }
    if (sounds.woundedIdle && !sounds.idleSfx.empty()) sounds.idleSfx[0] = sounds.woundedIdle;
    g.healthPoints += g.replenishHealth;
    if (g.retreatAndStop) patrolMode = patmode::In_Place;
    if (g.multipleRetreats) onetimeretreat = false;
    // Back on its feet, it calls its neighbours to the target as a sighting does.
    if (g.canAlert) AlertNeighboursOfTarget();
    wanderingSwitch = meleeAttacksSwitch = waypointSwitch = true;
    if (!IsAggressiveNpc()) rangedAttacksSwitch = true;
    cancheck = gosearch = isretreat = false;
    SetPerceiving(true);
    NoteCause("recovered");
    if (a.retreatArrivalAnim.empty()) GoIdle();
    // The sphere was off while the target left it, so no leave report came: a target beyond the
    // activity range is treated as one that just left it. The arrival clip ends before the idling.
    const gloam::Transform* target = Target();
    if (target && glm::distance(target->Position(), GetTransform().Position()) > navigationRanges.goIdleRadius)
        LeaveActivityRange(a.retreatArrivalAnim.empty());
}

void AdvancedAiEnemy::EndOfArrivalClip() {
    const std::string& clip = animations.retreatArrivalAnim;
    if (clip.empty() || AiClips::IsPlaying(Clips(), clip) || oneTimeArrival) return;
    oneTimeArrival = true;
    GoIdle();
}
