/*
 * Reads a clip's length, wrap mode and tracks from JSON and throws ContentError, naming the place,
 * for a value it can't use. LoadFile checks the keys of the whole document, then has ReadClipBody
 * fill the clip from the root.
 */
#include "engine/animation/animation_clip.h"

#include <cmath>

namespace gloam {

void AnimationClip::Describe(Schema& s) {
    s.Field("length", length);
    s.Field("wrapMode", wrapMode);
}

void ReadClipBody(const JsonDocument& doc, const std::string& pointer, const std::string& where, float& length,
                  WrapMode& wrapMode, std::vector<AnimationTrack>& tracks) {
    const Json& node = doc.Root().at(Json::json_pointer(pointer));
    const std::string prefix = where.empty() ? "" : where + ".";
    tracks.clear();
    if (node.contains("tracks")) tracks = ReadTracks(doc, PointerChild(pointer, "tracks"), prefix + "tracks");
    // The end of the tracks is only the fallback: a "length" in the node replaces it even when
    // shorter, so keys up to 2.0 with a length of 1.2 give 1.2.
    length = TracksEnd(tracks);
    if (node.contains("length")) {
        const Json& l = node["length"];
        if (!l.is_number() || !std::isfinite(l.get<float>()) || l.get<float>() < 0.0f)
            throw ContentError(doc.Where(PointerChild(pointer, "length")) + prefix + "length: expected a number of seconds >= 0");
        length = l.get<float>();
    }
    // Set before the key is looked for, so that reading into a used object doesn't keep its
    // earlier mode.
    wrapMode = WrapMode::Default;
    if (node.contains("wrapMode")) {
        const Json& w = node["wrapMode"];
        bool known = false;
        for (const EnumMember& m : EnumMembers(WrapMode{}))
            if (w.is_string() && w.get<std::string>() == m.name) {
                wrapMode = static_cast<WrapMode>(m.value);
                known = true;
            }
        if (!known)
            throw ContentError(doc.Where(PointerChild(pointer, "wrapMode")) + prefix +
                               "wrapMode: expected \"Default\", \"Once\" or \"Loop\"");
    }
}

void AnimationClip::LoadFile(const std::filesystem::path& file, const std::string& label) {
    const JsonDocument doc = JsonDocument::Load(file, label);
    CheckObjectKeys(doc, doc.Root(), "", {"length", "wrapMode", "tracks"});
    // ReadClipBody accepts a node with neither key, so a clip file's need for one of them is
    // checked here.
    if (!doc.Root().contains("length") && !doc.Root().contains("tracks"))
        throw ContentError(label + ": a clip needs a \"length\" or \"tracks\"");
    ReadClipBody(doc, "", "", length, wrapMode, tracks);
}

}  // namespace gloam
