#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"

namespace gloam {

// A sound, loaded by name from sounds/NAME.wav (PCM, 8 or 16 bits, mono or stereo) or sounds/NAME.ogg
// (Vorbis) of the content, or made in code. Its length is known at load; the samples of an Ogg file
// are decoded only when a sound device first needs them. A sound holds at most 64 Mi samples.
class AudioClip : public DataAsset {
public:
    void Describe(Schema& s) override;
    void LoadFile(const std::filesystem::path& file, const std::string& label);

    // A silent clip of that many seconds, for tests and code-made sounds.
    void MakeSilent(float seconds, int frequency = 22050, int channels = 1);

    float Length() const { return length_; }    ///< seconds
    int Channels() const { return channels_; }  ///< 1 or 2
    int Frequency() const { return frequency_; }  ///< frames per second
    std::int64_t Frames() const { return frames_; }
    // Interleaved 16-bit samples; empty (with the error logged once) when an Ogg file cannot be decoded.
    const std::vector<std::int16_t>& Samples() const;

private:
    void SetFormat(int channels, int frequency, std::int64_t frames);
    // The samples of oggFile_, at most the frames announced at load; throws ContentError.
    std::vector<std::int16_t> DecodeOgg() const;

    float length_ = 0.0f;
    int channels_ = 1;
    int frequency_ = 0;
    std::int64_t frames_ = 0;
    std::filesystem::path oggFile_;  ///< decoded on first use; empty for WAV and code-made clips
    std::string label_;
    mutable bool decoded_ = true;
    mutable std::vector<std::int16_t> samples_;
};

// The PCM data of a WAV file's bytes. Throws ContentError naming `label` and the part at fault.
struct WavData {
    int channels = 0;
    int frequency = 0;
    std::vector<std::int16_t> samples;  ///< interleaved
};
WavData ParseWav(std::span<const std::uint8_t> bytes, const std::string& label);

}  // namespace gloam
