/*
 * Reads keyframed tracks from JSON, samples them at a time, and writes the values onto scene
 * objects and component fields. ReadTracks checks what can be known from the file alone and throws
 * ContentError; whether a child, component or field exists is found out at the first write, where
 * a failure is a warning. TrackWriter then keeps that binding per track and renews it when the
 * object or component behind it is gone. With several layers Blend first gathers one mix per
 * animated value and writes after all layers are sampled, so a value is set once.
 */
#include "engine/animation/tracks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace gloam {

std::span<const EnumMember> EnumMembers(WrapMode) {
    // Static, because the returned span only points at the table.
    static constexpr EnumMember members[] = {
        {"Default", WrapMode::Default},
        {"Once", WrapMode::Once},
        {"Loop", WrapMode::Loop},
    };
    return members;
}

namespace {

// Keys hold x, y, z, w, while the Quat constructor takes w first; the two helpers are the place
// where the order changes.
Quat ToQuat(const std::array<float, 4>& v) { return Quat(v[3], v[0], v[1], v[2]); }

std::array<float, 4> FromQuat(Quat q) { return {q.x, q.y, q.z, q.w}; }

// Marked noreturn so that functions such as ReadValue may end in a call to it without returning a
// value.
[[noreturn]] void Fail(const JsonDocument& doc, const std::string& pointer, const std::string& where,
                       const std::string& what) {
    throw ContentError(doc.Where(pointer) + where + ": " + what);
}

// Reads one key value into `key`; returns its width (0 for a boolean).
int ReadValue(const JsonDocument& doc, const Json& v, const std::string& pointer, const std::string& where,
              TrackKey& key) {
    if (v.is_boolean()) {
        key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
        // Width 0 sets booleans apart from single numbers, so a track cannot mix true with 1.
        return 0;
    }
    if (v.is_number()) {
        key.value[0] = v.get<float>();
        // A JSON number that is fine as a double, such as 1e39, is too large for a float and can
        // arrive here as infinity.
        if (!std::isfinite(key.value[0])) Fail(doc, pointer, where, "the value is not a finite number");
        return 1;
    }
    if (v.is_array() && !v.empty() && v.size() <= 4) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) Fail(doc, pointer, where, "expected a number, a boolean or an array of 1 to 4 numbers");
            key.value[i] = v[i].get<float>();
            if (!std::isfinite(key.value[i])) Fail(doc, pointer, where, "the value is not a finite number");
        }
        return static_cast<int>(v.size());
    }
    Fail(doc, pointer, where, "expected a number, a boolean or an array of 1 to 4 numbers");
}

void ReadTarget(const JsonDocument& doc, const Json& t, const std::string& pointer, const std::string& where,
                AnimationTrack& track) {
    if (t.contains("property")) {
        if (t.contains("component") || t.contains("field"))
            Fail(doc, pointer, where, "a track animates either a \"property\" or a component's \"field\", not both");
        const Json& p = t["property"];
        const std::string name = p.is_string() ? p.get<std::string>() : "";
        if (name == "position") track.target = TrackTarget::Position;
        else if (name == "rotation") track.target = TrackTarget::Rotation;
        else if (name == "scale") track.target = TrackTarget::Scale;
        else if (name == "active") track.target = TrackTarget::Active;
        else Fail(doc, PointerChild(pointer, "property"), where, "property: expected \"position\", \"rotation\", \"scale\" or \"active\"");
        return;
    }
    if (!t.contains("component") || !t["component"].is_string() || !t.contains("field") || !t["field"].is_string())
        Fail(doc, pointer, where, "expected a \"property\", or a \"component\" type name and a \"field\" path");
    track.target = TrackTarget::Field;
    track.component = t["component"].get<std::string>();
    track.field = t["field"].get<std::string>();
    // The component type must already be registered when the file is loaded. The field path is
    // checked only for being there, since looking it up needs a live component; Bind does that.
    const TypeInfo* type = TypeRegistry::Global().Find(track.component);
    if (!type || type->isAsset)
        Fail(doc, PointerChild(pointer, "component"), where, "unknown component type \"" + track.component + "\"");
    if (track.field.empty()) Fail(doc, PointerChild(pointer, "field"), where, "field: expected a field path");
}

// Checks that every key has the shape the target needs, and stores rotations as quaternions.
void CheckShape(const JsonDocument& doc, const std::string& pointer, const std::string& where, int width,
                AnimationTrack& track) {
    const auto expect = [&](bool ok, const char* what) {
        if (!ok) Fail(doc, pointer, where, std::string("keys: expected ") + what);
    };
    switch (track.target) {
        case TrackTarget::Position:
        case TrackTarget::Scale:
            expect(width == 3, "[x, y, z] values");
            break;
        case TrackTarget::Rotation:
            expect(width == 3 || width == 4, "[x, y, z] Euler angles in degrees or [x, y, z, w] values");
            // Rotation tracks leave here as unit quaternions whatever the file used, so that
            // Sample can slerp them and a width of 3 in the file ends as 4. Field tracks are left
            // as written: their Euler angles are interpolated as plain numbers and converted in
            // Write.
            for (TrackKey& k : track.keys) {
                const Quat q = width == 3 ? Euler(Vec3(k.value[0], k.value[1], k.value[2]))
                                          : glm::normalize(ToQuat(k.value));
                k.value = FromQuat(q);
            }
            width = 4;
            break;
        case TrackTarget::Active:
            expect(width == 0, "true or false");
            break;
        case TrackTarget::Field:
            break;
    }
    // A boolean is stored as one number, so width is at least 1 and this flag keeps the
    // difference. The forced step matters because Write takes anything but 0 as true: a linear
    // change from false to true would switch on right after the first key.
    track.boolean = width == 0;
    track.width = std::max(width, 1);
    if (track.boolean) track.step = true;
}

}  // namespace

void CheckObjectKeys(const JsonDocument& doc, const Json& node, const std::string& pointer,
                     std::initializer_list<const char*> allowed) {
    // Unknown keys are an error rather than ignored, so a misspelt optional key such as
    // "interpolation" cannot silently fall back to its default.
    if (!node.is_object()) throw ContentError(doc.Where(pointer) + (pointer.empty() ? "the file" : pointer) + ": expected an object");
    for (const auto& [key, value] : node.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (known) continue;
        std::string list;
        for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + "\"" + a + "\"";
        throw ContentError(doc.Where(PointerChild(pointer, key)) + "unknown key \"" + key + "\" (expected " + list + ")");
    }
}

std::vector<AnimationTrack> ReadTracks(const JsonDocument& doc, const std::string& pointer, const std::string& where) {
    // The caller must know that `pointer` exists in the document: at() throws the JSON library's
    // own exception for a missing one, not a ContentError.
    const Json& list = doc.Root().at(Json::json_pointer(pointer));
    if (!list.is_array()) Fail(doc, pointer, where, "expected an array of tracks");
    std::vector<AnimationTrack> tracks;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = PointerChild(pointer, i);
        const std::string name = where + "[" + std::to_string(i) + "]";
        const Json& t = list[i];
        CheckObjectKeys(doc, t, at, {"path", "property", "component", "field", "keys", "interpolation"});
        AnimationTrack track;
        // Kept in the track so that a warning from Bind, long after loading, can still name the
        // file and the track.
        track.where = doc.Label() + ": " + name;
        if (t.contains("path")) {
            if (!t["path"].is_string()) Fail(doc, PointerChild(at, "path"), name, "path: expected a child path");
            track.path = t["path"].get<std::string>();
        }
        ReadTarget(doc, t, at, name, track);
        if (t.contains("interpolation")) {
            const Json& m = t["interpolation"];
            // A value that is not a string compares unequal to both names and so ends in the same
            // error.
            if (m == "step") track.step = true;
            else if (m != "linear") Fail(doc, PointerChild(at, "interpolation"), name, "interpolation: expected \"linear\" or \"step\"");
        }
        if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
            Fail(doc, at, name, "keys: expected [[time, value], ...] with at least one key");
        // -1 means no key has been read yet; 0 is already the width of a boolean.
        int width = -1;
        const Json& keys = t["keys"];
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::string keyAt = PointerChild(PointerChild(at, "keys"), k);
            const Json& pair = keys[k];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number())
                Fail(doc, keyAt, name, "keys[" + std::to_string(k) + "]: expected [time, value]");
            TrackKey key;
            key.time = pair[0].get<float>();
            if (!std::isfinite(key.time) || key.time < 0.0f)
                Fail(doc, keyAt, name, "keys[" + std::to_string(k) + "]: the time must be a number of seconds >= 0");
            // Equal times are allowed and make a jump: with keys [0, 0], [1, 0], [1, 5], [2, 5]
            // the value is 0 just before time 1 and 5 from time 1 on.
            if (!track.keys.empty() && key.time < track.keys.back().time)
                Fail(doc, keyAt, name, "keys[" + std::to_string(k) + "]: keys must be in time order");
            const int w = ReadValue(doc, pair[1], PointerChild(keyAt, 1), name + ".keys[" + std::to_string(k) + "]", key);
            if (width >= 0 && w != width)
                Fail(doc, keyAt, name, "keys[" + std::to_string(k) + "]: every key of a track has the same kind of value");
            width = w;
            track.keys.push_back(key);
        }
        CheckShape(doc, at, name, width, track);
        tracks.push_back(std::move(track));
    }
    return tracks;
}

float TracksEnd(const std::vector<AnimationTrack>& tracks) {
    float end = 0.0f;
    for (const auto& t : tracks) end = std::max(end, t.End());
    return end;
}

std::array<float, 4> AnimationTrack::Sample(float time) const {
    if (keys.empty()) return {};
    // Outside the keys the nearest end value holds. These two returns also ensure that the search
    // below finds a later key that has one before it.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const TrackKey& k) { return t < k.time; });
    const TrackKey& b = *next;
    const TrackKey& a = *(next - 1);
    if (step || b.time <= a.time) return a.value;
    // For keys at 1 and 3 s, time 1.5 gives f = 0.25, so values 10 and 20 give 12.5.
    const float f = (time - a.time) / (b.time - a.time);
    // Slerp keeps the result a unit quaternion, which mixing the four numbers one by one would
    // not.
    if (target == TrackTarget::Rotation) return FromQuat(Slerp(ToQuat(a.value), ToQuat(b.value), f));
    std::array<float, 4> out{};
    for (int i = 0; i < width; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    return out;
}

// Turns the names in the track into handles in `b`. A failure sets `warned`, which does more than
// silence the log: Resolve does not call Bind again for such a binding, so a child or component
// added later is not picked up.
bool TrackWriter::Bind(const AnimationTrack& track, SceneObject& root, Binding& b) {
    SceneObject* target = &root;
    if (!track.path.empty()) {
        Transform* t = root.GetTransform().Find(track.path);
        target = t ? &t->Owner() : nullptr;
    }
    if (!target) {
        if (!b.warned) Log::Warning(track.where + ": \"" + root.Name() + "\" has no child \"" + track.path + "\"");
        b.warned = true;
        return false;
    }
    b.object = target->GetHandle();
    if (track.target != TrackTarget::Field) return true;

    Component* component = nullptr;
    // The loop runs to the end, so with several components of this type the last one is bound.
    for (const auto& c : target->Components())
        if (c->TypeName() == track.component) component = c.get();
    FieldRef field{FieldKind::Float, nullptr};
    const bool found = component && FindFieldByPath([&](Schema& s) { component->Describe(s); }, track.field, field);
    std::string problem;
    if (!component) problem = "\"" + target->Name() + "\" has no " + track.component;
    else if (!found) problem = track.component + " has no field \"" + track.field + "\"";
    else {
        // The width must suit the field. A bool field takes true/false or one number, but a
        // numeric field refuses booleans. Three numbers are Euler angles for a quaternion and an
        // opaque colour for a colour field.
        const int w = track.boolean ? 0 : track.width;
        bool fits = false;
        switch (field.kind) {
            case FieldKind::Bool: fits = w <= 1; break;
            case FieldKind::Int32:
            case FieldKind::Int64:
            case FieldKind::Float:
            case FieldKind::Double: fits = w == 1; break;
            case FieldKind::Vector2: fits = w == 2; break;
            case FieldKind::Vector3: fits = w == 3; break;
            case FieldKind::Quaternion: fits = w == 3 || w == 4; break;
            case FieldKind::Colour: fits = w == 3 || w == 4; break;
            default: break;
        }
        if (!fits)
            problem = track.component + "." + track.field + " is " + FieldKindName(field.kind) +
                      ", which these keys cannot animate";
    }
    if (!problem.empty()) {
        if (!b.warned) Log::Warning(track.where + ": " + problem);
        b.warned = true;
        b.object = {};
        return false;
    }
    // `field` points into the component's own memory, so this handle is kept beside it for Resolve
    // to check before the pointer is used again.
    b.component = component->GetHandle();
    b.field = field;
    return true;
}

void TrackWriter::Write(const AnimationTrack& track, const std::array<float, 4>& v, SceneObject& target, Binding& b) {
    Transform& t = target.GetTransform();
    switch (track.target) {
        case TrackTarget::Position: t.SetLocalPosition(Vec3(v[0], v[1], v[2])); return;
        case TrackTarget::Rotation: t.SetLocalRotation(ToQuat(v)); return;
        case TrackTarget::Scale: t.SetLocalScale(Vec3(v[0], v[1], v[2])); return;
        case TrackTarget::Active:
            // Set only on a change, since this runs for each write and the value mostly stays the
            // same between keys.
            if (target.ActiveSelf() != (v[0] != 0.0f)) target.SetActive(v[0] != 0.0f);
            return;
        case TrackTarget::Field: break;
    }
    const FieldRef& f = b.field;
    switch (f.kind) {
        case FieldKind::Bool: f.As<bool>() = v[0] != 0.0f; break;
        // Rounded to the nearest integer, not cut off: 2.9999 from an interpolation gives 3, and
        // -2.5 gives -3.
        case FieldKind::Int32: f.As<std::int32_t>() = static_cast<std::int32_t>(std::lround(v[0])); break;
        case FieldKind::Int64: f.As<std::int64_t>() = std::llround(v[0]); break;
        case FieldKind::Float: f.As<float>() = v[0]; break;
        case FieldKind::Double: f.As<double>() = v[0]; break;
        case FieldKind::Vector2: f.As<Vec2>() = Vec2(v[0], v[1]); break;
        case FieldKind::Vector3: f.As<Vec3>() = Vec3(v[0], v[1], v[2]); break;
        case FieldKind::Quaternion:
            // Four-number field keys are interpolated number by number, which shortens the
            // quaternion, so it is brought back to unit length.
            f.As<Quat>() = track.width == 3 ? Euler(Vec3(v[0], v[1], v[2])) : glm::normalize(ToQuat(v));
            break;
        case FieldKind::Colour: f.As<Color>() = Color{v[0], v[1], v[2], track.width == 4 ? v[3] : 1.0f}; break;
        default: break;
    }
}

// Bindings are found by the track's address and remember the object found under the first root. So
// the tracks must stay where they are in memory, and one writer should serve one root. While the
// object lives the path is not looked up again, even if the child is renamed or moved.
SceneObject* TrackWriter::Resolve(const AnimationTrack& track, SceneObject& root) {
    Binding& b = bindings_[&track];
    auto* target = static_cast<SceneObject*>(ObjectTable::Lookup(b.object));
    // A field track also goes stale when only its component is gone; Bind then finds a replacement
    // of the same type on the object at the path.
    const bool stale = !target || (track.target == TrackTarget::Field && !ObjectTable::Lookup(b.component));
    if (!stale) return target;
    if (b.warned || !Bind(track, root, b)) return nullptr;
    return static_cast<SceneObject*>(ObjectTable::Lookup(b.object));
}

void TrackWriter::Apply(const std::vector<AnimationTrack>& tracks, float time, SceneObject& root) {
    for (const AnimationTrack& track : tracks)
        if (SceneObject* target = Resolve(track, root)) Write(track, track.Sample(time), *target, bindings_[&track]);
}

void TrackWriter::Blend(std::span<const TrackLayer> layers, SceneObject& root) {
    // A single layer is written at full strength whatever its weight: a clip fading in alone at
    // weight 0.1 shows its whole pose at once.
    if (layers.size() == 1) {
        Apply(*layers[0].tracks, layers[0].time, root);
        return;
    }
    mixes_.clear();
    for (const TrackLayer& layer : layers) {
        for (const AnimationTrack& track : *layer.tracks) {
            SceneObject* target = Resolve(track, root);
            if (!target) continue;
            // The field's address tells two fields of one object apart; for the transform and
            // active targets the object and the target kind are enough.
            const void* slot = track.target == TrackTarget::Field ? bindings_[&track].field.ptr : nullptr;
            auto mix = std::find_if(mixes_.begin(), mixes_.end(), [&](const Mix& m) {
                return m.target == target && m.track->target == track.target && m.slot == slot;
            });
            std::array<float, 4> v = track.Sample(layer.time);
            if (mix == mixes_.end()) {
                // The mix begins with an empty sum and weight 0, because the shared lines below
                // add this first layer too. Its value is already noted as the heaviest.
                mixes_.push_back({&track, target, slot, {}, 0.0f, v, layer.weight});
                mix = mixes_.end() - 1;
            } else if (track.width != mix->track->width || track.boolean != mix->track->boolean) {
                continue;  // two clips animate one value with different kinds of keys: the first wins
            }
            // Rotations are added on the same side of the sphere, so that the mean turns the short way.
            if (track.target == TrackTarget::Rotation && mix->weight > 0.0f) {
                // One rotation has two quaternions, q and -q. Without the flip, [0, 0, 0, 1] and
                // [0, 0, 0, -1] at equal weights would cancel to zero although they mean the same
                // turn.
                float dot = 0.0f;
                for (int i = 0; i < 4; ++i) dot += mix->sum[i] * v[i];
                if (dot < 0.0f)
                    for (float& x : v) x = -x;
            }
            for (int i = 0; i < 4; ++i) mix->sum[i] += v[i] * layer.weight;
            mix->weight += layer.weight;
            // Strictly greater, so at equal weights the earlier layer keeps its value.
            if (layer.weight > mix->heaviestWeight) {
                mix->heaviestWeight = layer.weight;
                mix->heaviest = v;
            }
        }
    }
    for (Mix& m : mixes_) {
        std::array<float, 4> v = m.heaviest;
        // Stepped values cannot be averaged and take the heaviest layer's value; the first track
        // of the mix decides which way is used. The others are divided by the weight that reached
        // this value, not by 1: 10 at weight 0.25 and 20 at 0.5 sum to 12.5, and 12.5 / 0.75 is
        // about 16.7. A value animated by one layer alone therefore comes out unweakened.
        if (!m.track->step && m.weight > 0.0f)
            for (int i = 0; i < 4; ++i) v[i] = m.sum[i] / m.weight;
        if (m.track->target == TrackTarget::Rotation) {
            const Quat q = ToQuat(v);
            // Opposed rotations can average to almost nothing, which has no direction to
            // normalise; the object then keeps the rotation it has.
            if (glm::length(q) < 1e-6f) continue;
            v = FromQuat(glm::normalize(q));
        }
        Write(*m.track, v, *m.target, bindings_[m.track]);
    }
}

}  // namespace gloam
