#include "game/ai/hostile/perception_markers.h"

#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/colliders.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

void Detectable::Describe(gloam::Schema& s) {
    s.Field("detectable", detectable);
}

void IdleSphere::Describe(gloam::Schema& s) {
    s.Field("AiEnemy", AiEnemy);
    s.Field("AiAggressive", AiAggressive);
    s.Field("AiPassive", AiPassive);
    s.Field("AiDefender", AiDefender);
}

void IdleSphere::OnStart() { FindAi(); }

// A controller of a later kind is told through its description: its "other" field takes the
// collider, then its method `operation` runs. Both are looked up once per controller and operation.
void IdleSphere::Relay(gloam::Component& ai, gloam::Collider& other, Call& call, std::string_view operation) {
    if (!ai.Started()) return;
    if (call.ai != &ai) {
        call = {&ai, {gloam::FieldKind::Bool, nullptr}, nullptr};
        gloam::FieldRef field{gloam::FieldKind::Bool, nullptr};
        if (gloam::FindFieldByPath([&ai](gloam::Schema& s) { ai.Describe(s); }, "other", field) &&
            field.kind == gloam::FieldKind::Ref)
            call.other = field;
        const gloam::TypeInfo& type = ai.Type();
        type.EnsureTables(ai);
        call.method = type.FindMethod(gloam::InternName(operation));
    }
    if (call.other.ptr && call.other.ops->accepts(&other)) call.other.SetRef(other.GetHandle());
    if (call.method) call.method->call(ai);
}

// The hostile AI or the aggressive NPC (which shares its class), told directly.
AdvancedAiEnemy* IdleSphere::HostileAi() const {
    if (AdvancedAiEnemy* enemy = AiEnemy.Get()) return enemy;
    return dynamic_cast<AdvancedAiEnemy*>(AiAggressive.Get());
}

bool IdleSphere::FindAi() {
    looked_ = true;
    const gloam::Transform* parent = GetTransform().Parent();
    if (!parent) return false;
    const gloam::SceneObject& owner = parent->Owner();
    // The aggressive NPC is an AdvancedAiEnemy by its class but its own kind here, after the enemy
    // whichever comes first on the object.
    for (AdvancedAiEnemy* enemy : owner.GetComponents<AdvancedAiEnemy>()) {
        if (enemy->IsAggressiveNpc()) continue;
        AiEnemy = enemy;
        return true;
    }
    if (auto* aggressive = owner.GetComponentByTypeName("AdvancedAiNpcAggressive")) AiAggressive = aggressive;
    else if (auto* passive = owner.GetComponentByTypeName("AdvancedAiNpcPassive")) AiPassive = passive;
    else if (auto* defender = owner.GetComponentByTypeName("AdvancedAiDefender")) AiDefender = defender;
    else return false;
    return true;
}

// Reports can come in the physics steps before the relay's first frame (the sphere is built during
// its AI's set-up), so the parent is looked at on the first report too. A sphere copied with its AI
// reports before that copy has set itself up (or for good, while the copy stays disabled): an AI is
// told only once it has started.
void IdleSphere::OnTriggerStay(gloam::Collider& other) {
    if (!looked_) FindAi();
    if (AdvancedAiEnemy* enemy = HostileAi()) {
        if (!enemy->Started()) return;
        enemy->other = &other;
        enemy->TriggerStay();
    } else if (gloam::Component* aggressive = AiAggressive.Get()) {
        Relay(*aggressive, other, stay_, "TriggerStay");
    } else if (gloam::Component* passive = AiPassive.Get()) {
        Relay(*passive, other, stay_, "TriggerStay");
    } else if (gloam::Component* defender = AiDefender.Get()) {
        Relay(*defender, other, stay_, "TriggerStay");
    }
}

void IdleSphere::OnTriggerLeave(gloam::Collider& other) {
    if (!looked_) FindAi();
    if (AdvancedAiEnemy* enemy = HostileAi()) {
        if (!enemy->Started()) return;
        enemy->other = &other;
        enemy->TriggerExit();
    } else if (gloam::Component* aggressive = AiAggressive.Get()) {
        Relay(*aggressive, other, exit_, "TriggerExit");
    } else if (gloam::Component* passive = AiPassive.Get()) {
        Relay(*passive, other, exit_, "TriggerExit");
    }
}
