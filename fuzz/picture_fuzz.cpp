// Feeds arbitrary bytes to the picture reader (PNG, JPG, TGA and BMP are told apart by their
// contents, not by the file's name). Only a ContentError may come out of it, and a picture read
// has the size it says.

#include <cstdint>
#include <cstdlib>

#include "engine/assets/json_document.h"
#include "engine/assets/texture.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path file = fuzz::Folder("picture-fuzz") / "textures" / "f.png";
    fuzz::Write(file, data, size);
    try {
        gloam::Texture texture;
        texture.LoadFile(file, "textures/f.png");
        if (texture.Pixels().size() != static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()) * 4)
            std::abort();
    } catch (const gloam::ContentError&) {
    }
    return 0;
}
