// What every concern of the hostile AI uses: its target, its cached parts, clip tests, turning.
#include <algorithm>
#include <cmath>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

gloam::Transform* AdvancedAiEnemy::Target() const { return generalParameters.mainTarget.Get(); }

bool AdvancedAiEnemy::OnLink() const {
    const gloam::NavAgent* agent = nav.Get();
    return agent && agent->IsOnJumpLink();
}

bool AdvancedAiEnemy::CurrentClipPlaying(const std::vector<std::string>& list, std::int32_t index) const {
    return AiClips::IsEntryPlaying(clips_.Get(), list, index);
}

gloam::ClipPlayer* AdvancedAiEnemy::Clips() const { return clips_.Get(); }
gloam::AudioSource* AdvancedAiEnemy::Audio() const { return audio_.Get(); }
gloam::NavAgent* AdvancedAiEnemy::Agent() const { return nav.Get(); }

// The angle between the forward vector and the direction to `point`, below 20 degrees; two vectors
// too short to give a direction count as facing.
bool AdvancedAiEnemy::FacingWithin20(gloam::Vec3 point) const {
    const gloam::Transform& t = GetTransform();
    const gloam::Vec3 forward = t.Forward();
    const gloam::Vec3 toPoint = point - t.Position();
    const double lengths = static_cast<double>(glm::length(forward)) * static_cast<double>(glm::length(toPoint));
    if (lengths < 1e-15) return true;
    const double cosine = std::clamp(static_cast<double>(glm::dot(forward, toPoint)) / lengths, -1.0, 1.0);
    return std::acos(cosine) * 180.0 / 3.14159265358979323846 < 20.0;
}

void AdvancedAiEnemy::SmoothFaceToward(gloam::Vec3 point) {
    gloam::Transform& t = GetTransform();
    const gloam::Quat look = gloam::LookRotation(point - t.Position());
    t.SetRotation(gloam::Slerp(t.Rotation(), look, gloam::Time::DeltaTime() * navigationRanges.lookAtSpeed));
}

// Upright before an attack: only the turn about the vertical axis is kept.
void AdvancedAiEnemy::LevelRotation() {
    gloam::Transform& t = GetTransform();
    const gloam::Quat q = t.Rotation();
    if (q.w == 0.0f && q.y == 0.0f) return;  // upside down about a level axis: no turn about the vertical to keep
    t.SetRotation(gloam::Quat(q.w, 0.0f, q.y, 0.0f));
}

void AdvancedAiEnemy::DestroyIdleMuzzleEffect() {
    gloam::SceneObject* effect = projfx.Get();
    if (effect && !effect->GetComponent<gloam::ParticleSystem>()) gloam::Destroy(*effect);
}

// The aggressive NPC has no ranged switch: only the effect goes.
void AdvancedAiEnemy::CleanUpRangedAttack() {
    if (!IsAggressiveNpc()) rangedAttacksSwitch = true;
    DestroyIdleMuzzleEffect();
}
