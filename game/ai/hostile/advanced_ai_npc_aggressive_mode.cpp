// The aggressive NPC's own behaviour: the neutral mode, its hearing, the alerts that turn it
// hostile and the alert it sends, and its per-frame order.
#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/combat/hearing_test.h"
#include "game/ai/hostile/advanced_ai_npc_aggressive.h"

// The hostile AI's order without the second-target and defender steps.
void AdvancedAiNpcAggressive::OnFrame() {
    const gloam::Transform* target = Target();
    if (!target) return;
    if (isDead) {
        CorpseFrame();
        return;
    }
    TurnTowardTarget();
    RetreatStart();
    CrossLink();
    dist = glm::distance(GetTransform().Position(), target->Position());
    ArrivalAtPatrolPoint();
    CorpseRemoval();
    EndOfHitReaction();
    PathHealth();
    DeathByNegativeHealth();
    CleanUpEffects();
    if (isDead) {
        RecordSituation();
        return;
    }
    ReturnHomeAfterScan();
    RetreatArrival();
    LostTargetOutsideRange();
    EndOfArrivalClip();
    RecordSituation();
}

// Neutral, the creature never looks for the target: it patrols and listens, and leaves isExited
// and startSwitch as they were (so a Smart one that heard a noise searches through the per-frame
// step for a target out of range). Hostile, it is the hostile AI's sight.
void AdvancedAiNpcAggressive::TriggerStay() {
    if (!isNpc) {
        AdvancedAiEnemy::TriggerStay();
        return;
    }
    if (generalParameters.healthPoints <= 0.0f) return;
    const gloam::Transform* target = Target();
    const gloam::Collider* reported = other.Get();
    if (!target || !reported || &reported->GetTransform() != target) return;
    UnawarePatrol();
    if (generalParameters.canHear) Hearing();
    RecordSituation();
}

// A hostile neighbour saw the target: unless a hit reaction plays, head for the target and search
// there. Unlike the hostile AI, an In_Place creature keeps its home. The end of the neutral mode is
// recorded at once, so the trace gives the alert as its cause rather than the next trigger step's.
void AdvancedAiNpcAggressive::AlertOnSight() {
    if (CurrentClipPlaying(animations.gotHitAnim, chosenHit)) return;
    isNpc = false;
    const gloam::Transform* target = Target();
    if (!target) return;
    NoteCause("alerted");
    lastTargetPos = target->Position();
    if (gloam::NavAgent* agent = Agent()) agent->SetDestination(lastTargetPos);
    gosearch = true;
    RecordSituation();
}

void AdvancedAiNpcAggressive::AlertOnHit(gloam::Transform& hitenemy) {
    isNpc = false;
    AdvancedAiEnemy::AlertOnHit(hitenemy);
    RecordSituation();
}

void AdvancedAiEnemy::NpcAlertNeighbours() {
    CollectAlertees();
    if (!played && sounds.alertSfx && (!aggressives.empty() || !enemies.empty())) {
        played = true;
        if (gloam::AudioSource* audio = Audio()) AiClips::PlayOnce(*audio, sounds.alertSfx, soundsVolume.alertVolume);
    }
    const gloam::Vec3 here = GetTransform().Position();
    const float reach = navigationRanges.alertDistance;
    const auto near = [&](const gloam::Component& ai) {
        return glm::distance(ai.GetTransform().Position(), here) <= reach;
    };
    for (const auto& ref : enemies)
        if (AdvancedAiEnemy* enemy = ref.Get(); enemy && near(*enemy)) enemy->AlertOnSight();
    for (const auto& ref : aggressives) {
        auto* npc = dynamic_cast<AdvancedAiEnemy*>(ref.Get());
        if (npc && npc != this && near(*npc)) npc->AlertOnSight();
    }
}

// Neutral, the creature only turns toward the target's sounds while it idles; hostile, it hears as
// the hostile AI does, except that the target's other sources send it there without the
// heard-something sound. Noise makers draw it in either mode.
void AdvancedAiEnemy::NpcHearing() {
    const gloam::Transform* target = Target();
    if (!target) return;
    const navmov& n = navigationRanges;
    const bool inRange = dist <= n.hearingDistance;
    const gloam::AudioSource* own = audioS.Get();
    const bool ownHeard = own && inRange && HearingTest::Audible(*own, n.hearVolumeMin);
    if (isNpc) {
        if (ownHeard && isIdle) {
            SmoothFaceToward(target->Position());
            return;
        }
        if (inRange && isIdle && HearingTest::FirstAudible(audioC, n.hearVolumeMin))
            SmoothFaceToward(target->Position());
    } else {
        if (ownHeard) {
            HeardAt(target->Position());
            return;
        }
        if (inRange && HearingTest::FirstAudible(audioC, n.hearVolumeMin)) {
            if (gloam::NavAgent* agent = Agent()) agent->SetDestination(target->Position());
            gosearch = true;
            NoteCause("heard");
        }
    }
    HearingTest::Settings settings;
    settings.hearingDistance = n.hearingDistance;
    settings.hearVolumeMin = n.hearVolumeMin;
    settings.arrivalDistance = n.arrivalDistance;
    if (const auto noise = HearingTest::ListenForNoise(GetTransform(), heard, settings)) HeardAt(*noise);
}
