#pragma once

// What the combat tests share: stand-ins for the AI controllers that are not built yet, registered
// under their type names in this test binary only, and a game run with objects built in code.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/game/game_test_support.h"

namespace combat_test {

// "Name.Message(argument)" for every message a stand-in answers, in order.
inline std::vector<std::string>& Received() {
    static std::vector<std::string> lines;
    return lines;
}

// One stand-in type per controller name. Each answers the messages the damage protocol names for
// that controller, so a test can see which of them a sender reached.
enum class Role { Companion, Defender, NpcPassive };

template <Role R>
class StandIn : public gloam::Component {
public:
    void Describe(gloam::Schema& s) override {
        s.Message("GotHit", &StandIn::GotHit);
        s.Message("Damage", &StandIn::Damage);
        s.Message("GoDeath", &StandIn::GoDeath);
        if constexpr (R == Role::Defender) s.Message("GetEnemyPosition", &StandIn::GetEnemyPosition);
    }
    void GotHit(float amount) { Note("GotHit(" + Number(amount) + ")"); }
    void Damage(float amount) { Note("Damage(" + Number(amount) + ")"); }
    void GoDeath() { Note("GoDeath()"); }
    void GetEnemyPosition(gloam::Vec3) { Note("GetEnemyPosition()"); }

private:
    static std::string Number(float v) { return std::to_string(static_cast<int>(v)); }
    void Note(const std::string& what) { Received().push_back(Owner().Name() + "." + what); }
};

inline void RegisterStandIns() {
    auto& registry = gloam::TypeRegistry::Global();
    registry.AddComponent<StandIn<Role::Companion>>("AdvancedAiCompanion");
    registry.AddComponent<StandIn<Role::Defender>>("AdvancedAiDefender");
    registry.AddComponent<StandIn<Role::NpcPassive>>("AdvancedAiNpcPassive");
}

// A game run over an empty scene; objects are built in code. Frames are one physics step each.
class CombatTest : public game_test::GameTest {
protected:
    static constexpr float kDt = 0.02f;

    CombatTest() {
        RegisterStandIns();
        Received().clear();
        Scene("Arena", R"({"objects": []})");
    }
    void StartArena() {
        Start();
        ASSERT_TRUE(runtime->LoadScene("Arena"));
    }

    gloam::SceneObject& Make(std::string name, gloam::Vec3 position = {0, 0, 0}, gloam::SceneObject* parent = nullptr) {
        gloam::SceneObject& o = World().CreateObject(std::move(name), parent ? &parent->GetTransform() : nullptr);
        o.GetTransform().SetPosition(position);
        return o;
    }
    // Adds the component registered under `typeName` (a stand-in or a real controller).
    gloam::Component& Add(gloam::SceneObject& o, const char* typeName) {
        gloam::Component* c = o.AddComponent(typeName);
        if (!c) throw std::runtime_error(std::string("no component type ") + typeName);
        return *c;
    }
    // Whether an object of that name is in the world and not on its way out at this frame's end.
    bool Exists(const std::string& name) { return World().Find(name) != nullptr; }
    // Frames of kDt until no object of that name is left, at most `limit`; -1 when it stays.
    int FramesUntilGone(const char* name, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (!Exists(name)) return frame;
        }
        return -1;
    }
};

}  // namespace combat_test
