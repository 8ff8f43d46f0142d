// Feeds arbitrary bytes to the font reader as a .ttf file, then bakes an atlas and lays a line of
// text out with it. Only a ContentError may come out.

#include <cstdint>

#include "engine/assets/json_document.h"
#include "engine/render/font.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path file = fuzz::Folder("font-fuzz") / "fonts" / "f.ttf";
    fuzz::Write(file, data, size);
    try {
        auto font = gloam::Font::Load(file, "fonts/f.ttf");
        const gloam::FontAtlas& atlas = font->Atlas(14);
        (void)atlas.Layout("Dark hall, \xd0\xa2\xd1\x8c\xd0\xbc\xd0\xb0 \xe2\x80\x94 ?", {0, 0, 200, 50},
                           gloam::TextAnchor::MiddleCenter, true);
    } catch (const gloam::ContentError&) {
    }
    return 0;
}
