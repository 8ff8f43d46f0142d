// Death as a ragdoll: the AI's object replaced by a copy of its ragdoll template.
#include <string>

#include "engine/animation/clip_player.h"
#include "engine/assets/content.h"
#include "engine/assets/json_document.h"
#include "engine/core/log.h"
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
    if (!ragdoll) {
        BecomeCorpse();
        return;
    }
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
    else BecomeCorpse();
}

// Where the AI stands, as it is turned and as large as it is. Nothing when there is no template (the
// death has already warned about it) or the template does not load: then one error names the AI,
// the template and what is wrong with it, and the AI dies as a corpse instead.
gloam::SceneObject* AdvancedAiEnemy::SpawnRagdoll() {
    const gloam::TemplateRef& prefab = generalParameters.ragdollPrefab;
    if (prefab.Empty()) return nullptr;
    const gloam::Transform& t = GetTransform();
    try {
        gloam::Content* content = GetWorld().GetSystem<gloam::Content>();
        if (!content) throw gloam::ContentError("the running world has no content folder");
        gloam::SceneObject& ragdoll = content->InstantiateOrThrow(prefab.name, t.Position(), t.Rotation());
        ragdoll.GetTransform().SetLocalScale(t.LocalScale());
        return &ragdoll;
    } catch (const gloam::ContentError& e) {
        gloam::Log::Error("The ragdoll template \"" + prefab.name + "\" of AI " + Owner().Name() +
                          " did not load, so it dies as a corpse: " + e.what());
        return nullptr;
    }
}

void AdvancedAiEnemy::FinishRagdoll(gloam::SceneObject& ragdoll) {
    if (generalParameters.disappearOnDeath)
        ragdoll.AddComponent<DestroyRagdoll>().lifeTime = generalParameters.disappearDelay;
    gloam::Destroy(Owner());
}
