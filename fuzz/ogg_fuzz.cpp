// Feeds arbitrary bytes to the Ogg Vorbis reader, then decodes what it accepted. Only a
// ContentError may come out of the load, and the decoded samples never exceed the length the load
// announced.

#include <cstdint>
#include <cstdlib>

#include "engine/assets/json_document.h"
#include "engine/audio/audio_clip.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path file = fuzz::Folder("ogg-fuzz") / "sounds" / "f.ogg";
    fuzz::Write(file, data, size);
    try {
        gloam::AudioClip clip;
        clip.LoadFile(file, "sounds/f.ogg");
        if (clip.Samples().size() > static_cast<std::size_t>(clip.Frames() * clip.Channels())) std::abort();
    } catch (const gloam::ContentError&) {
    }
    return 0;
}
