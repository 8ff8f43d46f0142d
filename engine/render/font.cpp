/*
 * Loads a font through FreeType, bakes its glyphs into one square coverage picture per pixel size,
 * and lays out text as quads that point into that picture. Load checks the font and keeps its
 * bytes; Atlas renders and packs the glyphs on the first request for a size and returns the cached
 * result afterwards. Layout decodes UTF-8, splits and wraps lines, then places glyphs by the
 * metrics stored in the atlas. Sizes and positions are in pixels with y down, while FreeType hands
 * over 26.6 fixed point (64 units to the pixel) with y up.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "engine/assets/json_document.h"

namespace gloam {

// Turns bytes into code points, with '?' for malformed input instead of an error. The lead byte
// gives the count of following bytes and the top bits; each follower adds six more. For E2 82 AC
// that is 2, then 0x82, then 0x20AC, the euro sign.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(U'?'); ++i; continue; }
        // The sequence runs past the end of the text, so a single '?' stands for all that is left.
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(U'?');
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        out.push_back(ok ? cp : U'?');
        // After a bad sequence only the lead byte is skipped, so an ordinary character that stood
        // where a follower was expected is still decoded on its own.
        i += static_cast<std::size_t>(ok ? extra + 1 : 1);
    }
    return out;
}

// Falls back to '?' and then to whichever glyph comes first, so glyphs_ must not be empty. Atlas
// puts in at least one glyph and Layout returns early without any.
const FontAtlas::Glyph& FontAtlas::Find(char32_t c) const {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) return it->second;
    return glyphs_.begin()->second;
}

// Adds up the advances alone, without kerning, just as Layout moves its pen, so measured and drawn
// widths agree.
float FontAtlas::Measure(std::u32string_view line) const {
    float w = 0.0f;
    for (char32_t c : line) w += Find(c).advance;
    return w;
}

std::vector<GlyphQuad> FontAtlas::Layout(std::string_view utf8, const GuiRect& rect, TextAnchor anchor, bool wordWrap,
                                         float lineSpacing) const {
    std::vector<GlyphQuad> out;
    if (glyphs_.empty()) return out;
    const std::u32string text = DecodeUtf8(utf8);
    // Split into lines, then wrap each at spaces.
    std::vector<std::u32string> lines;
    std::u32string current;
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.push_back(current);
            current.clear();
        } else if (c != U'\r') {
            // Carriage returns are dropped, so Windows line ends break a line once.
            current.push_back(c);
        }
    }
    // Pushed even when empty, so there is at least one line and lines.size() - 1 below cannot wrap
    // around.
    lines.push_back(current);
    if (wordWrap && rect.width > 0.0f) {
        std::vector<std::u32string> wrapped;
        for (const std::u32string& line : lines) {
            std::u32string row;
            std::size_t i = 0;
            while (i < line.size()) {
                std::size_t end = line.find(U' ', i);
                if (end == std::u32string::npos) end = line.size();
                const std::u32string word = line.substr(i, end - i);
                const std::u32string candidate = row.empty() ? word : row + U' ' + word;
                // Greedy wrapping: a word moves down when the row with it would be too wide. The
                // test for an empty row lets a word wider than the rectangle stand alone and
                // overflow, rather than push an empty row before it.
                if (!row.empty() && Measure(candidate) > rect.width) {
                    wrapped.push_back(row);
                    row = word;
                } else {
                    row = candidate;
                }
                i = end + 1;
            }
            // Also runs for an empty line, so blank lines survive the wrapping.
            wrapped.push_back(row);
        }
        lines = std::move(wrapped);
    }

    const int a = static_cast<int>(anchor);
    // The anchor's number counts row by row, three to a row: 5 gives column 2 and row 1, the right
    // edge at middle height.
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    const float step = lineHeight * lineSpacing;
    // Spacing counts between lines but not after the last: three lines of height 20 at spacing 1.5
    // take 30 * 2 + 20 = 80 pixels.
    const float blockHeight = step * static_cast<float>(lines.size() - 1) + lineHeight;
    float top = rect.y;
    if (row == 1) top = rect.y + (rect.height - blockHeight) * 0.5f;
    if (row == 2) top = rect.y + rect.height - blockHeight;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float lineWidth = Measure(lines[l]);
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - lineWidth) * 0.5f;
        if (column == 2) x = rect.x + rect.width - lineWidth;
        x = std::round(x);
        // The baseline is rounded to a whole pixel, so glyph rows line up with screen rows. Across
        // the line only the start is rounded; the advances keep their fractions.
        const float baseline = std::round(top + step * static_cast<float>(l) + ascent);
        for (char32_t c : lines[l]) {
            const Glyph& g = Find(c);
            // A glyph without a picture, such as a space, gives no quad but still moves the pen.
            if (g.x1 > g.x0)
                out.push_back({x + g.x0, baseline + g.y0, x + g.x1, baseline + g.y1, g.s0, g.t0, g.s1, g.t1});
            x += g.advance;
        }
    }
    return out;
}

namespace {

// FreeType's library handle, one per font: a face belongs to the library it was opened with.
struct FreeType {
    FT_Library library = nullptr;
    FreeType() {
        // A failed start leaves a null handle, which Load checks for and the destructor skips.
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FreeType() {
        if (library) FT_Done_FreeType(library);
    }
};

// The character ranges baked into every atlas: Latin, Latin-1, Cyrillic and general punctuation.
struct Range {
    char32_t first;
    int count;
};
// First code and count: 32 to 126, 160 to 255, 0x400 to 0x45F and 0x2010 to 0x202F. Characters
// outside these are drawn with Find's fallback.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x400, 0x60}, {0x2010, 0x20}};

// The side doubles from 256, so at most five sizes are tried: 256, 512, 1024, 2048 and 4096.
constexpr int kMaxAtlasSide = 4096;

// A glyph's coverage as FreeType rendered it, before it is placed in the atlas.
struct Rendered {
    char32_t code;
    int width, height;  ///< pixels
    int left, top;      ///< from the pen to the picture's top left corner, y up
    float advance;      ///< pixels
    std::vector<std::uint8_t> alpha;
};

// The glyphs of every range rendered at `pixelSize`; none when the face cannot take that size.
std::vector<Rendered> RenderGlyphs(FT_Face face, int pixelSize) {
    // The pixel size is the height from the lowest descender to the highest ascender, as the
    // layout's line height assumes.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    // In 26.6 fixed point, so 16 pixels are requested as 1024.
    request.height = static_cast<FT_Long>(pixelSize) * 64;
    std::vector<Rendered> rendered;
    if (FT_Request_Size(face, &request) != 0) return rendered;
    for (const Range& range : kRanges)
        for (int i = 0; i < range.count; ++i) {
            const char32_t code = range.first + static_cast<char32_t>(i);
            const FT_UInt index = FT_Get_Char_Index(face, code);
            // Index 0 means the face has no such character. It is skipped so that Find falls back
            // to '?'; only the space is let through regardless.
            if (index == 0 && code != U' ') continue;
            // Embedded bitmaps are refused because the size check below needs an outline.
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            if (slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
            // A glyph's outline can reach far past its em square; one that would render larger
            // than a few ems is left out rather than rendered.
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            // Eight times the pixel size in 26.6 units: at 16 pixels the limit is 8192, or 128
            // pixels a side. Checked before rendering, so that an oversized bitmap is never
            // allocated.
            const FT_Pos limit = static_cast<FT_Pos>(pixelSize) * 8 * 64;
            if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) continue;
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
            const FT_Bitmap& bitmap = slot->bitmap;
            // Only 8-bit coverage is baked.
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) continue;
            Rendered r{code, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), slot->bitmap_left,
                       slot->bitmap_top, static_cast<float>(slot->advance.x) / 64.0f, {}};
            r.alpha.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
            for (int y = 0; y < r.height; ++y) {
                // A negative pitch means the rows are stored bottom up, so the top row, y = 0, is
                // the last one in memory. Copying only the width leaves out padding at the end of
                // a row.
                const unsigned char* row = bitmap.pitch >= 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch
                                                             : bitmap.buffer + static_cast<std::ptrdiff_t>(r.height - 1 - y) * -bitmap.pitch;
                std::copy(row, row + r.width, r.alpha.begin() + static_cast<std::ptrdiff_t>(y) * r.width);
            }
            rendered.push_back(std::move(r));
        }

    return rendered;
}

}  // namespace

// Ties a face to its library. The destructor body closes the face before the freeType member is
// destroyed, which is the order FreeType needs.
struct Font::Face {
    FreeType freeType;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Defaulted here, where Face is a complete type, because destroying face_ needs its definition.
Font::Font() = default;
Font::~Font() = default;

// Throws ContentError with the label for a font that cannot be used. The font is already owned at
// that point, so a throw frees the face, the library and the bytes.
std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label + ": no such font file");
    auto font = std::unique_ptr<Font>(new Font());
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->label_ = label;
    font->face_ = std::make_unique<Face>();
    Face& f = *font->face_;
    // FreeType reads the bytes in place; they live as long as the font.
    if (!f.freeType.library || font->data_.empty() ||
        FT_New_Memory_Face(f.freeType.library, font->data_.data(), static_cast<FT_Long>(font->data_.size()), 0, &f.face) != 0 ||
        !FT_IS_SCALABLE(f.face))
        throw ContentError(label + ": not a TrueType font that can be read");
    // The real-dimension size request in RenderGlyphs scales by ascender minus descender, so that
    // difference has to be positive.
    if (f.face->units_per_EM == 0 || f.face->ascender <= f.face->descender)
        throw ContentError(label + ": the font has no usable metrics");
    bool latin = false;
    // Stops at the first code from 'A' to 'z' that the face maps; one is enough.
    for (char32_t c = U'A'; c <= U'z' && !latin; ++c) latin = FT_Get_Char_Index(f.face, c) != 0;
    if (!latin) throw ContentError(label + ": the font has no Latin glyphs");
    return font;
}

const FontAtlas& Font::Atlas(int pixelSize) {
    // Clamped before the lookup, so requests for 160 and 200 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 160);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return *it->second;

    FT_Face face = face_->face;
    // Must come before the metrics are read below: it sets the size on the face, and face->size
    // describes whichever size was set last.
    const std::vector<Rendered> rendered = RenderGlyphs(face, pixelSize);

    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = pixelSize;
    atlas->ascent = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    atlas->lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    // Shelves of glyphs, one pixel apart, in the smallest square from 256 up that holds them all;
    // what the largest square cannot hold is left out (and drawn as '?').
    for (int size = 256;; size *= 2) {
        atlas->width = size;
        atlas->height = size;
        // Texture coordinates are fractions of the side, so the placements of a smaller try are of
        // no use in a larger one.
        atlas->glyphs_.clear();
        int x = 1;
        int y = 1;
        int shelf = 0;
        bool fits = true;
        for (const Rendered& r : rendered) {
            // The glyph would cross the right edge, so a new shelf starts below the tallest glyph
            // of this one. At side 256, x = 250 and width 10 need 261 pixels.
            if (x + r.width + 1 > size) {
                x = 1;
                y += shelf + 1;
                shelf = 0;
            }
            if (r.width + 2 > size || y + r.height + 1 > size) {
                fits = false;
                // A smaller square is given up at the first glyph that does not fit; at the
                // largest size the loop goes on, since later, smaller glyphs may still find room.
                if (size < kMaxAtlasSide) break;
                continue;
            }
            const float w = static_cast<float>(size);
            // The box is relative to the pen on the baseline, with y turned downwards: a top of 12
            // and a height of 15 give y0 = -12 and y1 = 3, three pixels below the baseline.
            atlas->glyphs_[r.code] = FontAtlas::Glyph{
                static_cast<float>(r.left), static_cast<float>(-r.top), static_cast<float>(r.left + r.width),
                static_cast<float>(r.height - r.top), static_cast<float>(x) / w, static_cast<float>(y) / w,
                static_cast<float>(x + r.width) / w, static_cast<float>(y + r.height) / w, r.advance};
            x += r.width + 1;
            shelf = std::max(shelf, r.height);
        }
        if (!fits && size < kMaxAtlasSide) continue;
        break;
    }
    // Starts at zero, so the gaps between glyphs stay empty.
    atlas->alpha.assign(static_cast<std::size_t>(atlas->width) * static_cast<std::size_t>(atlas->height), 0);
    for (const Rendered& r : rendered) {
        const auto placed = atlas->glyphs_.find(r.code);
        // Left out for want of room at the largest size, so there is no place to copy it to.
        if (placed == atlas->glyphs_.end()) continue;
        const FontAtlas::Glyph& g = placed->second;
        // Recovers the pixel position from the texture coordinate. The side is a power of two, so
        // the division was exact and x comes back unchanged.
        const int x0 = static_cast<int>(std::lround(g.s0 * static_cast<float>(atlas->width)));
        const int y0 = static_cast<int>(std::lround(g.t0 * static_cast<float>(atlas->height)));
        for (int y = 0; y < r.height; ++y)
            std::copy_n(r.alpha.begin() + static_cast<std::ptrdiff_t>(y) * r.width, r.width,
                        atlas->alpha.begin() + static_cast<std::ptrdiff_t>(y0 + y) * atlas->width + x0);
    }
    // Text always has a glyph to fall back on, if only an empty one.
    if (atlas->glyphs_.empty()) atlas->glyphs_[U'?'] = FontAtlas::Glyph{};
    // The map owns the atlas through a pointer, so the returned reference stays good when other
    // sizes are added later.
    return *atlases_.emplace(pixelSize, std::move(atlas)).first->second;
}

}  // namespace gloam
