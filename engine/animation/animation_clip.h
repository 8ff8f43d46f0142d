#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/tracks.h"
#include "engine/core/data_asset.h"

namespace gloam {

// A clip for clip players, loaded by name from clips/NAME.json of the content:
//     {"length": 1.2, "wrapMode": "Loop", "tracks": [...]}
// "length" (seconds) defaults to the last key's time; "wrapMode" to Default (the player decides);
// "tracks" may be left out for a clip that only has to last its length.
class AnimationClip : public DataAsset {
public:
    float length = 0.0f;  ///< seconds at speed 1, >= 0
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationTrack> tracks;

    void Describe(Schema& s) override;
    void LoadFile(const std::filesystem::path& file, const std::string& label);
};

// Reads "length", "wrapMode" and "tracks" of the object at `pointer`, as clip files and controller
// states hold them; `where` names that object in messages.
void ReadClipBody(const JsonDocument& doc, const std::string& pointer, const std::string& where, float& length,
                  WrapMode& wrapMode, std::vector<AnimationTrack>& tracks);

}  // namespace gloam
