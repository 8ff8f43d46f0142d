// Members of AdvancedAiEnemy not written yet. Each does nothing (a routine ends at once) until its
// owner moves it into the file of its concern; a member is defined here or there, never both.
#include "game/ai/hostile/advanced_ai_enemy.h"

#include "engine/core/transform.h"

// ai-sight: the trigger-sphere reports, sight, alerts received, the attack decision, second targets.
void AdvancedAiEnemy::TriggerStay() {}
void AdvancedAiEnemy::TriggerExit() {}
void AdvancedAiEnemy::AlertOnSight() {}
void AdvancedAiEnemy::AlertOnHit(gloam::Transform&) {}
void AdvancedAiEnemy::SightReaction() {}
void AdvancedAiEnemy::AlertOnSightOfTarget() {}
void AdvancedAiEnemy::AttackDecision(gloam::Transform&, std::int32_t, bool) {}
void AdvancedAiEnemy::RefreshDestination(gloam::Transform&) {}
void AdvancedAiEnemy::Chase(bool) {}
void AdvancedAiEnemy::Shoot() {}
void AdvancedAiEnemy::CloseIn(gloam::Transform&, std::int32_t) {}
void AdvancedAiEnemy::MeleeReachTest(std::int32_t) {}
void AdvancedAiEnemy::SecondTargetScan() {}
void AdvancedAiEnemy::SecondTargetEngagement() {}
void AdvancedAiEnemy::SecondTargetHealth() {}
bool AdvancedAiEnemy::SecondTargetInvalid() const { return false; }
void AdvancedAiEnemy::Disengage() {}

// ai-patrol: the per-frame step, patrol, pauses, hearing, search, clips and sounds, the situation.
void AdvancedAiEnemy::OnFrame() {}
void AdvancedAiEnemy::UnawareMode() {}
void AdvancedAiEnemy::Wandering() {}
void AdvancedAiEnemy::PatrolWayPoint() {}
gloam::Routine AdvancedAiEnemy::IdleInWandering() { co_return; }
void AdvancedAiEnemy::Hearing() {}
void AdvancedAiEnemy::GoSearch() {}
gloam::Routine AdvancedAiEnemy::ScanArea() { co_return; }
void AdvancedAiEnemy::GoIdle() {}
void AdvancedAiEnemy::GoChase() {}
void AdvancedAiEnemy::GoWanderAnim() {}
void AdvancedAiEnemy::TurnTowardTarget() {}
void AdvancedAiEnemy::CrossLink() {}
void AdvancedAiEnemy::ArrivalAtPatrolPoint() {}
void AdvancedAiEnemy::PathHealth() {}
void AdvancedAiEnemy::ReturnHomeAfterScan() {}
void AdvancedAiEnemy::LostTargetOutsideRange() {}
std::string_view AdvancedAiEnemy::Situation() const { return situation_; }
void AdvancedAiEnemy::RecordSituation() {}

// Issue 16: attacks, hit reactions, retreat and death.
void AdvancedAiEnemy::GoRetreat() {}
void AdvancedAiEnemy::RetreatAnim() {}
void AdvancedAiEnemy::GoRagdoll() {}
void AdvancedAiEnemy::GoRagdollDirect() {}
void AdvancedAiEnemy::HitParticleEffect() {}
void AdvancedAiEnemy::AlertOtherEnemies() {}
void AdvancedAiEnemy::RetreatStart() {}
void AdvancedAiEnemy::CorpseRemoval() {}
void AdvancedAiEnemy::EndOfHitReaction() {}
void AdvancedAiEnemy::TurnTowardDefender() {}
void AdvancedAiEnemy::DeathByNegativeHealth() {}
void AdvancedAiEnemy::CleanUpEffects() {}
void AdvancedAiEnemy::RetreatArrival() {}
void AdvancedAiEnemy::EndOfArrivalClip() {}
