#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace gloam {
class Collider;
}

class AdvancedAiEnemy;

// Put on the hostile AIs' target (by their set-up when absent). While `detectable` is false the AIs
// do not register the target even in plain view; hiding places clear it and set it again.
class Detectable : public gloam::Component {
public:
    bool detectable = true;

    void Describe(gloam::Schema& s) override;
};

// Marks a noise maker: an object whose audio source the hostile AIs can hear. The AIs collect these
// once, at their set-up; one made later is never heard.
class HearAspect : public gloam::Component {
public:
    void Describe(gloam::Schema&) override {}
};

// The relay on an AI's "TriggerSphere" child: hands every collider inside the sphere, each physics
// step, and every collider that leaves it, to the AI on the parent object. The first AI kind found
// on the parent wins, tried in field order. The later controllers are reached through their
// registered type names: the relay sets their described "other" field and calls their
// "TriggerStay" / "TriggerExit" methods (a defender gets no leave call).
class IdleSphere : public gloam::Component {
public:
    gloam::Ref<AdvancedAiEnemy> AiEnemy;
    gloam::Ref<gloam::Component> AiAggressive;  ///< an AdvancedAiNpcAggressive
    gloam::Ref<gloam::Component> AiPassive;     ///< an AdvancedAiNpcPassive
    gloam::Ref<gloam::Component> AiDefender;    ///< an AdvancedAiDefender

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnTriggerStay(gloam::Collider& other) override;
    void OnTriggerLeave(gloam::Collider& other) override;

private:
    // What telling one later controller takes: its "other" field and its method.
    struct Call {
        const gloam::Component* ai = nullptr;
        gloam::FieldRef other{gloam::FieldKind::Bool, nullptr};
        const gloam::TypeInfo::MethodEntry* method = nullptr;
    };

    // Stores the first AI kind on the parent into its field; false when the parent has none.
    bool FindAi();
    AdvancedAiEnemy* HostileAi() const;
    void Relay(gloam::Component& ai, gloam::Collider& other, Call& call, std::string_view operation);

    bool looked_ = false;
    Call stay_;
    Call exit_;
};
