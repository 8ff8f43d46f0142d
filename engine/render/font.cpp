#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "engine/assets/json_document.h"

namespace gloam {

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
        i += static_cast<std::size_t>(ok ? extra + 1 : 1);
    }
    return out;
}

const FontAtlas::Glyph& FontAtlas::Find(char32_t c) const {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) return it->second;
    return glyphs_.begin()->second;
}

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
            current.push_back(c);
        }
    }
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
                if (!row.empty() && Measure(candidate) > rect.width) {
                    wrapped.push_back(row);
                    row = word;
                } else {
                    row = candidate;
                }
                i = end + 1;
            }
            wrapped.push_back(row);
        }
        lines = std::move(wrapped);
    }

    const int a = static_cast<int>(anchor);
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    const float step = lineHeight * lineSpacing;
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
        const float baseline = std::round(top + step * static_cast<float>(l) + ascent);
        for (char32_t c : lines[l]) {
            const Glyph& g = Find(c);
            if (g.x1 > g.x0)
                out.push_back({x + g.x0, baseline + g.y0, x + g.x1, baseline + g.y1, g.s0, g.t0, g.s1, g.t1});
            x += g.advance;
        }
    }
    return out;
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label + ": no such font file");
    auto font = std::make_unique<Font>();
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->label_ = label;
    stbtt_fontinfo info;
    if (font->data_.empty() || stbtt_GetNumberOfFonts(font->data_.data()) < 1 ||
        !stbtt_InitFont(&info, font->data_.data(), stbtt_GetFontOffsetForIndex(font->data_.data(), 0)))
        throw ContentError(label + ": not a TrueType font that can be read");
    return font;
}

const FontAtlas& Font::Atlas(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 160);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return *it->second;

    struct Range {
        int first;
        int count;
    };
    static constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x400, 0x60}, {0x2010, 0x20}};
    constexpr int kRangeCount = 4;
    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = pixelSize;
    std::vector<stbtt_packedchar> packed[kRangeCount];
    for (int size = 256;; size *= 2) {
        atlas->width = size;
        atlas->height = size;
        atlas->alpha.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, atlas->alpha.data(), size, size, 0, 1, nullptr))
            throw ContentError(label_ + ": cannot bake the font");
        stbtt_pack_range ranges[kRangeCount];
        for (int r = 0; r < kRangeCount; ++r) {
            packed[r].assign(static_cast<std::size_t>(kRanges[r].count), stbtt_packedchar{});
            ranges[r] = stbtt_pack_range{};
            ranges[r].font_size = static_cast<float>(pixelSize);
            ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
            ranges[r].num_chars = kRanges[r].count;
            ranges[r].chardata_for_range = packed[r].data();
        }
        const int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges, kRangeCount);
        stbtt_PackEnd(&pc);
        if (ok || size >= 4096) break;
    }
    stbtt_fontinfo info;
    stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    atlas->ascent = static_cast<float>(ascent) * scale;
    atlas->lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    for (int r = 0; r < kRangeCount; ++r)
        for (int i = 0; i < kRanges[r].count; ++i) {
            const stbtt_packedchar& p = packed[r][static_cast<std::size_t>(i)];
            const auto cp = static_cast<char32_t>(kRanges[r].first + i);
            if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0 && cp != U' ') continue;
            const float w = static_cast<float>(atlas->width);
            const float h = static_cast<float>(atlas->height);
            atlas->glyphs_[cp] = FontAtlas::Glyph{p.xoff, p.yoff, p.xoff2, p.yoff2,
                                                  static_cast<float>(p.x0) / w, static_cast<float>(p.y0) / h,
                                                  static_cast<float>(p.x1) / w, static_cast<float>(p.y1) / h,
                                                  p.xadvance};
        }
    if (atlas->glyphs_.empty()) throw ContentError(label_ + ": the font has no Latin glyphs");
    return *atlases_.emplace(pixelSize, std::move(atlas)).first->second;
}

}  // namespace gloam
