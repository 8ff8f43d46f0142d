#include "game/ai/hostile/perception_markers.h"

#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/colliders.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

// The component of the registered type `typeName` on `object`, or nullptr.
gloam::Component* ComponentNamed(const gloam::SceneObject& object, std::string_view typeName) {
    for (const auto& c : object.Components())
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

// A controller of a later kind is told through its description: its "other" field takes the
// collider, then its method `operation` runs.
void Relay(gloam::Component& ai, gloam::Collider& other, std::string_view operation) {
    gloam::FieldRef field{gloam::FieldKind::Bool, nullptr};
    if (gloam::FindFieldByPath([&ai](gloam::Schema& s) { ai.Describe(s); }, "other", field) &&
        field.kind == gloam::FieldKind::Ref && field.ops->accepts(&other))
        field.SetRef(other.GetHandle());
    const gloam::TypeInfo& type = ai.Type();
    type.EnsureTables(ai);
    if (const auto* method = type.FindMethod(gloam::InternName(operation))) method->call(ai);
}

}  // namespace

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

bool IdleSphere::FindAi() {
    looked_ = true;
    const gloam::Transform* parent = GetTransform().Parent();
    if (!parent) return false;
    const gloam::SceneObject& owner = parent->Owner();
    if (auto* enemy = owner.GetComponent<AdvancedAiEnemy>()) AiEnemy = enemy;
    else if (auto* aggressive = ComponentNamed(owner, "AdvancedAiNpcAggressive")) AiAggressive = aggressive;
    else if (auto* passive = ComponentNamed(owner, "AdvancedAiNpcPassive")) AiPassive = passive;
    else if (auto* defender = ComponentNamed(owner, "AdvancedAiDefender")) AiDefender = defender;
    else return false;
    return true;
}

// Reports can come in the physics steps before the relay's first frame (the sphere is built during
// its AI's set-up), so the parent is looked at on the first report too.
void IdleSphere::OnTriggerStay(gloam::Collider& other) {
    if (!looked_) FindAi();
    if (AdvancedAiEnemy* enemy = AiEnemy.Get()) {
        enemy->other = &other;
        enemy->TriggerStay();
    } else if (gloam::Component* aggressive = AiAggressive.Get()) {
        Relay(*aggressive, other, "TriggerStay");
    } else if (gloam::Component* passive = AiPassive.Get()) {
        Relay(*passive, other, "TriggerStay");
    } else if (gloam::Component* defender = AiDefender.Get()) {
        Relay(*defender, other, "TriggerStay");
    }
}

void IdleSphere::OnTriggerLeave(gloam::Collider& other) {
    if (!looked_) FindAi();
    if (AdvancedAiEnemy* enemy = AiEnemy.Get()) {
        enemy->other = &other;
        enemy->TriggerExit();
    } else if (gloam::Component* aggressive = AiAggressive.Get()) {
        Relay(*aggressive, other, "TriggerExit");
    } else if (gloam::Component* passive = AiPassive.Get()) {
        Relay(*passive, other, "TriggerExit");
    }
}
