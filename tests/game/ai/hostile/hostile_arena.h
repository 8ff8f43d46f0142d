#pragma once

// A level for the hostile AI's behaviour tests: a square floor with its navigation mesh, a monster
// with a model whose clip player holds every clip the tests name, the player (tagged, on layer 8,
// with its own audio source) and whatever else a test adds. Frames are stepped one by one so a test
// can watch the AI between them; the trace is kept in memory.

#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/ai/hostile/perception_markers.h"
#include "tests/game/game_test_support.h"

namespace game_test {

// Layer 8 holds the player, layer 9 the walls.
inline constexpr int kPlayerMask = 1 << 8;
inline constexpr int kWallMask = 1 << 9;

// The model's clips: idle and walk loops of a second, a run, a one-second jump, a hit.
inline std::string ArenaModel() {
    return R"({"name": "Model", "components": [{"type": "ClipPlayer", "fields": {"playAutomatically": false,
        "clips": [{"name": "idle", "length": 1}, {"name": "walk", "length": 1}, {"name": "run", "length": 1},
                  {"name": "jump", "length": 1}, {"name": "hit", "length": 0.5}]}}]})";
}

// A monster at `at` facing +Z; `fields` are the AdvancedAiEnemy's, the masks and clips come first
// so a test may override them.
inline std::string ArenaMonster(const std::string& fields, const std::string& at = "[0, 0, 0]",
                                const std::string& name = "Monster") {
    std::string body = R"({"layers": {"mainTarget": 256, "viewObstruction": 512},
        "animations": {"idleAnim": ["idle"], "wanderingAnim": ["walk"], "chasingAnim": ["run"], "jumpAnim": "jump"})";
    if (fields.size() > 2) body += ", " + fields.substr(1, fields.size() - 2);
    body += "}";
    return R"({"name": ")" + name + R"(", "position": )" + at +
           R"(, "components": [{"type": "CapsuleCollider"}, {"type": "AdvancedAiEnemy", "fields": )" + body +
           R"(}], "children": [)" + ArenaModel() + R"(, {"name": "_ProjectileOrigin", "position": [0, 1.2, 0.6]}]})";
}

// The player, with an audio source of its own that plays nothing until a test says so.
inline std::string ArenaPlayer(const std::string& at, bool detectable = true) {
    return R"({"name": "Player", "tag": "Player", "layer": 8, "position": )" + at + R"(, "components": [
        {"type": "CapsuleCollider"}, {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "Detectable", "fields": {"detectable": )" +
           (detectable ? std::string("true") : std::string("false")) + "}}]}";
}

// Waypoints as children of "WP_Group1", in that order.
inline std::string ArenaWaypoints(const std::vector<std::string>& points) {
    std::string children;
    for (std::size_t i = 0; i < points.size(); ++i)
        children += std::string(i ? ", " : "") + R"({"name": "WP)" + std::to_string(i) + R"(", "position": )" +
                    points[i] + "}";
    return R"({"name": "WP_Group1", "children": [)" + children + "]}";
}

class HostileArena : public GameTest {
protected:
    HostileArena() { content.Write("build.json", R"({"scenes": ["Arena"]})"); }

    // Loads the floor (`floorSize` metres square, its top at y = 0) and the objects, keeps the trace
    // and runs the first frame, in which every AI sets itself up.
    void Play(const std::string& objects, float floorSize = 60.0f) {
        const std::string size = std::to_string(floorSize);
        Scene("Arena", R"({"layers": {"8": "Player", "9": "Walls"},
            "settings": {"navigation": {"walkableLayers": ["Default"]}},
            "objects": [{"name": "Floor", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "fields": {"size": [)" + size + ", 1, " + size + R"(]}}]}, )" +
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
    AdvancedAiEnemy& Ai(const std::string& name = "Monster") { return *Object(name).GetComponent<AdvancedAiEnemy>(); }
    gloam::Transform& PlayerAt(gloam::Vec3 at) {
        gloam::Transform& t = Object("Player").GetTransform();
        t.SetPosition(at);
        return t;
    }

    // A sound of that many seconds, held by the world as loaded sounds are.
    gloam::Ref<gloam::AudioClip> Sound(const std::string& name, float seconds) {
        auto clip = std::make_unique<gloam::AudioClip>();
        clip->MakeSilent(seconds, 1000);
        return gloam::Ref<gloam::AudioClip>(&static_cast<gloam::AudioClip&>(
            World().AddAsset(name, std::move(clip), gloam::TypeInfoOf<gloam::AudioClip>())));
    }

    // Steps frames until `done` holds or `limit` frames have run; false when it never held.
    bool StepUntil(const std::function<bool()>& done, int limit = 1500) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // "from>to:cause" of each trace record of `object`, in order.
    std::vector<std::string> Changes(const std::string& object = "Monster") {
        std::vector<std::string> out;
        for (const gloam::TraceRecord& r : runtime->GetWorld().Trace().Records())
            if (r.object == object) out.push_back(r.from + ">" + r.to + ":" + r.cause);
        return out;
    }
    std::string SituationsSeen(const std::string& object = "Monster") {
        std::string out;
        for (const gloam::TraceRecord& r : runtime->GetWorld().Trace().Records())
            if (r.object == object) out += (out.empty() ? "" : " ") + r.to;
        return out;
    }

    static float FlatDistance(gloam::Vec3 a, gloam::Vec3 b) { return glm::length(gloam::Vec2(a.x - b.x, a.z - b.z)); }
};

}  // namespace game_test
