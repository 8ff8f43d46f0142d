#pragma once

// A level for the simple enemy's tests: a floor with its navigation mesh (top at y = 0), the enemy
// with a capsule of its own, an audio source and a model child whose clip player holds the clips it
// names, the player (a tagged capsule) and whatever else a test adds. Frames are stepped one by one
// so a test can look at the enemy between them.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "game/ai/characters/universal_enemy_ai.h"
#include "tests/game/game_test_support.h"

namespace game_test {

// The enemy at `at`, facing +Z. `fields` are UniversalEnemyAI fields other than _generalEnemy, as
// a JSON object; `agent` gives it a navigation agent; `player` names the ids its Player and
// PlayerFlashLight point at (empty: none).
struct EnemyPlan {
    std::string at = "[0, 0, 0]";
    std::string fields = "{}";
    bool agent = true;
    std::string player = "player";
    std::string playerFlashLight;
    std::string name = "Enemy";
};

inline std::string ArenaEnemy(const EnemyPlan& plan) {
    const std::string id = "\"" + plan.name + "\"";
    std::string general = R"("EnemyAnimationComponent": {"object": )" + id + R"(, "type": "ClipPlayer", "path": "Model"},
        "EnemyAudioSourceComponent": {"object": )" + id + R"(, "type": "AudioSource"})";
    if (plan.agent) general += R"(, "EnemyAgentComponent": {"object": )" + id + R"(, "type": "NavAgent"})";
    if (!plan.player.empty()) general += R"(, "Player": ")" + plan.player + "\"";
    if (!plan.playerFlashLight.empty()) general += R"(, "PlayerFlashLight": ")" + plan.playerFlashLight + "\"";
    std::string fields = "{\"_generalEnemy\": {" + general + "}";
    if (plan.fields.size() > 2) fields += ", " + plan.fields.substr(1, plan.fields.size() - 2);
    fields += "}";
    return R"({"id": )" + id + R"(, "name": )" + id + R"(, "position": )" + plan.at + R"(, "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8}},)" +
           (plan.agent ? std::string(R"({"type": "NavAgent", "fields": {"radius": 0.4}},)") : std::string()) +
           R"({"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "UniversalEnemyAI", "fields": )" + fields + R"(}],
        "children": [{"name": "Model", "components": [{"type": "ClipPlayer", "fields": {"playAutomatically": false,
            "clips": [{"name": "Armature|Idle", "length": 1, "wrapMode": "Loop"},
                      {"name": "Armature|Walking", "length": 1, "wrapMode": "Loop"},
                      {"name": "Armature|Attack", "length": 1, "wrapMode": "Loop"}]}}]}]})";
}

// The player: a tagged capsule on its own, no controller.
inline std::string ArenaPlayer(const std::string& at, const std::string& id = "player") {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "tag": "Player", "position": )" + at +
           R"(, "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8}}]})";
}

// A wall of `size` (x, y, z) centred on `at`.
inline std::string ArenaWall(const std::string& at, const std::string& size = "[6, 4, 0.4]") {
    return R"({"name": "Wall", "position": )" + at + R"(, "components": [{"type": "BoxCollider", "fields": {"size": )" +
           size + "}}]}";
}

class EnemyArena : public GameTest {
protected:
    EnemyArena() { content.Write("build.json", R"({"scenes": ["Arena"]})"); }

    // Loads the floor (`floorSize` metres square; 0 for none) and the objects and runs the first
    // frame, in which the enemy sets itself up and takes its first step.
    void Play(const std::string& objects, float floorSize = 60.0f) {
        std::string floor;
        if (floorSize > 0.0f) {
            const std::string size = std::to_string(floorSize);
            floor = R"({"name": "Floor", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "fields": {"size": [)" + size + ", 1, " + size + "]}}]}, ";
        }
        Scene("Arena", R"({"settings": {"navigation": {"walkableLayers": ["Default"]}}, "objects": [)" + floor +
                           objects + "]}");
        Start();
        World().Trace().Keep(true);
        ASSERT_TRUE(runtime->LoadScene("Arena"));
        Step();
    }

    gloam::SceneObject& Object(const std::string& path) {
        gloam::SceneObject* o = World().Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    UniversalEnemyAI& Enemy(const std::string& name = "Enemy") {
        return *Object(name).GetComponent<UniversalEnemyAI>();
    }
    gloam::NavAgent& Agent(const std::string& name = "Enemy") { return *Object(name).GetComponent<gloam::NavAgent>(); }
    gloam::AudioSource& Source(const std::string& name = "Enemy") {
        return *Object(name).GetComponent<gloam::AudioSource>();
    }
    gloam::ClipPlayer& Clips(const std::string& name = "Enemy") {
        return *Object(name + "/Model").GetComponent<gloam::ClipPlayer>();
    }
    void PlayerAt(gloam::Vec3 at, const std::string& id = "player") { Object(id).GetTransform().SetPosition(at); }

    // A sound of that many seconds, held by the world as loaded sounds are.
    gloam::Ref<gloam::AudioClip> Sound(const std::string& name, float seconds) {
        auto clip = std::make_unique<gloam::AudioClip>();
        clip->MakeSilent(seconds, 1000);
        return gloam::Ref<gloam::AudioClip>(&static_cast<gloam::AudioClip&>(
            World().AddAsset(name, std::move(clip), gloam::TypeInfoOf<gloam::AudioClip>())));
    }

    double Now() { return World().Clock().time; }

    // "from>to:cause" of each trace record of `object`, in order.
    std::vector<std::string> Changes(const std::string& object = "Enemy") {
        std::vector<std::string> out;
        for (const gloam::TraceRecord& r : World().Trace().Records())
            if (r.object == object) out.push_back(r.from + ">" + r.to + ":" + r.cause);
        return out;
    }
};

}  // namespace game_test
