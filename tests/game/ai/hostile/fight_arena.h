#pragma once

// A floor for the tests of what happens to a struck monster: the walled arena of the sight tests,
// with monsters whose model also holds a death clip and whose hierarchy has a head zone, sounds of
// known length held by the world, and a recorder of the messages a death sends.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "tests/game/ai/hostile/sight_arena.h"

namespace hostile_test {

// "Object.Message" for each message a Listener heard, in order.
inline std::vector<std::string>& Heard() {
    static std::vector<std::string> lines;
    return lines;
}

// Answers the death messages the fighters of these tests name.
class DeathListener : public gloam::Component {
public:
    void Describe(gloam::Schema& s) override {
        s.Message("OnKill", &DeathListener::OnKill);
        s.Message("OnDeath", &DeathListener::OnDeath);
    }
    void OnKill() { Heard().push_back(Owner().Name() + ".OnKill"); }
    void OnDeath() { Heard().push_back(Owner().Name() + ".OnDeath"); }
};

// A monster standing at `at`: a capsule, the AI with `fields` (its masks set unless `fields` sets
// "layers"), a model with idle, run, hit (0.5 s) and die (0.6 s) clips, and a head zone on the
// model. Set `layer` to put the monster on a layer of its own, `type` for the aggressive NPC (whose
// layers have no second targets).
inline std::string Fighter(const std::string& name, gloam::Vec3 at, const std::string& fields, int layer = 0,
                           const std::string& type = "AdvancedAiEnemy") {
    std::string f = fields;
    if (f.find("\"layers\"") == std::string::npos)
        f.insert(1, type == "AdvancedAiEnemy"
                        ? R"("layers": {"mainTarget": 256, "viewObstruction": 512, "secondTargets": 1024}, )"
                        : R"("layers": {"mainTarget": 256, "viewObstruction": 512}, )");
    return R"({"name": ")" + name + R"(", "layer": )" + std::to_string(layer) + R"(, "position": )" + Vec(at) + R"(,
        "components": [{"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}},
                       {"type": ")" + type + R"(", "fields": )" + f + R"(}],
        "children": [{"name": "Model", "components": [{"type": "ClipPlayer", "fields": {"playAutomatically": false,
                         "clips": [{"name": "idle", "length": 1}, {"name": "run", "length": 1},
                                   {"name": "hit", "length": 0.5}, {"name": "die", "length": 0.6}]}}],
                      "children": [{"name": "HeadCollider", "position": [0, 1.8, 0],
                                    "components": [{"type": "SphereCollider", "fields": {"radius": 0.2}},
                                                   {"type": "HeadCollider"}]}]},
                     {"name": "_ProjectileOrigin", "position": [0, 1.2, 0.6]}]})";
}

// The clip lists of a fighter, with or without the got-hit and death clips.
inline std::string FighterClips(bool hitClips, bool deathClips = false) {
    return std::string(R"("animations": {"idleAnim": ["idle"], "chasingAnim": ["run"])") +
           (hitClips ? R"(, "gotHitAnim": ["hit"])" : "") + (deathClips ? R"(, "deathAnim": ["die"])" : "") + "}";
}

class FightArena : public SightArena {
protected:
    FightArena() {
        gloam::TypeRegistry::Global().AddComponent<DeathListener>("DeathListener");
        Heard().clear();
    }

    // A silent sound of that many seconds, held by the world as loaded sounds are.
    gloam::Ref<gloam::AudioClip> Sound(const std::string& name, float seconds) {
        auto clip = std::make_unique<gloam::AudioClip>();
        clip->MakeSilent(seconds, 1000);
        return gloam::Ref<gloam::AudioClip>(&static_cast<gloam::AudioClip&>(
            World().AddAsset(name, std::move(clip), gloam::TypeInfoOf<gloam::AudioClip>())));
    }
    // How many voices of `sound` the source is playing now (its clip and its one-shots).
    static int Voices(const gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound) {
        int n = 0;
        for (const auto& voice : source.Voices()) n += voice.clip.Get() == sound.Get() ? 1 : 0;
        return n;
    }
    gloam::AudioSource& AudioOf(const std::string& monster = "Monster") {
        return *Object(monster).GetComponent<gloam::AudioSource>();
    }
    bool Exists(const std::string& path) { return World().Find(path) != nullptr; }
    // Steps frames until `done` holds or `limit` frames have run; false when it never held.
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int frame = 0; frame < limit && !done(); ++frame) Step();
        return done();
    }
    // Frames stepped until `path` is gone, or `limit` when it stays.
    int FramesUntilGone(const std::string& path, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (!Exists(path)) return frame;
        }
        return limit;
    }
};

}  // namespace hostile_test
