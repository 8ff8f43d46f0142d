#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/gui.h"

namespace gloam {

// One glyph placed on screen: pixel corners (origin top left, y down) and atlas coordinates.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float s0, t0, s1, t1;
};

// A font's glyphs baked at one pixel size into a one-channel picture: Latin, Latin-1 and Cyrillic.
class FontAtlas {
public:
    int pixelSize = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;  ///< width x height coverage, rows from the top
    float ascent = 0.0f;   ///< pixels above the baseline
    float lineHeight = 0.0f;

    // Advance of one line of text in pixels.
    float Measure(std::u32string_view line) const;
    // Lays `text` out in `rect` (pixels, origin top left) as the GUI does: aligned by `anchor`,
    // wrapped at spaces when `wordWrap`, lines split at "\n".
    std::vector<GlyphQuad> Layout(std::string_view utf8, const GuiRect& rect, TextAnchor anchor, bool wordWrap,
                                  float lineSpacing = 1.0f) const;

private:
    friend class Font;
    struct Glyph {
        float x0, y0, x1, y1;  ///< offsets from the pen, pixels
        float s0, t0, s1, t1;
        float advance;
    };
    const Glyph& Find(char32_t c) const;
    std::map<char32_t, Glyph> glyphs_;
};

// A TrueType font file with its atlases, baked on first use of each size.
// Fonts are read with FreeType, which checks every table of the file against its size.
class Font {
public:
    // Reads a .ttf file; throws ContentError naming `label` when it cannot be read or maps no Latin
    // letter.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file, const std::string& label);
    ~Font();
    // The glyphs at that size (4 to 160 pixels), baked on first use. Never fails: a glyph that
    // cannot be rendered or placed is left out, and text falls back to '?'.
    const FontAtlas& Atlas(int pixelSize);

private:
    struct Face;
    Font();

    std::vector<unsigned char> data_;
    std::unique_ptr<Face> face_;
    std::string label_;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

std::u32string DecodeUtf8(std::string_view text);

// The font the engine draws with when none is named: DejaVu Sans from the system's fonts.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace gloam
