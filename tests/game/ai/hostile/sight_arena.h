#pragma once

// A walled floor for the hostile AI's pursuit and sight tests: a 60 m floor with a navigation mesh,
// the player on layer 8, walls on layer 9 (the AI's view obstruction) and other creatures on layer
// 10 (its second targets). Monsters stand at the origin looking along +Z unless placed elsewhere.

#include <string>

#include "engine/animation/clip_player.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "tests/game/game_test_support.h"

namespace hostile_test {

constexpr int kPlayerLayer = 8;
constexpr int kWallLayer = 9;
constexpr int kCreatureLayer = 10;
constexpr int kPlayerMask = 1 << kPlayerLayer;
constexpr int kWallMask = 1 << kWallLayer;
constexpr int kCreatureMask = 1 << kCreatureLayer;

inline std::string Vec(gloam::Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A monster: capsule, the AI with `fields` (its layer masks set unless `fields` sets "layers"), a
// model with idle, run, hit and strike clips and the projectile origin. `type` may name the
// aggressive NPC instead (its layers have no second targets: set them in `fields`).
inline std::string Monster(const std::string& name, gloam::Vec3 at, const std::string& fields,
                           float yawDegrees = 0.0f, int layer = 0, const std::string& type = "AdvancedAiEnemy") {
    std::string f = fields;
    if (f.find("\"layers\"") == std::string::npos)
        f.insert(1, R"("layers": {"mainTarget": 256, "viewObstruction": 512, "secondTargets": 1024}, )");
    return R"({"name": ")" + name + R"(", "layer": )" + std::to_string(layer) + R"(, "position": )" + Vec(at) +
           R"(, "rotation": [0, )" + std::to_string(yawDegrees) + R"(, 0],
        "components": [{"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}},
                       {"type": ")" + type + R"(", "fields": )" + f + R"(}],
        "children": [{"name": "Model", "components": [{"type": "ClipPlayer", "fields": {"playAutomatically": false,
                         "clips": [{"name": "idle", "length": 1}, {"name": "run", "length": 1},
                                   {"name": "hit", "length": 0.5}, {"name": "strike", "length": 1}]}}]},
                     {"name": "_ProjectileOrigin", "position": [0, 1.2, 0.6]}]})";
}

// The clips every monster of these tests names; the fields go in front of the caller's.
inline const char* kClips = R"("animations": {"idleAnim": ["idle"], "chasingAnim": ["run"]})";

// The player: a capsule standing on the floor, tagged and on its layer.
inline std::string Player(gloam::Vec3 at, const std::string& collider = R"({"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}})") {
    return R"({"name": "Player", "tag": "Player", "layer": 8, "position": )" + Vec(at) +
           R"(, "components": [)" + collider + "]}";
}

inline std::string Wall(const std::string& name, gloam::Vec3 at, gloam::Vec3 size) {
    return R"({"name": ")" + name + R"(", "layer": 9, "position": )" + Vec(at) +
           R"(, "components": [{"type": "BoxCollider", "fields": {"size": )" + Vec(size) + "}}]}";
}

// Another creature the monsters may engage: a box on layer 10, with extra components if given.
inline std::string Creature(const std::string& name, gloam::Vec3 at, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "layer": 10, "position": )" + Vec(at) +
           R"(, "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [0.6, 2, 0.6]}})" +
           extra + "]}";
}

class SightArena : public game_test::GameTest {
protected:
    SightArena() { content.Write("build.json", R"({"scenes": ["Arena"]})"); }

    // Loads the floor and `objects` and runs the first frame, in which every AI sets itself up.
    void Play(const std::string& objects) {
        Scene("Arena", R"({"layers": {"8": "Player", "9": "Walls", "10": "Creatures"}, "objects": [
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
            )" + objects + "]}");
        Start();
        ASSERT_TRUE(runtime->LoadScene("Arena"));
        Step();
    }
    gloam::SceneObject& Object(const std::string& path) {
        gloam::SceneObject* o = World().Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    AdvancedAiEnemy& Ai(const std::string& name = "Monster") { return *Object(name).GetComponent<AdvancedAiEnemy>(); }
    gloam::NavAgent& AgentOf(const std::string& name = "Monster") { return *Ai(name).Agent(); }
    gloam::Transform& PlayerT() { return Object("Player").GetTransform(); }
    bool Playing(const std::string& clip, const std::string& monster = "Monster") {
        return Object(monster + "/Model").GetComponent<gloam::ClipPlayer>()->IsPlaying(clip);
    }
};

}  // namespace hostile_test
