/*
 * Turns WAV and Ogg Vorbis files into interleaved 16-bit samples. A WAV file is parsed in full at
 * load; an Ogg file is opened then only for its format and length, and its path is kept so that
 * Samples can reopen and decode it on first use. Both paths, and silent clips, pass through
 * SetFormat, which keeps channels, frequency, frames and length in step. The decoded_ flag says
 * whether samples_ is final or still has to come from the Ogg file. Loading checks the new file
 * before it changes the clip, so a refused file leaves the earlier sound in place.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include <vorbis/vorbisfile.h>

#include "engine/assets/json_document.h"
#include "engine/core/log.h"

namespace gloam {

namespace {

// WAV numbers are little-endian. Building them from bytes works on any host and at any alignment:
// 44 AC 00 00 gives 0x44 + 0xAC00 = 44100. The casts come before the shifts so that a high top
// byte does not shift into an int's sign bit.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxFrequency = 384000;
// At most 64 Mi samples (128 MiB) per sound, about twelve minutes of 44.1 kHz stereo: a file's
// header can announce any length, and nothing is allocated before it is checked against this.
constexpr std::int64_t kMaxSamples = std::int64_t{1} << 26;

// An Ogg Vorbis file opened with the reference decoder, closed when it goes.
class VorbisFile {
public:
    explicit VorbisFile(const std::filesystem::path& file) { open_ = ov_fopen(file.c_str(), &vf_) == 0; }
    ~VorbisFile() {
        if (open_) ov_clear(&vf_);
    }
    // A copy would share the decoder's buffers and file handle, and both destructors would clear
    // them.
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    bool Open() const { return open_; }
    OggVorbis_File* Get() { return &vf_; }

private:
    OggVorbis_File vf_{};
    bool open_ = false;
};

// The format of an opened stream, checked against what the clips hold; throws ContentError.
struct OggFormat {
    int channels = 0;
    int frequency = 0;
    std::int64_t frames = 0;
};
OggFormat CheckOggFormat(VorbisFile& file, const std::string& label) {
    // Link -1 means the current link, which is the first one just after opening.
    const vorbis_info* info = ov_info(file.Get(), -1);
    if (!info) throw ContentError(label + ": the Vorbis stream has no header");
    OggFormat out;
    out.channels = info->channels;
    if (out.channels != 1 && out.channels != 2)
        throw ContentError(label + ": " + std::to_string(out.channels) + " channels; only mono and stereo are read");
    // The rate is a long, so it is bounded here before it is narrowed to int.
    if (info->rate <= 0 || info->rate > kMaxFrequency)
        throw ContentError(label + ": a sample rate of " + std::to_string(info->rate) + " Hz");
    out.frequency = static_cast<int>(info->rate);
    // Every link of a chained file must have the first one's layout, or the samples would be read
    // with the wrong number of channels.
    const long links = ov_streams(file.Get());
    for (long link = 1; link < links; ++link) {
        const vorbis_info* other = ov_info(file.Get(), static_cast<int>(link));
        if (!other || other->channels != info->channels || other->rate != info->rate)
            throw ContentError(label + ": link " + std::to_string(link) + " of the stream changes its channels or rate");
    }
    // With -1 this is the total over all links. It is negative when the stream cannot be seeked,
    // so the next test catches that as well as an empty stream.
    const ogg_int64_t frames = ov_pcm_total(file.Get(), -1);
    if (frames <= 0) throw ContentError(label + ": the stream has no length");
    // Dividing the limit avoids overflow in frames * channels: stereo may have 67108864 / 2 =
    // 33554432 frames.
    if (frames > kMaxSamples / out.channels)
        throw ContentError(label + ": " + std::to_string(frames) + " frames; at most " +
                           std::to_string(kMaxSamples / out.channels) + " are read");
    out.frames = frames;
    return out;
}

}  // namespace

// Walks the chunks after the 12-byte header, skipping unknown ones, and returns at the first data
// chunk. The fmt chunk must come before it, since the sample layout is needed to read the data.
WavData ParseWav(std::span<const std::uint8_t> bytes, const std::string& label) {
    // This always throws, so the code after a failed check can rely on the value being good.
    const auto fail = [&](const std::string& what) -> void { throw ContentError(label + ": " + what); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        fail("not a WAV file (no RIFF/WAVE header)");

    WavData out;
    int bits = 0;
    int blockAlign = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (true) {
        // Here `at` is never past the end, because each advance is checked below, so the
        // subtraction cannot wrap.
        if (bytes.size() - at < 8) fail(haveFormat ? "no data chunk" : "no fmt chunk");
        const std::uint8_t* chunk = bytes.data() + at;
        const std::string id(reinterpret_cast<const char*>(chunk), 4);
        const std::size_t size = U32(chunk + 4);
        const std::size_t left = bytes.size() - at - 8;
        if (id == "fmt ") {
            // The fields read below take the first 16 bytes of the chunk's body.
            if (size < 16 || size > left) fail("fmt chunk: truncated (" + std::to_string(size) + " bytes announced)");
            const std::uint16_t format = U16(chunk + 8);
            out.channels = U16(chunk + 10);
            // A rate above the int range turns negative here and is refused by the range check
            // below.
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
            if (out.frequency <= 0 || out.frequency > kMaxFrequency)
                fail("fmt chunk: a sample rate of " + std::to_string(out.frequency) + " Hz");
            // For 16-bit stereo this must be 2 * 16 / 8 = 4. The check also keeps blockAlign above
            // zero for the division in the data chunk.
            if (blockAlign != out.channels * bits / 8)
                fail("fmt chunk: a block size of " + std::to_string(blockAlign) + " bytes for " +
                     std::to_string(out.channels) + " channels of " + std::to_string(bits) + " bits");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) fail("the data chunk comes before the fmt chunk");
            // Must come before the resize, so that the buffer is sized from bytes that are really
            // there.
            if (size > left)
                fail("data chunk: truncated (" + std::to_string(size) + " bytes announced, " + std::to_string(left) +
                     " in the file)");
            const std::uint8_t* data = chunk + 8;
            // Only whole frames are kept: 10 bytes in blocks of 4 give 2 frames, and the last 2
            // bytes are dropped.
            const std::size_t frames = size / static_cast<std::size_t>(blockAlign);
            const std::size_t count = frames * static_cast<std::size_t>(out.channels);
            out.samples.resize(count);
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes
            // 0 and 255 becomes 32512. 16-bit samples are already signed and keep their bits.
            for (std::size_t i = 0; i < count; ++i)
                out.samples[i] = bits == 16 ? static_cast<std::int16_t>(U16(data + 2 * i))
                                            : static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256);
            return out;
        }
        // Chunks are padded to an even size.
        const std::size_t advance = 8 + size + (size & 1);
        // The pad byte counts too: a 5-byte chunk needs 8 + 5 + 1 = 14 bytes, even at the end of
        // the file.
        if (advance > bytes.size() - at) fail("chunk \"" + id + "\": truncated");
        at += advance;
    }
}

void AudioClip::Describe(Schema& s) {
    s.Field("length", length_);
    s.Field("channels", channels_);
    s.Field("frequency", frequency_);
}

// The division is done in double because a float cannot hold every large frame count exactly.
// 66150 frames at 44100 Hz give 1.5 seconds; a frequency of zero gives length 0.
void AudioClip::SetFormat(int channels, int frequency, std::int64_t frames) {
    channels_ = channels;
    frequency_ = frequency;
    frames_ = frames;
    length_ = frequency > 0 ? static_cast<float>(static_cast<double>(frames) / frequency) : 0.0f;
}

void AudioClip::LoadFile(const std::filesystem::path& file, const std::string& label) {
    if (file.extension() == ".ogg") {
        VorbisFile ogg(file);
        if (!ogg.Open()) throw ContentError(label + ": not an Ogg Vorbis file that can be read");
        const OggFormat format = CheckOggFormat(ogg, label);
        SetFormat(format.channels, format.frequency, format.frames);
        // The decoder is closed on return, so the path and label are kept for DecodeOgg to reopen
        // the file and name it in errors.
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
    // Set before decoding, so that a file that fails is not tried, and its error not logged, at
    // every call.
    decoded_ = true;
    try {
        samples_ = DecodeOgg();
    } catch (const ContentError& e) {
        samples_.clear();
        Log::Error(e.what());
    }
    return samples_;
}

std::vector<std::int16_t> AudioClip::DecodeOgg() const {
    VorbisFile ogg(oggFile_);
    if (!ogg.Open()) throw ContentError(label_ + ": the Vorbis stream cannot be decoded");
    const OggFormat format = CheckOggFormat(ogg, label_);
    // Length and format were published at load, so a file replaced since then with another layout
    // is refused.
    if (format.channels != channels_ || format.frequency != frequency_)
        throw ContentError(label_ + ": the file changed since it was loaded");
    // The length announced at load is the most that is kept: a stream whose pages lie about their
    // positions can decode to more than it announced.
    const auto budget = static_cast<std::size_t>(frames_ * channels_);
    std::vector<std::int16_t> out;
    out.reserve(budget);
    char buffer[8192];
    int section = 0;
    while (out.size() < budget) {
        // Asks for little-endian, 2-byte, signed samples. The result counts bytes, hence the
        // halving below, and one call may fill only part of the buffer.
        const long got = ov_read(ogg.Get(), buffer, sizeof buffer, 0, 2, 1, &section);
        // The stream may end before the budget is reached; the result is then shorter than
        // Frames() announces, with no padding.
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the data: the decoder picks up after it
        if (got < 0) throw ContentError(label_ + ": the Vorbis stream cannot be decoded (error " + std::to_string(got) + ")");
        const vorbis_info* info = ov_info(ogg.Get(), section);
        if (!info || info->channels != channels_)
            throw ContentError(label_ + ": a link of the stream changes its channels");
        // The last block is trimmed to the budget: with 10000 samples allowed and full buffers of
        // 4096, the third adds 1808.
        const std::size_t samples = std::min(static_cast<std::size_t>(got) / 2, budget - out.size());
        const std::size_t at = out.size();
        out.resize(at + samples);
        std::memcpy(out.data() + at, buffer, samples * 2);
    }
    return out;
}

}  // namespace gloam
