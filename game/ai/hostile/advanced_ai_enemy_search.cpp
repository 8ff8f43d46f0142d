// The hostile AI's search: going to a heard, alerted or last-seen point, scanning there, going home,
// and a Smart AI following up a target that left the activity range.
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

// Within arrivalDistance of the end of a path that is found.
bool Arrived(const gloam::NavAgent& agent, float arrivalDistance) {
    return agent.HasPath() && agent.RemainingDistance() <= arrivalDistance && !agent.PathPending();
}

bool SamePoint(gloam::Vec3 a, gloam::Vec3 b) {
    const gloam::Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace

// Called every step while searching: runs to the point, and on arrival either turns once more
// toward the target (an alert from a hit neighbour) or, for a Smart AI that patrols in place or
// along waypoints, scans the spot by wandering around it.
void AdvancedAiEnemy::GoSearch() {
    gloam::NavAgent* agent = Agent();
    if (!agent) return;
    isIdle = false;
    agent->Resume();
    agent->speed = navigationRanges.chasingSpeed;
    GoChase();
    if (!Arrived(*agent, navigationRanges.arrivalDistance)) return;

    if (alerted) {
        alerted = false;
        if (const gloam::Transform* target = Target()) {
            lastTargetPos = target->Position();
            agent->SetDestination(lastTargetPos);
        }
        return;
    }
    cancheck = gosearch = false;
    NoteCause("arrived");
    if ((oldpatmode == patmode::In_Place || oldpatmode == patmode::Waypoints) && intelligenceMode == intelMode::Smart) {
        patrolMode = patmode::Dynamic_Wandering;
        StartRoutine("ScanArea");
    }
}

gloam::Routine AdvancedAiEnemy::ScanArea() {
    if (sounds.scanAreaSfx)
        AiClips::PlayAtPoint(sounds.scanAreaSfx, GetTransform().Position(), soundsVolume.scanAreaVolume);
    co_await gloam::Seconds(generalParameters.scanAreaTime);
    finishedscanning = true;
    NoteCause("scanned");
}

// Per-frame step 17: an In_Place AI back at its home after a scan stands there again.
void AdvancedAiEnemy::ReturnHomeAfterScan() {
    const gloam::NavAgent* agent = Agent();
    if (!finishedscanning || !agent || agent->PathPending()) return;
    if (agent->RemainingDistance() > navigationRanges.arrivalDistance) return;
    if (!SamePoint(agent->Destination(), inplacelocation)) return;
    if (oldpatmode != patmode::In_Place || isaware) return;
    finishedscanning = false;
    patrolMode = patmode::In_Place;
    NoteCause("home");
    GoIdle();
}

// Per-frame step 19: out of range, a Smart AI still walks to where it lost the target (once to the
// target's position at that moment) and searches there; a Stupid one has gone idle.
void AdvancedAiEnemy::LostTargetOutsideRange() {
    if (!isExited || intelligenceMode != intelMode::Smart || isHit) return;
    if (gosearch) {
        GoSearch();
        return;
    }
    if (!cancheck) return;
    if (onetimecheck) {
        onetimecheck = false;
        if (gloam::NavAgent* agent = Agent()) agent->SetDestination(Target()->Position());
        NoteCause("lost");
    }
    GoSearch();
}
