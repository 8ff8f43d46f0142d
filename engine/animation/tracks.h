#pragma once

#include <array>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/json_document.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace gloam {

class SceneObject;

// How a clip or a controller state behaves at its end.
enum class WrapMode { Default, Once, Loop };

std::span<const EnumMember> EnumMembers(WrapMode);

enum class TrackTarget { Position, Rotation, Scale, Active, Field };

struct TrackKey {
    float time = 0.0f;               ///< seconds from the start of the clip
    std::array<float, 4> value{};    ///< the first `width` numbers are used; a boolean is 0 or 1
};

// One animated value on the animated object or one of its children, keyed over time. Keys are in
// time order; between two keys numbers move linearly (rotations turn the short way, integer fields
// take the nearest whole number) and booleans hold until the next key.
struct AnimationTrack {
    std::string path;        ///< child path from the animated object ("Door/Hinge"); empty: the object itself
    TrackTarget target = TrackTarget::Position;
    std::string component;   ///< for Field: the component's registered type name
    std::string field;       ///< for Field: the described field's dotted path
    int width = 1;           ///< numbers per key, 1 to 4 (rotations are stored as x, y, z, w)
    bool boolean = false;    ///< keys are true or false
    bool step = false;       ///< hold each key until the next instead of moving between them
    std::vector<TrackKey> keys;
    std::string where;       ///< "controllers/Door.json: states.Open.tracks[1]", for warnings

    // The value at `time`: the first key before it, the last key after it.
    std::array<float, 4> Sample(float time) const;
    float End() const { return keys.empty() ? 0.0f : keys.back().time; }
};

// Reads a "tracks" array: each track is {"path": "Child", "property": "position" | "rotation" | "scale"
// | "active"} or {"path": "Child", "component": "Type", "field": "a.b"}, with "keys": [[time, value], ...]
// and an optional "interpolation": "linear" | "step". `where` names the array in messages. Throws a
// ContentError naming the file, the line and the track.
std::vector<AnimationTrack> ReadTracks(const JsonDocument& doc, const std::string& pointer, const std::string& where);

// The latest key time over all tracks.
float TracksEnd(const std::vector<AnimationTrack>& tracks);

// Throws a ContentError unless `node` (at `pointer`) is an object whose keys are all in `allowed`.
void CheckObjectKeys(const JsonDocument& doc, const Json& node, const std::string& pointer,
                     std::initializer_list<const char*> allowed);

// One set of tracks sampled at a time, with its share in a blend.
struct TrackLayer {
    const std::vector<AnimationTrack>* tracks;
    float time;
    float weight;  ///< > 0
};

// Writes sampled tracks onto an object and its children. It remembers what each track resolved to,
// so a track costs a lookup only when its target was replaced; a track whose target is missing or
// of the wrong kind is skipped with one warning.
class TrackWriter {
public:
    void Apply(const std::vector<AnimationTrack>& tracks, float time, SceneObject& root);
    // Several layers at once (clips in a cross-fade): a value that more than one layer animates gets
    // their weighted mean; booleans and held keys come from the heaviest layer.
    void Blend(std::span<const TrackLayer> layers, SceneObject& root);

private:
    struct Mix {
        const AnimationTrack* track;
        SceneObject* target;
        const void* slot;  ///< the animated field, or null for the object's own properties
        std::array<float, 4> sum;
        float weight;
        std::array<float, 4> heaviest;
        float heaviestWeight;
    };

    struct Binding {
        Handle object;
        Handle component;
        FieldRef field{FieldKind::Float, nullptr};
        bool warned = false;
    };
    bool Bind(const AnimationTrack& track, SceneObject& root, Binding& b);
    void Write(const AnimationTrack& track, const std::array<float, 4>& v, SceneObject& target, Binding& b);

    SceneObject* Resolve(const AnimationTrack& track, SceneObject& root);

    std::unordered_map<const AnimationTrack*, Binding> bindings_;
    std::vector<Mix> mixes_;  ///< reused from blend to blend
};

}  // namespace gloam
