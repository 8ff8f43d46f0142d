#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/assets/json_document.h"
#include "engine/core/log.h"

namespace gloam {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

WavData ParseWav(std::span<const std::uint8_t> bytes, const std::string& label) {
    const auto fail = [&](const std::string& what) -> void { throw ContentError(label + ": " + what); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        fail("not a WAV file (no RIFF/WAVE header)");

    WavData out;
    int bits = 0;
    int blockAlign = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (true) {
        if (bytes.size() - at < 8) fail(haveFormat ? "no data chunk" : "no fmt chunk");
        const std::uint8_t* chunk = bytes.data() + at;
        const std::string id(reinterpret_cast<const char*>(chunk), 4);
        const std::size_t size = U32(chunk + 4);
        const std::size_t left = bytes.size() - at - 8;
        if (id == "fmt ") {
            if (size < 16 || size > left) fail("fmt chunk: truncated (" + std::to_string(size) + " bytes announced)");
            const std::uint16_t format = U16(chunk + 8);
            out.channels = U16(chunk + 10);
            out.frequency = static_cast<int>(U32(chunk + 12));
            blockAlign = U16(chunk + 20);
            bits = U16(chunk + 22);
            bool pcm = format == kFormatPcm;
            // WAVE_FORMAT_EXTENSIBLE carries the real format in the first two bytes of its sub-format.
            if (format == kFormatExtensible && size >= 26) pcm = U16(chunk + 8 + 24) == kFormatPcm;
            if (!pcm) fail("fmt chunk: format " + std::to_string(format) + "; only PCM is read");
            if (out.channels != 1 && out.channels != 2)
                fail("fmt chunk: " + std::to_string(out.channels) + " channels; only mono and stereo are read");
            if (bits != 8 && bits != 16)
                fail("fmt chunk: " + std::to_string(bits) + " bits per sample; only 8 and 16 are read");
            if (out.frequency <= 0 || out.frequency > 384000)
                fail("fmt chunk: a sample rate of " + std::to_string(out.frequency) + " Hz");
            if (blockAlign != out.channels * bits / 8)
                fail("fmt chunk: a block size of " + std::to_string(blockAlign) + " bytes for " +
                     std::to_string(out.channels) + " channels of " + std::to_string(bits) + " bits");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) fail("the data chunk comes before the fmt chunk");
            if (size > left)
                fail("data chunk: truncated (" + std::to_string(size) + " bytes announced, " + std::to_string(left) +
                     " in the file)");
            const std::uint8_t* data = chunk + 8;
            const std::size_t frames = size / static_cast<std::size_t>(blockAlign);
            const std::size_t count = frames * static_cast<std::size_t>(out.channels);
            out.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                out.samples[i] = bits == 16 ? static_cast<std::int16_t>(U16(data + 2 * i))
                                            : static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256);
            return out;
        }
        // Chunks are padded to an even size.
        const std::size_t advance = 8 + size + (size & 1);
        if (advance > bytes.size() - at) fail("chunk \"" + id + "\": truncated");
        at += advance;
    }
}

void AudioClip::Describe(Schema& s) {
    s.Field("length", length_);
    s.Field("channels", channels_);
    s.Field("frequency", frequency_);
}

void AudioClip::SetFormat(int channels, int frequency, std::int64_t frames) {
    channels_ = channels;
    frequency_ = frequency;
    frames_ = frames;
    length_ = frequency > 0 ? static_cast<float>(static_cast<double>(frames) / frequency) : 0.0f;
}

void AudioClip::LoadFile(const std::filesystem::path& file, const std::string& label) {
    if (file.extension() == ".ogg") {
        int error = 0;
        stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
        if (!v) throw ContentError(label + ": not an Ogg Vorbis file that can be read (error " + std::to_string(error) + ")");
        const stb_vorbis_info info = stb_vorbis_get_info(v);
        const unsigned frames = stb_vorbis_stream_length_in_samples(v);
        stb_vorbis_close(v);
        if (info.channels < 1 || info.channels > 2)
            throw ContentError(label + ": " + std::to_string(info.channels) + " channels; only mono and stereo are read");
        if (info.sample_rate == 0 || frames == 0) throw ContentError(label + ": the stream has no length");
        SetFormat(info.channels, static_cast<int>(info.sample_rate), frames);
        oggFile_ = file;
        label_ = label;
        samples_.clear();
        decoded_ = false;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label + ": cannot be read");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WavData wav = ParseWav(bytes, label);
    SetFormat(wav.channels, wav.frequency, static_cast<std::int64_t>(wav.samples.size()) / wav.channels);
    samples_ = std::move(wav.samples);
    oggFile_.clear();
    decoded_ = true;
}

void AudioClip::MakeSilent(float seconds, int frequency, int channels) {
    channels = channels == 2 ? 2 : 1;
    frequency = frequency > 0 ? frequency : 22050;
    const auto frames = static_cast<std::int64_t>(std::max(seconds, 0.0f) * static_cast<float>(frequency) + 0.5f);
    SetFormat(channels, frequency, frames);
    samples_.assign(static_cast<std::size_t>(frames * channels), 0);
    oggFile_.clear();
    decoded_ = true;
}

const std::vector<std::int16_t>& AudioClip::Samples() const {
    if (decoded_) return samples_;
    decoded_ = true;
    int channels = 0;
    int rate = 0;
    short* output = nullptr;
    const int frames = stb_vorbis_decode_filename(oggFile_.c_str(), &channels, &rate, &output);
    if (frames < 0 || !output) {
        Log::Error(label_ + ": the Vorbis stream cannot be decoded");
    } else {
        samples_.assign(output, output + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    }
    std::free(output);
    return samples_;
}

}  // namespace gloam
