#pragma once

// A level for the hostile AI's attack and retreat tests: a floor (or floors) with a navigation mesh,
// a monster whose model holds the attack, reload and retreat clips, and the player on layer 8 with
// a recorder of the melee damage it receives. Frames are stepped one by one at 50 per second.

#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/navigation/navigation.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "tests/game/ai/hostile/sight_arena.h"

namespace hostile_test {

// Answers the default melee damage message and keeps each amount with the time it came.
class DamageRecorder : public gloam::Component {
public:
    struct Blow {
        float amount;
        double at;
    };
    std::vector<Blow> blows;
    void Describe(gloam::Schema& s) override { s.Message("SubtractHealth", &DamageRecorder::SubtractHealth); }
    void SubtractHealth(float amount) { blows.push_back({amount, gloam::Time::SinceStart()}); }
};

// The model's clips: a strike and a bite of a second, a shot, a reload of 2 s, a flight, an arrival.
inline const char* kAttackModel = R"({"name": "Model", "components": [{"type": "ClipPlayer", "fields": {
    "playAutomatically": false, "clips": [{"name": "idle", "length": 1}, {"name": "run", "length": 1},
        {"name": "hit", "length": 0.5}, {"name": "strike", "length": 1}, {"name": "bite", "length": 1},
        {"name": "shoot", "length": 0.5}, {"name": "reload", "length": 2}, {"name": "flee", "length": 1},
        {"name": "arrive", "length": 0.5}, {"name": "wounded", "length": 1}]}}]})";

// A monster at `at` facing +Z with its projectile origin 1 m up; `fields` go after the masks and
// idle and run clips, so they may override them. `type` may name the aggressive NPC instead.
inline std::string AttackMonster(const std::string& fields, gloam::Vec3 at = {0, 0, 0},
                                 const std::string& name = "Monster", float originHeight = 1.0f,
                                 const std::string& type = "AdvancedAiEnemy") {
    std::string f = R"({"layers": {"mainTarget": 256, "viewObstruction": 512},
        "animations": {"idleAnim": ["idle"], "chasingAnim": ["run"]})";
    if (fields.size() > 2) f += ", " + fields.substr(1, fields.size() - 2);
    f += "}";
    return R"({"name": ")" + name + R"(", "position": )" + Vec(at) + R"(,
        "components": [{"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}},
                       {"type": ")" + type + R"(", "fields": )" + f + R"(}],
        "children": [)" + kAttackModel + R"(, {"name": "_ProjectileOrigin", "position": [0, )" +
           std::to_string(originHeight) + R"(, 0.6]}]})";
}

// The player with the damage recorder, its origin at `at`.
inline std::string TargetPlayer(gloam::Vec3 at) {
    return R"({"name": "Player", "tag": "Player", "layer": 8, "position": )" + Vec(at) + R"(, "components": [
        {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}}, {"type": "DamageRecorder"}]})";
}

inline std::string Floor(const std::string& name, gloam::Vec3 centre, gloam::Vec3 size) {
    return R"({"name": ")" + name + R"(", "position": )" + Vec(centre - gloam::Vec3(0, size.y / 2, 0)) +
           R"(, "components": [{"type": "BoxCollider", "fields": {"size": )" + Vec(size) + "}}]}";
}

// The sight arena's helpers over a floor of the test's choosing with a navigation mesh.
class AttackArena : public SightArena {
protected:
    AttackArena() {
        gloam::TypeRegistry::Global().AddComponent<DamageRecorder>("DamageRecorder");
        // A small fast shot that flies straight.
        content.Write("templates/Shot.json", R"({"name": "Shot", "tag": "Projectile", "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.05}}, {"type": "PhysicsBody", "fields": {"mass": 0.1}}]})");
    }

    // Loads `floors` (a 60 m floor when empty) and `objects`, then runs the first frame, in which
    // every AI sets itself up.
    void Play(const std::string& objects, const std::string& floors = "") {
        const std::string ground = floors.empty() ? Floor("Floor", {0, 0, 0}, {60, 1, 60}) : floors;
        Scene("Arena", R"({"layers": {"8": "Player", "9": "Walls"},
            "settings": {"navigation": {"walkableLayers": ["Default"]}},
            "objects": [)" + ground + ", " + objects + "]}");
        Start();
        ASSERT_TRUE(runtime->LoadScene("Arena"));
        Step();
    }
    DamageRecorder& Hurt() { return *Object("Player").GetComponent<DamageRecorder>(); }
    std::vector<std::string> WarningsWith(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (line.level == gloam::LogLevel::Warning && line.text.find(part) != std::string::npos)
                out.push_back(line.text);
        return out;
    }
    // Steps frames until `done` holds, at most `limit`; false when it never held.
    template <class F>
    bool StepUntil(F done, int limit = 1000) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            Step();
        }
        return done();
    }
};

}  // namespace hostile_test
