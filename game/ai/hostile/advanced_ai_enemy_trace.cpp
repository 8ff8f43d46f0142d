// The situation a hostile AI is in, as the trace names it. The AI keeps no state variable, so the
// situation is read off its flags, the most telling first: a dead or retreating AI is nothing else;
// out of range it is dormant unless a Smart AI is still going to check; a pause or a scan shows
// over the patrol mode they interrupt.
#include "engine/core/world.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

constexpr std::string_view kDormant = "Dormant";
constexpr std::string_view kIdleInPlace = "IdleInPlace";
constexpr std::string_view kPatrolling = "Patrolling";
constexpr std::string_view kPausing = "Pausing";
constexpr std::string_view kPursuing = "Pursuing";
constexpr std::string_view kEngagingSecondTarget = "EngagingSecondTarget";
constexpr std::string_view kGoingToPoint = "GoingToPoint";
constexpr std::string_view kScanning = "Scanning";
constexpr std::string_view kRetreating = "Retreating";
constexpr std::string_view kDead = "Dead";
constexpr std::string_view kNeutral = "Neutral";

constexpr std::string_view kDefaultCause = "changed";

}  // namespace

std::string_view AdvancedAiEnemy::Situation() const {
    if (isDead) return kDead;
    // An aggressive NPC that has not been provoked: whatever it does, it is not after the target.
    if (isNpc) return kNeutral;
    if (isretreat) return kRetreating;
    if (goCompanion) return kEngagingSecondTarget;
    const bool smart = intelligenceMode == intelMode::Smart;
    // A Stupid AI keeps cancheck after losing the target but never acts on it.
    const bool goingToCheck = gosearch || (smart && cancheck);
    const bool scanning = IsRoutineRunning("ScanArea");
    if (isExited) {
        if (smart && goingToCheck) return kGoingToPoint;
        return scanning ? kScanning : kDormant;
    }
    if (isaware) return kPursuing;
    if (scanning) return kScanning;
    // After a scan an In_Place AI walks home; per-frame step 17 ends that.
    const bool goingHome = finishedscanning && oldpatmode == patmode::In_Place && patrolMode != patmode::In_Place;
    if (goingToCheck || goingHome) return kGoingToPoint;
    if (patrolMode == patmode::In_Place) return kIdleInPlace;
    if (IsRoutineRunning("IdleInWandering")) return kPausing;
    // Waypoints without points, or a wander point not found yet, leave the AI idling.
    const bool moving = !waypointSwitch || !wanderingSwitch;
    return isIdle && !moving ? kIdleInPlace : kPatrolling;
}

void AdvancedAiEnemy::RecordSituation() {
    const std::string_view now = Situation();
    if (now != situation_) {
        gloam::TraceLog& trace = GetWorld().Trace();
        if (trace.Enabled()) trace.Record(Owner(), situation_, now, cause_);
        situation_ = now;
    }
    cause_ = kDefaultCause;
}
