#pragma once

// WAV files written by the audio tests, whole or broken on purpose.

#include <cstdint>
#include <string>

namespace audio_test {

struct WavShape {
    int channels = 1;
    int frequency = 1000;
    int bits = 16;
    int frames = 500;
    int format = 1;       ///< 1 is PCM
    int cutBytes = 0;     ///< bytes taken off the end of the file
};

inline void PutLe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A RIFF/WAVE file with a fmt and a data chunk of a rising ramp.
inline std::string Wav(const WavShape& w) {
    const int block = w.channels * w.bits / 8;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(w.frames * block);
    std::string out = "RIFF";
    PutLe(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, static_cast<std::uint32_t>(w.format), 2);
    PutLe(out, static_cast<std::uint32_t>(w.channels), 2);
    PutLe(out, static_cast<std::uint32_t>(w.frequency), 4);
    PutLe(out, static_cast<std::uint32_t>(w.frequency * block), 4);
    PutLe(out, static_cast<std::uint32_t>(block), 2);
    PutLe(out, static_cast<std::uint32_t>(w.bits), 2);
    out += "data";
    PutLe(out, dataSize, 4);
    for (int i = 0; i < w.frames * w.channels; ++i) PutLe(out, static_cast<std::uint32_t>(i * 7), w.bits / 8);
    out.resize(out.size() - static_cast<std::size_t>(w.cutBytes));
    return out;
}

}  // namespace audio_test
