// The renderer's flat drawing: sprite batches, world text, full-screen videos, the GUI draw list and
// the debug overlay.

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/content.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/renderer_internal.h"
#include "engine/render/text_mesh.h"
#include "engine/render/video_player.h"
#include "engine/ui/gui.h"

namespace gloam {

namespace {

// The default skin: white text on dark, translucent boxes and buttons.
constexpr int kDefaultFontSize = 14;
// These three serve elements that have no style. PaintCommand multiplies them by the command's
// colour, so under a GUI alpha of 0.5 a box ends at 0.6 * 0.5 = 0.3 opacity.
constexpr Color kBoxColor{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kButtonColor{0.12f, 0.12f, 0.12f, 0.8f};
constexpr Color kButtonHoverColor{0.3f, 0.3f, 0.3f, 0.85f};

Color Tint(Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Appends two triangles that share the diagonal from (x0, y0) to (x1, y1), six vertices in all, so
// that many rectangles fit into one GL_TRIANGLES draw without an index buffer. (s0, t0) belongs to
// the first corner and (s1, t1) to the opposite one, whichever way y runs.
void AddRect(std::vector<SpriteVertex>& out, float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
             Color c, float z = 0.0f) {
    out.push_back({{x0, y0, z}, {s0, t0}, c});
    out.push_back({{x1, y0, z}, {s1, t0}, c});
    out.push_back({{x1, y1, z}, {s1, t1}, c});
    out.push_back({{x0, y0, z}, {s0, t0}, c});
    out.push_back({{x1, y1, z}, {s1, t1}, c});
    out.push_back({{x0, y1, z}, {s0, t1}, c});
}

}  // namespace

// Uploads the vertices and draws them in one call. Blending, depth test, scissor and framebuffer
// stay as the caller set them. The vertex layout of `quads` must suit `primitive`: six a rectangle
// for triangles, pairs for GL_LINES.
void Renderer::Impl::DrawSprites(const std::vector<SpriteVertex>& quads, const glm::mat4& matrix, SpriteMode mode,
                                 GLuint texture, GLenum primitive) {
    if (quads.empty()) return;
    // The mode's number selects the shader variant and is written into its source as SPRITE_MODE,
    // so the enum's values and the shader's cases must change together.
    const auto key = static_cast<std::uint32_t>(mode);
    GlProgram& program = sprite.Get(key, [&] { return "#define SPRITE_MODE " + std::to_string(key) + "\n"; });
    program.Use();
    glUniformMatrix4fv(program.U("uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform1i(program.U("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(spriteVao);
    // A vertex array does not bring back the GL_ARRAY_BUFFER binding, so the buffer is bound by
    // itself; otherwise glBufferData would fill whatever buffer was bound last.
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    // New storage for each batch lets a draw still waiting in the GPU's queue keep its old
    // vertices while the same buffer is used again.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(SpriteVertex)), quads.data(), GL_STREAM_DRAW);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(quads.size()));
    glBindVertexArray(0);
}

// Finds a font by content name, loading it on first use; an empty name means the default font.
// `field` goes into the warnings, to say where the name was set. A name that is refused or cannot
// be loaded ends at the default font, and if that one fails GraphicsError is thrown.
Font& Renderer::Impl::FontNamed(const std::string& name, const std::string& field) {
    std::string path = kDefaultFontPath;
    std::string label = path;
    if (!name.empty()) {
        try {
            // The name is checked as every content name is, so it cannot leave the fonts folder.
            const std::string json = Content::Label("fonts", name);
            // Swaps the five characters of the ".json" ending for the font's own:
            // "fonts/title.json" becomes "fonts/title.ttf".
            label = json.substr(0, json.size() - 5) + ".ttf";
            const Content* content = world.GetSystem<Content>();
            path = ((content ? content->Root() : std::filesystem::path("content")) / label).string();
        } catch (const ContentError& e) {
            Once(std::string(e.what()) + " (" + field + "); using the default font");
            path = kDefaultFontPath;
        }
    }
    // The cache goes by resolved path, so every text using the same file shares one Font and its
    // atlases.
    if (auto it = fonts.find(path); it != fonts.end()) return *it->second;
    // A file that failed before is not tried again, which spares a disk access each time its text
    // is drawn.
    if (missingFonts.count(path)) return FontNamed("", field);
    try {
        // Load runs before the map is touched, so a throw leaves no empty entry behind.
        return *fonts.emplace(path, Font::Load(path, label)).first->second;
    } catch (const ContentError& e) {
        // The default has nothing to fall back to: calling FontNamed("") again here would recurse
        // without end. Throwing also keeps its path out of missingFonts, so the fallback calls go
        // one level deep.
        if (path == kDefaultFontPath) throw GraphicsError(std::string(e.what()) + " (the package fonts-dejavu-core has it)");
        Once(std::string(e.what()) + " (" + field + "); using the default font");
        missingFonts.insert(path);
        return FontNamed("", field);
    }
}

// Uploads an atlas on its first use and returns the same texture from then on. The key is the
// atlas's address, so an atlas has to stay where it is, and changes to its pixels after the upload
// would not show.
GLuint Renderer::Impl::AtlasTexture(const FontAtlas& atlas) {
    AtlasEntry& e = atlasTextures[&atlas];
    if (e.id) return e.id;
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Rows are packed one byte a pixel. With GL's default alignment of 4, an atlas 510 wide would
    // be read as 512 bytes a row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.alpha.data());
    // There are no mipmaps, and GL's default minifying filter needs them; without this line the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return e.id;
}

// Draws each live text as one batch in its object's space. Blend and depth state are the caller's.
void Renderer::Impl::DrawTextMeshes(const glm::mat4& viewProj) {
    // World text is laid out at 64 pixels a line and scaled to its size in metres.
    constexpr int kBakeSize = 64;
    for (const TextMesh* t : world.FindObjectsOfType<TextMesh>()) {
        if (!t->IsLive() || t->text.empty()) continue;
        const FontAtlas& atlas = FontNamed(t->font, "TextMesh.font of \"" + t->Owner().Name() + "\"").Atlas(kBakeSize);
        // The empty rectangle puts the layout's origin at the text's upper left; the anchor is
        // applied below by moving the whole block, so the lines of a text stay aligned left
        // whatever the anchor.
        const std::vector<GlyphQuad> glyphs = atlas.Layout(t->text, GuiRect{}, TextAnchor::UpperLeft, false, t->lineSpacing);
        if (glyphs.empty()) continue;
        float minX = glyphs[0].x0, maxX = glyphs[0].x1;
        for (const GlyphQuad& g : glyphs) {
            minX = std::min(minX, g.x0);
            maxX = std::max(maxX, g.x1);
        }
        const std::size_t lines = static_cast<std::size_t>(std::count(t->text.begin(), t->text.end(), '\n')) + 1;
        // The first line counts in full and each further one by the line spacing: three lines at
        // spacing 0.5 make 1 + 0.5 * 2 = 2 line heights.
        const float blockHeight = atlas.lineHeight * (1.0f + t->lineSpacing * static_cast<float>(lines - 1));
        // The anchors are read as a 3 by 3 grid, row by row from the upper left. Value 5 has 5 % 3
        // = 2, the right column, and 5 / 3 = 1, the middle row. Reordering the enum would break
        // this.
        const int a = static_cast<int>(t->anchor);
        const float ox = (a % 3 == 0) ? 0.0f : (a % 3 == 1 ? -(maxX) * 0.5f : -maxX);
        const float oy = (a / 3 == 0) ? 0.0f : (a / 3 == 1 ? -blockHeight * 0.5f : -blockHeight);
        const float scale = t->LineHeight() / atlas.lineHeight;
        std::vector<SpriteVertex> quads;
        for (const GlyphQuad& g : glyphs)
            // Layout runs down the screen; the world's text runs down its object's -Y.
            AddRect(quads, (g.x0 + ox) * scale, -(g.y0 + oy) * scale, (g.x1 + ox) * scale, -(g.y1 + oy) * scale, g.s0, g.t0,
                    g.s1, g.t1, t->color);
        DrawSprites(quads, viewProj * WorldMatrix(t->GetTransform()), SpriteMode::FontAlpha, AtlasTexture(atlas));
    }
}

// Covers the screen with each video that is showing, in the framebuffer and viewport the caller
// has bound. Swapping bottom and top in the projection puts (0, 0) at the top left, as in the GUI.
void Renderer::Impl::DrawVideos(int screenWidth, int screenHeight) {
    const glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight), 0.0f, -1.0f, 1.0f);
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    for (const VideoPlayer* v : world.FindObjectsOfType<VideoPlayer>()) {
        const VideoClip* clip = v->clip.Get();
        if (!v->IsLive() || !clip || v->renderMode != VideoRenderMode::CameraNearPlane) continue;
        // A player that is not playing is skipped at time zero, but one halted later keeps its
        // picture on screen.
        if (!v->IsPlaying() && v->Time() <= 0.0f) continue;
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        std::vector<SpriteVertex> back;
        // The background fills the whole screen first, so it also forms the bars beside a picture
        // of another shape.
        AddRect(back, 0, 0, w, h, 0, 0, 1, 1, clip->backgroundColor);
        DrawSprites(back, ortho, SpriteMode::Solid, whiteTexture);
        if (const Texture* picture = v->CurrentFrame(); picture && picture->Height() > 0) {
            // The picture keeps its shape, fitted into the screen.
            const float aspect = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
            // Full width is tried first, then full height if that is too tall. A 4:3 picture on
            // 1280x720 would be 960 high, so it becomes 960x720 with bars of 160 on either side.
            float fw = w;
            float fh = w / aspect;
            if (fh > h) {
                fh = h;
                fw = h * aspect;
            }
            std::vector<SpriteVertex> quad;
            AddRect(quad, (w - fw) * 0.5f, (h - fh) * 0.5f, (w + fw) * 0.5f, (h + fh) * 0.5f, 0, 0, 1, 1, Color{});
            DrawSprites(quad, ortho, SpriteMode::Texture, TextureId(picture));
        } else if (!clip->title.empty()) {
            // Title sizes are meant for a screen 720 high: 40 becomes 60 at 1080. The floor of 4
            // keeps tiny windows from asking for a font of size zero.
            const int size = std::max(4, static_cast<int>(std::lround(static_cast<float>(clip->titleSize) * h / 720.0f)));
            const FontAtlas& atlas = FontNamed("", "VideoClip.title").Atlas(size);
            std::vector<SpriteVertex> quads;
            for (const GlyphQuad& g : atlas.Layout(clip->title, GuiRect{0, 0, w, h}, TextAnchor::MiddleCenter, true))
                AddRect(quads, g.x0, g.y0, g.x1, g.y1, g.s0, g.t0, g.s1, g.t1, clip->titleColor);
            DrawSprites(quads, ortho, SpriteMode::FontAlpha, AtlasTexture(atlas));
        }
        glDisable(GL_BLEND);
    }
}

// Paints the commands of the last GUI pass in their order, so later elements cover earlier ones.
// Depth testing is left off on return.
void Renderer::Impl::PaintGui(int screenWidth, int screenHeight) {
    const GuiSystem* gui = world.GetSystem<GuiSystem>();
    if (!gui) return;
    glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The frame stays opaque: blending changes its colour only.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    const glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight), 0.0f, -1.0f, 1.0f);
    for (const GuiCommand& c : gui->LastPass().Commands()) PaintCommand(c, ortho, screenHeight);
    // Must go off again, since the scissor also cuts clears and blits, which would then touch just
    // the last element's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// Relies on PaintGui for blending and the scissor test. Background comes first, then text over it.
// On a screen 720 high, an element at y 10 and 30 high is clipped from 720 - 10 - 30 = 680
// upwards.
void Renderer::Impl::PaintCommand(const GuiCommand& c, const glm::mat4& ortho, int screenHeight) {
    const GuiRect& r = c.rect;
    // Nothing shows of an element with no area or no opacity (a faded-out overlay costs nothing).
    if (r.width <= 0.0f || r.height <= 0.0f || c.color.a <= 0.0f) return;
    // Everything an element draws stays inside its rectangle (scissor counts from the bottom).
    glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(static_cast<float>(screenHeight) - r.y - r.height)),
              static_cast<GLsizei>(std::ceil(r.width)), static_cast<GLsizei>(std::ceil(r.height)));

    if (c.kind == GuiCommand::Kind::Texture) {
        std::vector<SpriteVertex> quad;
        AddRect(quad, r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, c.color);
        const Texture* texture = c.texture.Get();
        // An empty texture is a plain rectangle of the GUI colour.
        DrawSprites(quad, ortho, texture ? SpriteMode::Texture : SpriteMode::Solid, TextureId(texture));
        return;
    }

    const GuiStyle* style = c.style;
    const Texture* background = nullptr;
    Color backgroundColor{0, 0, 0, 0};
    // A style replaces the default skin altogether: without a background texture it draws none. A
    // hovered element lacking a hover texture keeps the normal one.
    if (style) {
        background = (c.hovered && style->hoverBackground) ? style->hoverBackground.Get() : style->normalBackground.Get();
        // Plain white, so that the texture's own colours are changed by the command's colour
        // alone.
        if (background) backgroundColor = Color{};
    } else if (c.kind == GuiCommand::Kind::Box) {
        backgroundColor = kBoxColor;
    } else if (c.kind == GuiCommand::Kind::Button) {
        backgroundColor = c.hovered ? kButtonHoverColor : kButtonColor;
    }
    if (backgroundColor.a > 0.0f) {
        std::vector<SpriteVertex> quad;
        AddRect(quad, r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, Tint(backgroundColor, c.color));
        DrawSprites(quad, ortho, background ? SpriteMode::Texture : SpriteMode::Solid, TextureId(background));
    }
    if (c.text.empty()) return;

    TextAnchor anchor = TextAnchor::UpperLeft;
    if (!style && c.kind == GuiCommand::Kind::Box) anchor = TextAnchor::UpperCenter;
    if (!style && c.kind == GuiCommand::Kind::Button) anchor = TextAnchor::MiddleCenter;
    if (style) anchor = style->alignment;
    // A size of zero or less in a style means the default. Unlike video titles, GUI text does not
    // grow with the screen.
    const int size = style && style->fontSize > 0 ? style->fontSize : kDefaultFontSize;
    const Color textColor = style ? (c.hovered ? style->hoverTextColor : style->normalTextColor) : Color{};
    Font& font = FontNamed(style ? style->font : std::string(), "GuiStyle.font");
    const FontAtlas& atlas = font.Atlas(size);
    // A little padding inside boxes and buttons, as the default skin has.
    const float pad = (c.kind == GuiCommand::Kind::Label) ? 0.0f : 4.0f;
    // Clamped because padding can exceed a small element: a button 6 high would otherwise get a
    // height of 6 - 8 = -2.
    const GuiRect inner{r.x + pad, r.y + pad, std::max(r.width - 2 * pad, 0.0f), std::max(r.height - 2 * pad, 0.0f)};
    std::vector<SpriteVertex> quads;
    for (const GlyphQuad& g : atlas.Layout(c.text, inner, anchor, style && style->wordWrap))
        AddRect(quads, g.x0, g.y0, g.x1, g.y1, g.s0, g.t0, g.s1, g.t1, Tint(textColor, c.color));
    DrawSprites(quads, ortho, SpriteMode::FontAlpha, AtlasTexture(atlas));
}

}  // namespace gloam

namespace gloam {

namespace {

// A wire sphere is its three great circles through the axes.
void AddWireSphere(std::vector<SpriteVertex>& out, const DebugSphere& s) {
    // Three circles of 32 segments with two ends each make 192 vertices, the number DrawDebug
    // reserves per sphere; change both together.
    constexpr int kSegments = 32;
    // Each pair of axes spans the plane of one circle: XY, XZ and YZ.
    const Vec3 axes[3][2] = {{{1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}};
    for (const auto& [u, v] : axes) {
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(i) / kSegments;
            // The last segment ends at a full turn, which closes the circle.
            const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / kSegments;
            out.push_back({s.center + s.radius * (std::cos(a0) * u + std::sin(a0) * v), {}, s.color});
            out.push_back({s.center + s.radius * (std::cos(a1) * u + std::sin(a1) * v), {}, s.color});
        }
    }
}

}  // namespace

// Draws lines and spheres first, then the frame rate's band, and all the text last. Label and
// frame rate glyphs share one atlas, so they gather in `quads` for a single draw. Without a main
// camera the frame rate still appears.
void Renderer::Impl::DrawDebug(int screenWidth, int screenHeight) {
    const DebugDraw* debug = world.GetSystem<DebugDraw>();
    if (!debug || !debug->On()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
    glViewport(0, 0, screenWidth, screenHeight);
    // Drawn through walls on purpose: the overlay shows what code thinks, not what the eye sees.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    // 16 pixels on a screen 720 high, 24 at 1080, and never below 8.
    const int size = std::max(8, static_cast<int>(std::lround(16.0f * h / 720.0f)));
    const FontAtlas& atlas = FontNamed("", "the debug overlay").Atlas(size);
    const glm::mat4 ortho = glm::ortho(0.0f, w, h, 0.0f, -1.0f, 1.0f);
    std::vector<SpriteVertex> quads;

    if (const Camera* camera = Camera::Main()) {
        const glm::mat4 viewProj = camera->ProjectionMatrix(w / h) * camera->ViewMatrix();
        std::vector<SpriteVertex> lines;
        lines.reserve(debug->Lines().size() * 2 + debug->Spheres().size() * 192);
        for (const DebugLine& l : debug->Lines()) {
            lines.push_back({l.from, {}, l.color});
            lines.push_back({l.to, {}, l.color});
        }
        for (const DebugSphere& s : debug->Spheres()) AddWireSphere(lines, s);
        DrawSprites(lines, viewProj, SpriteMode::Solid, whiteTexture, GL_LINES);

        // Labels keep their size on screen, centred above their point; points behind the eye are skipped.
        for (const DebugText& t : debug->Texts()) {
            const glm::vec4 clip = viewProj * glm::vec4(t.at, 1.0f);
            // Dividing by a w near zero would blow up, and a negative one would mirror a point
            // behind the eye into view.
            if (clip.w <= 1e-4f) continue;
            // Maps -1..1 to pixels, turning y over because the screen counts from the top: (0.5,
            // 0.5) on 1280x720 lands at (960, 180).
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * w;
            const float y = (0.5f - clip.y / clip.w * 0.5f) * h;
            // Room for centring, not a visible box: at size 16 it reaches 320 pixels to each side,
            // and its lower edge sits on the point.
            const float half = static_cast<float>(size) * 20.0f;
            for (const GlyphQuad& g :
                 atlas.Layout(t.text, GuiRect{x - half, y - static_cast<float>(size) * 1.5f, 2.0f * half,
                                              static_cast<float>(size) * 1.5f},
                              TextAnchor::LowerCenter, false))
                AddRect(quads, g.x0, g.y0, g.x1, g.y1, g.s0, g.t0, g.s1, g.t1, t.color);
        }
    }

    // The frame rate in the top left corner, on a dark band so that it reads over a bright view.
    if (const std::string rate = debug->FrameRateLine(); !rate.empty()) {
        const float margin = static_cast<float>(size) * 0.25f;
        const float lineHeight = static_cast<float>(size) * 1.5f;
        // Follows the rightmost glyph, so the band is as wide as the text plus a margin.
        float right = margin;
        for (const GlyphQuad& g : atlas.Layout(rate, GuiRect{margin, margin, w - 2.0f * margin, lineHeight},
                                               TextAnchor::UpperLeft, false)) {
            right = std::max(right, g.x1);
            AddRect(quads, g.x0, g.y0, g.x1, g.y1, g.s0, g.t0, g.s1, g.t1, Color{1.0f, 1.0f, 0.6f, 1.0f});
        }
        std::vector<SpriteVertex> band;
        AddRect(band, 0.0f, 0.0f, right + margin, lineHeight + 2.0f * margin, 0, 0, 1, 1, Color{0.0f, 0.0f, 0.0f, 0.6f});
        // Drawn at once, while the glyphs wait in `quads`; the other way round the band would
        // darken its own text.
        DrawSprites(band, ortho, SpriteMode::Solid, whiteTexture);
    }
    DrawSprites(quads, ortho, SpriteMode::FontAlpha, AtlasTexture(atlas));
    glDisable(GL_BLEND);
}

}  // namespace gloam
