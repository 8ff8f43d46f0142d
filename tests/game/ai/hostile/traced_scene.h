#pragma once

// A scene of the game's content played with its trace kept, as `gloam run --trace` plays it: what
// each character decided, and when, is read back by the character's name.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "tests/game/scripted_scene.h"

namespace traced_scene {

class TracedScene : public scripted_scene::ScriptedScene {
protected:
    TracedScene(const char* folder, const char* scene) : ScriptedScene(folder), scene_(scene) {}

    void Play(const std::string& script) {
        ScriptedScene::Play(scene_, script);
        World().Trace().Keep(true);
    }

    // The trace records of one character, in the order they were made.
    std::vector<gloam::TraceRecord> Trace(const std::string& who) {
        std::vector<gloam::TraceRecord> mine;
        for (const gloam::TraceRecord& r : World().Trace().Records())
            if (r.object == who) mine.push_back(r);
        return mine;
    }
    // The first record of `who` into the situation `to` (and for `cause`, when given) at or after
    // frame `from`.
    std::optional<gloam::TraceRecord> First(const std::string& who, const std::string& to,
                                            const std::string& cause = {}, std::int64_t from = 0) {
        for (const gloam::TraceRecord& r : Trace(who))
            if (r.frame >= from && r.to == to && (cause.empty() || r.cause == cause)) return r;
        return std::nullopt;
    }
    // The trace of one character as text, for failure messages.
    std::string Told(const std::string& who) {
        std::string text;
        for (const gloam::TraceRecord& r : Trace(who)) text += gloam::TraceLog::JsonLine(r) + "\n";
        return text;
    }

private:
    std::string scene_;
};

}  // namespace traced_scene
