// Death as a ragdoll: the AI's object replaced by a copy of its ragdoll template.
#include <string>

#include "engine/animation/clip_player.h"
#include "engine/assets/content.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/combat/destroy_ragdoll.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

// The aggressive NPC's ragdoll fades into its death clip over a fixed time, whatever its blend times.
constexpr float kAggressiveDeathBlend = 0.3f;

}  // namespace

// The ragdoll plays one of the AI's death clips, taken from the model under the name
// "DeathAnimation", in step with physics, and goes only after it (DestroyRagdoll).
void AdvancedAiEnemy::GoRagdoll() {
    gloam::SceneObject* ragdoll = SpawnRagdoll();
    if (!ragdoll) return;
    auto* player = ragdoll->GetComponent<gloam::ClipPlayer>();
    if (!player) player = &ragdoll->AddComponent<gloam::ClipPlayer>();
    // The death calls this only with death clips; without, the ragdoll simply falls.
    const std::vector<std::string>& deaths = animations.deathAnim;
    const gloam::ClipPlayer* model = Clips();
    const gloam::ClipState* death = nullptr;
    if (!deaths.empty()) {
        chosenDie = AiClips::RandomIndex(deaths.size());
        if (model) death = model->State(deaths[static_cast<std::size_t>(chosenDie)]);
    }
    if (death) {
        player->AddClip(*death, "DeathAnimation");
        player->CrossFade("DeathAnimation",
                          IsAggressiveNpc() ? kAggressiveDeathBlend : animationParameters.deathBlendingTime);
        player->animatePhysics = true;
    }
    FinishRagdoll(*ragdoll);
}

void AdvancedAiEnemy::GoRagdollDirect() {
    if (gloam::SceneObject* ragdoll = SpawnRagdoll()) FinishRagdoll(*ragdoll);
}

// Where the AI stands, as it is turned and as large as it is. Nothing when the template is missing
// (the AI stays as it was; the death has already warned about a missing ragdollPrefab).
gloam::SceneObject* AdvancedAiEnemy::SpawnRagdoll() {
    const gloam::TemplateRef& prefab = generalParameters.ragdollPrefab;
    if (prefab.Empty()) return nullptr;
    const gloam::Transform& t = GetTransform();
    gloam::SceneObject* ragdoll = gloam::Instantiate(prefab, t.Position(), t.Rotation());
    if (ragdoll) ragdoll->GetTransform().SetLocalScale(t.LocalScale());
    return ragdoll;
}

void AdvancedAiEnemy::FinishRagdoll(gloam::SceneObject& ragdoll) {
    if (generalParameters.disappearOnDeath)
        ragdoll.AddComponent<DestroyRagdoll>().lifeTime = generalParameters.disappearDelay;
    gloam::Destroy(Owner());
}
