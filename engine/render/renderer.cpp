/*
 * Draws a world's live cameras, screen effects and GUI into an offscreen frame with OpenGL, then
 * hands that frame to the graphics context to show. Present leads: it orders the cameras, has
 * DrawCamera render each at the quality level's size, applies blur and depth of field, scales up
 * to the screen and paints the GUI last. Meshes, textures, sky maps and shader variants are put on
 * the GPU at first use and cached in Impl. All of this needs the context to be current, also when
 * it is torn down. Screenshots read the finished frame back.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb/stb_image_write.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_internal.h"
#include "engine/render/shaders.h"
#include "engine/render/video_player.h"

namespace gloam {

namespace {

using shaders::kMaxLights;

// The source goes to the driver in three pieces. The version line comes first because GLSL allows
// nothing but comments and white space before it, and the defines come next so that they can
// switch parts of `source`. On failure the shader is deleted before the throw, so the caller has
// nothing to free.
GLuint Compile(GLenum kind, const char* source, const std::string& defines, const std::string& name) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {"#version 330 core\n", defines.c_str(), source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts a longer message to 2047 characters and a terminating zero.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw GraphicsError("shader " + name + " does not compile: " + log);
    }
    return shader;
}

// Drops alpha. `scale` carries a light's intensity, so components above 1 are kept, not clamped.
Vec3 Rgb(Color c, float scale = 1.0f) { return Vec3(c.r, c.g, c.b) * scale; }

}  // namespace

// Levels outside 0 to 5 are clamped: -1 gives the first row and 9 the last. The reference is to a
// static table and stays valid.
const QualityProfile& QualityProfileOf(int level) {
    static constexpr std::array<QualityProfile, 6> profiles{{
        {2, 0.5f, false, 1, 0, false},
        {2, 0.6f, false, 1, 1, false},
        {4, 0.75f, false, 1, 2, false},
        {4, 0.75f, true, 1, 3, false},
        {6, 1.0f, true, 4, 3, true},
        {8, 1.0f, true, 9, 3, true},
    }};
    return profiles[static_cast<std::size_t>(std::clamp(level, 0, 5))];
}

// The strings must stand in the order of RenderPass, since the pass's number is the index. Count
// is the size of the table and not a valid argument.
const char* RenderPassName(RenderPass pass) {
    static constexpr std::array<const char*, static_cast<std::size_t>(RenderPass::Count)> names = {
        "shadow", "opaque", "transparent", "effects", "gui"};
    return names[static_cast<std::size_t>(pass)];
}

// A null `times` switches the clock off for this frame: Lap and EndFrame then return at once, and
// no glFinish holds the drawing up.
void PassClock::StartFrame(RenderPassTimes* times) {
    times_ = times;
    if (!times_) return;
    // Work queued before the frame belongs to no pass of it.
    glFinish();
    // Both marks start equal, so the first lap runs from the start of the frame.
    frameStart_ = lap_ = Clock::now();
}

// Charges the time since the previous lap to `pass`, so the call belongs at the end of the work it
// measures. GL calls only queue work; without glFinish the cost would show up in a later pass.
// Times are added, so several cameras, or several stretches of one pass, sum into one entry.
void PassClock::Lap(RenderPass pass) {
    if (!times_ || !times_->perPass) return;
    glFinish();
    const Clock::time_point now = Clock::now();
    times_->seconds[static_cast<std::size_t>(pass)] += std::chrono::duration<double>(now - lap_).count();
    lap_ = now;
}

// The total is measured from the start of the frame, not summed from laps, so it is also right
// when per-pass timing is off.
void PassClock::EndFrame() {
    if (!times_) return;
    glFinish();
    times_->total += std::chrono::duration<double>(Clock::now() - frameStart_).count();
    ++times_->frames;
}

// Expects four bytes per pixel with the top row first, as ReadFrame delivers them. The last
// argument of stbi_write_png is the length of a row in bytes, 7680 for a width of 1920. The empty
// picture that ReadFrame returns before the first frame is refused here.
void WritePng(const Picture& picture, const std::filesystem::path& file) {
    if (picture.width <= 0 || picture.height <= 0) throw GraphicsError(file.string() + ": no frame has been drawn yet");
    if (!stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4))
        throw GraphicsError(file.string() + ": cannot write the screenshot");
}

// Both stages are compiled with the same defines. The destructor does not run for an object whose
// constructor throws, so each failure frees by hand what exists by then: the vertex shader when
// the fragment shader fails, the program when linking fails.
GlProgram::GlProgram(const char* vertex, const char* fragment, const std::string& name, const std::string& defines) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, defines, name);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        glDeleteProgram(id_);
        throw GraphicsError("shader " + name + " does not link: " + log);
    }
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

// Asks the driver for each name once and remembers the answer. A name that this variant does not
// use is remembered as -1, which the glUniform calls ignore, so callers may set a uniform without
// knowing whether the variant has it.
GLint GlProgram::U(const char* uniform) {
    auto it = uniforms_.find(uniform);
    if (it == uniforms_.end()) it = uniforms_.emplace(uniform, glGetUniformLocation(id_, uniform)).first;
    return it->second;
}

// A texture of the bound frame buffer, clamped at its edges; left bound for further settings.
static GLuint MakeAttachment(GLenum attachment, GLint internalFormat, int w, int h, GLenum format, GLenum type, GLint filter) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer reserves storage with undefined contents, so a new target has to be cleared
    // before it is read. Only level 0 exists, so `filter` must be one without mipmaps or the
    // texture would be incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
    return texture;
}

// Rebuilds only when the size changes, which makes it cheap to call every frame. A rebuild leaves
// the new frame buffer bound while an unchanged size binds nothing, so callers bind the target
// themselves afterwards.
void RenderTarget::Ensure(int w, int h) {
    if (fbo && w == width && h == height) return;
    Release();
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    color = MakeAttachment(GL_COLOR_ATTACHMENT0, GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    depth = MakeAttachment(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw GraphicsError("the frame buffer of " + std::to_string(w) + " x " + std::to_string(h) + " is not complete");
}

// Setting the names to 0 makes a second call do nothing and makes the next Ensure build the target
// again.
void RenderTarget::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteTextures(1, &depth);
    fbo = color = depth = 0;
}

void ShadowMap::Ensure(int pixels) {
    if (fbo && size == pixels) return;
    Release();
    size = pixels;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    depth = MakeAttachment(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, size, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                           GL_LINEAR);
    // Sampled with a depth comparison, so the shader's lookup gives the lit fraction directly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup passes where the compared depth is not beyond the stored one, that is, where
    // nothing nearer to the light was drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The map has no colour attachment; unless drawing and reading of colour are switched off, GL
    // 3.3 may call the frame buffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) throw GraphicsError("the shadow map is not complete");
}

void ShadowMap::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteTextures(1, &depth);
    fbo = depth = 0;
}

Renderer::Impl::Impl(World& w)
    : world(w),
      surface(shaders::kSurfaceVertex, shaders::kSurfaceFragment.c_str(), "surface"),
      sky(shaders::kFullScreenVertex, shaders::kSkyFragment, "sky"),
      sprite(shaders::kSpriteVertex, shaders::kSpriteFragment, "sprite"),
      post(shaders::kFullScreenVertex, shaders::kPostFragment, "post") {
    // Uses the vertex source of the surface programs, so the depths of the pre-pass agree with
    // those of the shading that is later tested against them.
    depthOnly = std::make_unique<GlProgram>(shaders::kSurfaceVertex, shaders::kDepthFragment, "depth");
    // The core profile does not draw without a vertex array bound. The full-screen triangle has no
    // vertex data, so it is drawn with this empty one.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    // Locations 0, 1 and 2 are position, texture coordinate and colour. Each pointer call records
    // the bound buffer in the bound vertex array, so both must be bound before this.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
    // One opaque white pixel, given out by TextureId for a surface without a usable picture.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The context must be current, which ~Renderer sees to. The glDelete calls ignore the name 0, so
// cache entries that never got a texture need no test.
Renderer::Impl::~Impl() {
    scene.Release();
    effect.Release();
    frame.Release();
    shadow.Release();
    for (auto& [data, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [t, e] : textures) glDeleteTextures(1, &e.id);
    for (auto& [s, e] : skies) glDeleteTextures(1, &e.id);
    for (auto& [a, e] : atlasTextures) glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &spriteVbo);
    glDeleteVertexArrays(1, &spriteVao);
    glDeleteVertexArrays(1, &emptyVao);
}

// Compares the whole text: a problem met in every frame is logged once, while the same problem
// with another object's name in it is logged separately.
void Renderer::Impl::Once(const std::string& problem) {
    if (std::find(reported.begin(), reported.end(), problem) != reported.end()) return;
    reported.push_back(problem);
    Log::Error(problem);
}

// Uploads a mesh when first asked for and afterwards finds it by address, so `data` has to stay in
// place and later edits to it are not picked up. Each vertex becomes eight floats, 32 bytes:
// position, normal, texture coordinate. Where the arrays are shorter than the positions, the
// normal points up and the coordinate is 0, 0.
const GpuMesh& Renderer::Impl::Mesh(const MeshData& data) {
    if (auto it = meshes.find(&data); it != meshes.end()) return it->second;
    std::vector<float> interleaved;
    interleaved.reserve(data.positions.size() * 8);
    for (std::size_t i = 0; i < data.positions.size(); ++i) {
        const Vec3 n = i < data.normals.size() ? data.normals[i] : kUp;
        const Vec2 uv = i < data.uvs.size() ? data.uvs[i] : Vec2(0.0f);
        for (float f : {data.positions[i].x, data.positions[i].y, data.positions[i].z, n.x, n.y, n.z, uv.x, uv.y})
            interleaved.push_back(f);
    }
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    // The vertex array remembers the element buffer bound while it is itself bound, so this
    // belongs between the two glBindVertexArray calls.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(data.indices.size());
    // A sphere around the box of the vertices: loose, but cheap and never too small.
    if (!data.positions.empty()) {
        Vec3 low = data.positions[0];
        Vec3 high = low;
        for (const Vec3& p : data.positions) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        // A cube from -0.5 to 0.5 on each axis has its centre at 0 and a radius of half its
        // diagonal, about 0.87.
        m.center = 0.5f * (low + high);
        m.radius = 0.5f * glm::length(high - low);
    }
    // DrawCamera keeps pointers to these entries while it adds further meshes, so the container
    // must not move its elements when it grows.
    return meshes.emplace(&data, m).first->second;
}

// A null or empty texture, or one with fewer than width * height * 4 bytes, gives the white
// texture, which keeps glTexImage2D from reading past the pixels.
GLuint Renderer::Impl::TextureId(const Texture* texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0 ||
        texture->Pixels().size() < static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()) * 4)
        return whiteTexture;
    TextureEntry& e = textures[texture];
    // The address alone does not identify a texture, since a new one can be created where an old
    // one was freed; hence the handle is compared too. Another revision uploads again into the
    // same GL name.
    if (e.id && e.handle == texture->GetHandle() && e.revision == texture->Revision()) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    e.handle = texture->GetHandle();
    e.revision = texture->Revision();
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Rows are read without padding, whatever an earlier upload left in this global setting.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return e.id;
}

// Reads the six planes off the matrix. A point is in view when each of its clip coordinates lies
// between -w and w; w + x >= 0, for instance, is the sum of rows 3 and 0. glm indexes the column
// first, hence m[column][row]. The planes face inwards.
ViewVolume::ViewVolume(const glm::mat4& m) {
    const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // With normals of unit length, a plane's value at a point is a distance that Touches can
    // compare with a radius. The lower limit avoids a division by zero for a degenerate matrix.
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
}

// Rejects a sphere only when it lies wholly behind one plane: with radius 2, a centre 1.5 behind
// passes and one 2.5 behind fails. Near a corner of the volume a sphere outside can still pass,
// which costs a draw but loses nothing visible.
bool ViewVolume::Touches(const Bounds& b) const {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), b.center) + p.w < -b.radius) return false;
    return true;
}

// The largest of the three axis scales is applied, so the sphere still covers a mesh that is
// stretched unevenly: a scale of 1, 3, 1 triples the radius.
Bounds Renderer::Impl::BoundsOf(const glm::mat4& model, const GpuMesh& mesh) {
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    return {Vec3(model * glm::vec4(mesh.center, 1.0f)), mesh.radius * scale};
}

// Returns 0 when the faces do not fit together, and DrawSky then falls back to the flat colour.
// The faces are listed in the order of GL's cube map targets, which the upload loop relies on when
// it adds `i` to the first.
GLuint Renderer::Impl::CubeMapOf(const SkyMaterial& material) {
    const Texture* faces[6] = {material.right.Get(), material.left.Get(), material.up.Get(),
                               material.down.Get(), material.front.Get(), material.back.Get()};
    std::uint64_t revisions = 0;
    int size = -1;
    bool usable = true;
    for (const Texture* f : faces) {
        // The first square face sets `size`, and the later ones have to match it. The loop goes on
        // after a bad face, but the result is then discarded.
        if (!f || f->Width() != f->Height() || f->Width() <= 0 || (size >= 0 && f->Width() != size)) usable = false;
        else size = f->Width();
        // Folds the revisions into one number for the cache to compare. Adding 1 makes a face at
        // revision 0 count as well: revisions 0 and 2 give 1 and then 1 * 31 + 3 = 34.
        if (f) revisions = revisions * 31 + f->Revision() + 1;
    }
    if (!usable) {
        Once("sky " + material.Name() + ": a cube map needs six square pictures of one size; drawing its colour");
        return 0;
    }
    SkyEntry& e = skies[&material];
    if (e.id && e.revisions == revisions) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    e.revisions = revisions;
    glBindTexture(GL_TEXTURE_CUBE_MAP, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 6; ++i)
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0, GL_RGBA8, size, size, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, faces[i]->Pixels().data());
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    return e.id;
}

// Clears colour and depth whatever the kind of sky, so the camera starts on a fresh picture even
// without a sky material or with an unusable cube map.
void Renderer::Impl::DrawSky(const glm::mat4& viewProj) {
    const SkyMaterial* material = RenderSettings::Skybox();
    SkyKind kind = material ? material->kind : SkyKind::Color;
    const GLuint cube = kind == SkyKind::CubeMap ? CubeMapOf(*material) : 0;
    if (kind == SkyKind::CubeMap && !cube) kind = SkyKind::Color;
    // A sky of one colour is only a clear; the others are drawn over it.
    const Color flat = material ? material->color : Color{0.0f, 0.0f, 0.0f, 1.0f};
    glClearColor(flat.r, flat.g, flat.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (kind == SkyKind::Color) return;
    const bool gradient = kind == SkyKind::Gradient;
    // The number is the key of the variant and the string its defines; the two must change
    // together.
    GlProgram& program = sky.Get(gradient ? 1 : 2, [&] { return std::string(gradient ? "#define SKY_GRADIENT\n" : "#define SKY_CUBE\n"); });
    program.Use();
    glUniformMatrix4fv(program.U("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    if (gradient) {
        glUniform3fv(program.U("uTop"), 1, glm::value_ptr(Rgb(material->topColor)));
        glUniform3fv(program.U("uHorizon"), 1, glm::value_ptr(Rgb(material->horizonColor)));
        glUniform3fv(program.U("uBottom"), 1, glm::value_ptr(Rgb(material->bottomColor)));
    } else {
        // The cube map goes to unit 1. Unit 0 is made active again so that later 2D binds, those
        // of TextureId included, land there.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(program.U("uCube"), 1);
    }
    // The sky must leave the cleared depth as it is, or it would hide the scene drawn after it.
    // Test and mask are put back because DrawCamera switched the test on before this call and
    // counts on both.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// Serves both the shadow map and the depth pre-pass; the caller sets frame buffer, viewport and
// masks. It leaves its own program in use.
void Renderer::Impl::DrawDepth(const glm::mat4& viewProj, const std::vector<PlacedMesh>& placed) {
    depthOnly->Use();
    glUniformMatrix4fv(depthOnly->U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    for (const PlacedMesh& m : placed) {
        glUniformMatrix4fv(depthOnly->U("uModel"), 1, GL_FALSE, glm::value_ptr(m.model));
        glBindVertexArray(m.gpu->vao);
        glDrawElements(GL_TRIANGLES, m.gpu->count, GL_UNSIGNED_INT, nullptr);
    }
}

// Returns the matrix from world space to the light's clip space and sees to it that `shadow` holds
// the matching depths. The draw frame buffer and viewport are put back, so it can be called in the
// middle of drawing a camera.
glm::mat4 Renderer::Impl::DrawShadowMap(const Light& light, const Camera& camera, const std::vector<PlacedMesh>& casters) {
    constexpr int kShadowMapSize = 1024;
    const Transform& t = light.GetTransform();
    const glm::mat4 eye = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The light shines along its local +Z while GL looks along -Z, so Z is mirrored after the move
    // into the light's space. Mirroring also reverses the winding of triangles, which does not
    // matter while DrawCamera keeps culling off.
    glm::mat4 view = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(eye);
    glm::mat4 projection;
    if (light.type == LightType::Spot) {
        // The view is two degrees wider than the cone, a margin around its rim: a spot angle of 60
        // gives 62. The limits keep the angle below 180 degrees and the far plane beyond the near
        // one.
        projection = glm::perspective(glm::radians(std::clamp(light.spotAngle, 1.0f, 170.0f) + 2.0f), 1.0f, 0.05f,
                                      std::max(light.range, 0.1f));
    } else {
        // A directional light covers 40 m around the point 15 m in front of the camera.
        const Vec3 centre = camera.GetTransform().Position() + camera.GetTransform().Forward() * 15.0f;
        // A directional light's own position plays no part. The eye stands 100 m back from the
        // centre, so a depth range of 0.1 to 200 reaches about 100 m to either side of it. The
        // centre moves with the camera, and so each camera move redraws the map.
        const glm::mat4 around = glm::translate(glm::mat4(1.0f), centre - t.Forward() * 100.0f) * glm::mat4_cast(t.Rotation());
        view = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(around);
        projection = glm::ortho(-20.0f, 20.0f, -20.0f, 20.0f, 0.1f, 200.0f);
    }
    const glm::mat4 matrix = projection * view;
    const ViewVolume seen(matrix);

    // What the light sees. When that is what it saw last time (neither the light nor anything in its
    // view moved), the map already holds it.
    std::vector<PlacedMesh> seenCasters;
    std::uint64_t signature = 14695981039346656037ull;
    // Folds in byte after byte, so the result depends on order as well as on values. The same
    // casters in another order give another signature, at the cost of one redraw.
    const auto mix = [&](const void* data, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i) signature = (signature ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    mix(&matrix, sizeof matrix);
    for (const PlacedMesh& c : casters) {
        // A caster outside the light's view is left out of the signature too, so movement
        // elsewhere does not force a redraw.
        if (!seen.Touches(BoundsOf(c.model, *c.gpu))) continue;
        // The address can stand for the shape because Mesh does not change an entry once it is
        // uploaded.
        mix(&c.gpu, sizeof c.gpu);
        mix(&c.model, sizeof c.model);
        seenCasters.push_back(c);
    }
    // The tests on the map itself cover the first call, when there is nothing to reuse whatever
    // the signature says.
    if (shadow.fbo && shadow.size == kShadowMapSize && signature == shadowSignature) return matrix;
    shadowSignature = signature;

    // Must be read before Ensure, which may bind the frame buffer of the shadow map.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    shadow.Ensure(kShadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
    glViewport(0, 0, shadow.size, shadow.size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    DrawDepth(matrix, seenCasters);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return matrix;
}

namespace {

// A light of the frame as the surface program takes it.
struct ShadedLight {
    LightType type;
    Vec3 position;
    Vec3 direction;  ///< where it shines, unit length
    Vec3 color;      ///< times its intensity
    float range;
    // Kept beside `halfAngle`: this one is uploaded for the shader, while Reaches needs the angle
    // itself to add to it.
    float cosine;     ///< of half the spot's angle
    float halfAngle;  ///< radians

    // Whether any of `b` can receive this light: inside its range and, for a spot, its cone. Outside
    // both the shader's light is exactly zero, so leaving it out changes nothing.
    bool Reaches(const Bounds& b) const {
        if (type == LightType::Directional) return true;
        const Vec3 v = b.center - position;
        const float d = glm::length(v);
        if (d > range + b.radius) return false;
        // A light inside the sphere reaches it whatever its direction. This also covers d == 0,
        // which the division below could not take.
        if (type == LightType::Point || d <= b.radius) return true;
        // Seen from the light, the sphere spreads asin(radius / d) around the direction of its
        // centre. With a half angle of 30 degrees, a sphere of radius 1 at distance 2 spreads 30
        // degrees and is reached up to 60 degrees off the axis.
        const float angle = std::acos(std::clamp(glm::dot(v / d, direction), -1.0f, 1.0f));
        return angle <= halfAngle + std::asin(std::min(b.radius / d, 1.0f));
    }
};

// The lights that reach one object, by kind, as the surface program's arrays take them.
struct ObjectLights {
    struct Kind {
        int count = 0;
        std::array<Vec3, kMaxLights> position{};
        std::array<Vec3, kMaxLights> direction{};
        std::array<Vec3, kMaxLights> color{};
        std::array<float, kMaxLights> range{};
        std::array<float, kMaxLights> cosine{};
    };
    Kind directional;
    Kind point;
    Kind spot;

    // There is no range check: DrawCamera passes at most kMaxLights lights in total, which fits
    // even when they are of one kind.
    void Add(const ShadedLight& l) {
        Kind& k = l.type == LightType::Directional ? directional : (l.type == LightType::Point ? point : spot);
        const auto i = static_cast<std::size_t>(k.count++);
        k.position[i] = l.position;
        k.direction[i] = l.direction;
        k.color[i] = l.color;
        k.range[i] = l.range;
        k.cosine[i] = l.cosine;
    }

    // `p` must already be in use, since the glUniform calls act on the current program. Each call
    // sends the first `count` elements, which Add has filled from index 0 without gaps, and relies
    // on Vec3 being three packed floats. Kinds without lights are skipped.
    void Upload(GlProgram& p) const {
        if (directional.count > 0) {
            glUniform3fv(p.U("uDirectionalDirection"), directional.count, glm::value_ptr(directional.direction[0]));
            glUniform3fv(p.U("uDirectionalColor"), directional.count, glm::value_ptr(directional.color[0]));
        }
        if (point.count > 0) {
            glUniform3fv(p.U("uPointPosition"), point.count, glm::value_ptr(point.position[0]));
            glUniform3fv(p.U("uPointColor"), point.count, glm::value_ptr(point.color[0]));
            glUniform1fv(p.U("uPointRange"), point.count, point.range.data());
        }
        if (spot.count > 0) {
            glUniform3fv(p.U("uSpotPosition"), spot.count, glm::value_ptr(spot.position[0]));
            glUniform3fv(p.U("uSpotDirection"), spot.count, glm::value_ptr(spot.direction[0]));
            glUniform3fv(p.U("uSpotColor"), spot.count, glm::value_ptr(spot.color[0]));
            glUniform1fv(p.U("uSpotRange"), spot.count, spot.range.data());
            glUniform1fv(p.U("uSpotCos"), spot.count, spot.cosine.data());
        }
    }
};

}  // namespace

// Draws one camera into the frame buffer the caller has bound. The order matters: choosing the
// lights and collecting the casters comes before the shadow map, the shadow light must be known
// before surfaces are prepared, and blended things need the finished opaque depth.
void Renderer::Impl::DrawCamera(const Camera& camera, int width, int height, const QualityProfile& quality) {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const glm::mat4 view = camera.ViewMatrix();
    const glm::mat4 viewProj = camera.ProjectionMatrix(aspect) * view;
    const Vec3 eye = camera.GetTransform().Position();

    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    // After the depth pre-pass a visible surface arrives at exactly the depth already stored;
    // GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    switch (camera.clearFlags) {
        case CameraClear::Skybox: DrawSky(viewProj); break;
        case CameraClear::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the colours of the cameras drawn before, so this view is laid over theirs.
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }
    // The picture stays opaque whatever alpha the surfaces have: what is drawn into it next changes
    // its colour only, and screenshots are taken from it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // The clear and the sky are charged to the opaque pass.
    clock.Lap(RenderPass::Opaque);

    // The lights that reach the picture: directional ones first, then the strongest near the eye.
    std::vector<const Light*> lights;
    for (const Light* l : world.FindObjectsOfType<Light>())
        if (l->IsLive() && l->intensity > 0.0f) lights.push_back(l);
    const auto weight = [&](const Light* l) {
        // Far above the weight of ordinary lamps, so directional lights come first; the stable
        // sort keeps them in the order they were found.
        if (l->type == LightType::Directional) return 1e30f;
        const float d = glm::length(l->GetTransform().Position() - eye);
        // Intensity 1 and range 10 at 4 m weigh 10 / 5 = 2, as much as intensity 2 and the same
        // range at 9 m, 20 / 10. The 1 in the divisor keeps a light at the eye finite.
        return l->intensity * std::max(l->range, 0.01f) / (1.0f + d);
    };
    std::stable_sort(lights.begin(), lights.end(), [&](const Light* a, const Light* b) { return weight(a) > weight(b); });
    // Up to this count `lights` and `shaded` share their indices, which `shadowLight` relies on
    // below. The limit kMaxLights also protects the arrays of ObjectLights.
    const int lightCount = std::min({static_cast<int>(lights.size()), quality.maxLights, kMaxLights});
    std::vector<ShadedLight> shaded;
    for (int i = 0; i < lightCount; ++i) {
        const Light& l = *lights[static_cast<std::size_t>(i)];
        // spotAngle is the full opening: 60 degrees give a half angle of 30 and a cosine of about
        // 0.87.
        const float half = glm::radians(std::clamp(l.spotAngle, 0.1f, 179.0f) * 0.5f);
        shaded.push_back({l.type, l.GetTransform().Position(), glm::normalize(l.GetTransform().Forward()), Rgb(l.color, l.intensity),
                          l.range, std::cos(half), half});
    }

    // What the camera sees, opaque surfaces front to back (hidden pixels then skip their shading),
    // blended ones back to front.
    struct Item {
        const MeshRenderer* renderer;
        PlacedMesh placed;
        Bounds bounds;
        float distance;
    };
    const ViewVolume seen(viewProj);
    std::vector<Item> opaque;
    std::vector<Item> blended;
    std::vector<PlacedMesh> casters;  ///< at full detail
    // A rounded shape drawn small takes fewer triangles: the software renderer sets up every
    // triangle on one thread, and the facets of the coarser shape stay under a pixel.
    const float pixelsPerMetre = camera.ProjectionMatrix(aspect)[1][1] * 0.5f * static_cast<float>(height);
    for (const MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->IsLive()) continue;
        const MeshData* mesh = r->Mesh();
        if (!mesh || mesh->indices.empty()) continue;
        // Decided by the shader and the material's colour alone; alpha in the texture does not
        // make a surface blended.
        const bool isBlended = r->material.Transparent() || r->material.color.a < 1.0f;
        const glm::mat4 model = WorldMatrix(r->GetTransform());
        const GpuMesh* gpu = &Mesh(*mesh);
        // Added before the view test, because something outside the picture can still throw a
        // shadow into it. With the full-detail mesh here, a change of detail alone does not redraw
        // the shadow map.
        if (!isBlended) casters.push_back({gpu, model});
        const Bounds bounds = BoundsOf(model, *gpu);
        if (!seen.Touches(bounds)) continue;
        const float distance = glm::length(r->GetTransform().Position() - eye);
        if (!r->model.Get()) {
            // The radius in pixels on the screen. For a perspective view, element [1][1] is 1 /
            // tan(half the vertical angle): at 60 degrees and 720 pixels, pixelsPerMetre is about
            // 624, so a radius of 0.5 m at 20 m is about 16 pixels and takes detail 1.
            const float pixels = bounds.radius * pixelsPerMetre / std::max(glm::length(bounds.center - eye), 1e-3f);
            const int detail = pixels < 4.0f ? 2 : (pixels < 24.0f ? 1 : 0);
            if (detail > 0) gpu = &Mesh(PrimitiveMesh(r->mesh, detail));
        }
        (isBlended ? blended : opaque).push_back({r, {gpu, model}, bounds, distance});
    }
    // The stable sorts leave surfaces at equal distance in the order they were found. The distance
    // is taken to the object's origin, not to the centre of its bounds.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
    std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

    // One light casts shadows, at the levels that draw them: the first drawn spot or directional
    // light that asks for them. Opaque surfaces cast them.
    int shadowLight = -1;
    glm::mat4 shadowMatrix(1.0f);
    // The lights are sorted by weight, so the first match is also the weightest one, a directional
    // light before a spot.
    for (int i = 0; i < lightCount && quality.shadows; ++i) {
        const Light& l = *lights[static_cast<std::size_t>(i)];
        if (!l.shadows || l.type == LightType::Point) continue;
        shadowMatrix = DrawShadowMap(l, camera, casters);
        shadowLight = i;
        break;
    }
    // This lap also takes in the choosing of lights and the collecting and sorting of meshes
    // above.
    clock.Lap(RenderPass::Shadow);

    const RenderEnvironment* env = RenderSettings::Environment();
    // 0 means no fog, and the modes count from 1: Linear is 1, ExponentialSquared 3. The number
    // goes into the shader variant, so the order of FogMode matters.
    const int fog = env && env->fog ? static_cast<int>(env->fogMode) + 1 : 0;
    glActiveTexture(GL_TEXTURE2);
    // The shadow map stays in unit 2 while this camera draws; the textures of surfaces go through
    // unit 0.
    glBindTexture(GL_TEXTURE_2D, shadowLight >= 0 ? shadow.depth : 0);
    glActiveTexture(GL_TEXTURE0);

    // What every draw of the frame shares, set when a draw brings in another program.
    GlProgram* current = nullptr;
    // Uniform values belong to a program, so the shared ones are sent again at each switch. Two
    // draws in a row with the same program cost only the comparison.
    const auto use = [&](GlProgram& p) {
        if (&p == current) return;
        current = &p;
        p.Use();
        glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(p.U("uTexture"), 0);
        glUniform3fv(p.U("uAmbient"), 1, glm::value_ptr(Rgb(RenderSettings::AmbientLight())));
        if (fog > 0) {
            glUniform3fv(p.U("uEye"), 1, glm::value_ptr(eye));
            glUniform3fv(p.U("uFogColor"), 1, glm::value_ptr(Rgb(env->fogColor)));
            glUniform1f(p.U("uFogDensity"), env->fogDensity);
            glUniform1f(p.U("uFogStart"), env->fogStartDistance);
            glUniform1f(p.U("uFogEnd"), env->fogEndDistance);
        }
        if (shadowLight >= 0) {
            // The shadowed light has uniforms of its own. prepare keeps it out of the ordinary
            // light arrays, or it would light a surface twice.
            const ShadedLight& l = shaded[static_cast<std::size_t>(shadowLight)];
            glUniformMatrix4fv(p.U("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
            glUniform1i(p.U("uShadowMap"), 2);
            glUniform3fv(p.U("uShadowColor"), 1, glm::value_ptr(l.color));
            glUniform3fv(p.U("uShadowDirection"), 1, glm::value_ptr(l.direction));
            glUniform3fv(p.U("uShadowPosition"), 1, glm::value_ptr(l.position));
            glUniform1f(p.U("uShadowRange"), l.range);
            glUniform1f(p.U("uShadowCos"), l.cosine);
        }
    };

    // What a surface is drawn with: its program's variant, the lights that reach it, its texture.
    struct Prepared {
        // Points into `opaque` or `blended`, which must not grow while a Prepared is in use.
        const Item* item;
        shaders::SurfaceVariant variant;
        GLuint texture;
        ObjectLights lights;
    };
    const auto prepare = [&](const Item& item) {
        const Material& m = item.renderer->material;
        if (!m.shader.empty() && m.shader != "Standard" && m.shader != "Diffuse" && !m.Unlit() && !m.Transparent())
            Once("material of \"" + item.renderer->Owner().Name() + "\": MeshRenderer.material.shader: no shader \"" + m.shader +
                 "\"; drawing it lit");
        const Texture* texture = m.mainTexture.Get();
        // A live video replaces the material's texture only once it has a frame; until then the
        // material's own picture shows.
        if (const VideoPlayer* video = item.renderer->Owner().GetComponent<VideoPlayer>();
            video && video->IsLive() && video->renderMode == VideoRenderMode::MaterialOverride && video->CurrentFrame())
            texture = video->CurrentFrame();
        Prepared d{&item, {}, TextureId(texture), {}};
        shaders::SurfaceVariant& variant = d.variant;
        variant.lit = !m.Unlit();
        // Getting the white texture back from TextureId means that there is no usable picture, so
        // the variant without a texture is chosen.
        variant.textured = d.texture != whiteTexture;
        variant.worldTiling = m.worldTiling > 0.0f;
        variant.fog = fog;
        if (variant.lit) {
            for (int i = 0; i < lightCount; ++i) {
                const ShadedLight& l = shaded[static_cast<std::size_t>(i)];
                if (!l.Reaches(item.bounds)) continue;
                // Only surfaces that the shadowed light reaches get the shadow variant; for the
                // others its settings stay at their defaults.
                if (i == shadowLight) {
                    variant.shadowTaps = quality.shadowTaps;
                    variant.shadowSpot = l.type == LightType::Spot;
                } else {
                    d.lights.Add(l);
                }
            }
        }
        // Read after the loop, when the lists are complete: the variant's counts have to equal the
        // number of lights that Upload sends.
        variant.directionalLights = d.lights.directional.count;
        variant.pointLights = d.lights.point.count;
        variant.spotLights = d.lights.spot.count;
        return d;
    };
    const auto submit = [&](const Prepared& d) {
        const Item& item = *d.item;
        const Material& m = item.renderer->material;
        // The program is picked and put in use first, because the uniforms that follow go to
        // whichever program is current.
        GlProgram& p = surface.Get(d.variant.Key(), [&] { return d.variant.Defines(); });
        use(p);
        glUniformMatrix4fv(p.U("uModel"), 1, GL_FALSE, glm::value_ptr(item.placed.model));
        // Normals need the inverse transpose to stay at right angles to a stretched surface: a
        // scale of 2 along x halves the x part of the normal.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.placed.model)));
        glUniformMatrix3fv(p.U("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(p.U("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3fv(p.U("uEmission"), 1, glm::value_ptr(Rgb(m.emission)));
        if (d.variant.textured && d.variant.worldTiling) glUniform1f(p.U("uWorldTiling"), m.worldTiling);
        if (d.variant.lit) d.lights.Upload(p);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindVertexArray(item.placed.gpu->vao);
        glDrawElements(GL_TRIANGLES, item.placed.gpu->count, GL_UNSIGNED_INT, nullptr);
    };
    std::vector<Prepared> surfaces;
    surfaces.reserve(opaque.size());
    for (const Item& item : opaque) surfaces.push_back(prepare(item));

    // With the depth drawn first, every pixel is shaded once, by the surface that shows (the
    // software renderer skips the shading of pixels that fail the depth test), and the surfaces can
    // then be drawn by program and texture, which the software renderer switches at a cost.
    // Without it they are drawn front to back, so that hidden pixels mostly fail the test.
    if (quality.depthPrepass) {
        // Writes depth only; the picture keeps the cleared colour or the sky until the shading
        // below.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        std::vector<PlacedMesh> depth;
        depth.reserve(opaque.size());
        for (const Item& item : opaque) depth.push_back(item.placed);
        DrawDepth(viewProj, depth);
        // Records the program that DrawDepth left in use, so that `use` goes on comparing with
        // what GL really has.
        current = depthOnly.get();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        // The stored depth is already final, so the shading only tests against it.
        glDepthMask(GL_FALSE);
        std::stable_sort(surfaces.begin(), surfaces.end(), [](const Prepared& a, const Prepared& b) {
            const std::uint32_t ka = a.variant.Key();
            const std::uint32_t kb = b.variant.Key();
            return ka != kb ? ka < kb : a.texture < b.texture;
        });
    }
    for (const Prepared& d : surfaces) submit(d);
    glDepthMask(GL_TRUE);
    clock.Lap(RenderPass::Opaque);

    // Particles, world text and blended surfaces go over the opaque scene without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Prepared and drawn one by one in back-to-front order; grouping them by program, as with the
    // opaque ones, would change the blended result. They receive light and shadow like the others
    // but cast no shadow.
    for (const Item& item : blended) submit(prepare(item));

    const Vec3 camRight = camera.GetTransform().Right();
    const Vec3 camUp = camera.GetTransform().Up();
    // The particles of the live systems are gathered in one list and drawn with a single call.
    std::vector<SpriteVertex> quads;
    for (const ParticleSystem* p : world.FindObjectsOfType<ParticleSystem>()) {
        if (!p->IsLive()) continue;
        for (const ParticleSystem::Particle& particle : p->Particles()) {
            // Falls from 1 at birth to 0 at the end of life: age 0.5 of a lifetime of 2 leaves
            // 0.75 of the start colour's alpha. The clamp catches an age beyond the lifetime.
            const float fade = 1.0f - particle.age / particle.lifetime;
            Color c = p->startColor;
            c.a *= std::clamp(fade, 0.0f, 1.0f);
            // Half the size to each side along the camera's own axes, so the quad faces the
            // picture plane; a size of 0.2 m puts its edges 0.1 m from the centre.
            const Vec3 r = camRight * (particle.size * 0.5f);
            const Vec3 u = camUp * (particle.size * 0.5f);
            const Vec3 o = particle.position;
            // Two triangles that share the diagonal from the lower left to the upper right corner,
            // six vertices in all.
            quads.push_back({o - r - u, {0, 0}, c});
            quads.push_back({o + r - u, {1, 0}, c});
            quads.push_back({o + r + u, {1, 1}, c});
            quads.push_back({o - r - u, {0, 0}, c});
            quads.push_back({o + r + u, {1, 1}, c});
            quads.push_back({o - r + u, {0, 1}, c});
        }
    }
    DrawSprites(quads, viewProj, SpriteMode::RoundParticle, whiteTexture);
    DrawTextMeshes(viewProj);
    // glClear obeys the depth and colour masks, so both must be open again before the next camera
    // or frame clears its target.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    clock.Lap(RenderPass::Transparent);
}

// Takes the effects from the last camera only, because they run over the finished picture of the
// cameras together. Among several live blurs the largest radius wins; among several depths of
// field, the last one found. A level without effect rings yields none, which also spares the extra
// target. The pointer is borrowed from the component and meant for this frame.
Renderer::Impl::Effects Renderer::Impl::EffectsOf(const Camera* last, const QualityProfile& quality) const {
    Effects effects;
    if (!last || quality.effectRings <= 0) return effects;
    for (const Blur* b : last->Owner().GetComponents<Blur>())
        if (b->IsLive()) effects.blur = std::max(effects.blur, b->radius);
    for (const DepthOfField* d : last->Owner().GetComponents<DepthOfField>())
        if (d->IsLive()) effects.depthOfField = d;
    return effects;
}

// Reads the colour and depth of `scene` and draws into the frame buffer bound by the caller. That
// must not be `scene` itself, since sampling a texture while drawing into it is undefined.
void Renderer::Impl::PostProcess(const Effects& effects, const Camera& last, int width, int height, const QualityProfile& quality) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const int rings = std::clamp(quality.effectRings, 1, 3);
    const bool dof = effects.depthOfField != nullptr;
    // The ring count, 1 to 3, takes the low bits and 16 marks depth of field, so keys cannot
    // collide: three rings with depth of field make 19.
    GlProgram& p = post.Get(static_cast<std::uint32_t>(rings) | (dof ? 16u : 0u), [&] {
        return "#define BLUR_RINGS " + std::to_string(rings) + "\n" + (dof ? "#define DEPTH_OF_FIELD\n" : "");
    });
    p.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scene.depth);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p.U("uColor"), 0);
    glUniform1i(p.U("uDepth"), 1);
    glUniform2f(p.U("uTexel"), 1.0f / static_cast<float>(scene.width), 1.0f / static_cast<float>(scene.height));
    // Effect sizes are given for a 720-pixel-high screen and scale with the picture.
    const float toScene = static_cast<float>(scene.height) / 720.0f;
    // A radius of 4 becomes 6 pixels in a scene 1080 high and 3 in one 540 high, so the blur keeps
    // its share of the picture.
    glUniform1f(p.U("uBlur"), effects.blur * toScene);
    if (const DepthOfField* d = effects.depthOfField) {
        // Perspective depth values are not linear in distance, so the planes of the camera are
        // needed to turn them back into distances.
        glUniform1f(p.U("uNear"), last.SafeNear());
        glUniform1f(p.U("uFar"), last.SafeFar());
        glUniform1f(p.U("uFocus"), d->focalDistance);
        glUniform1f(p.U("uRange"), d->focalRange);
        glUniform1f(p.U("uMaxBlur"), d->maxBlur * toScene);
    }
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Copies colour only, stretching it when the sizes differ, and leaves `to` bound for both reading
// and drawing.
void Renderer::Impl::Blit(const RenderTarget& from, const RenderTarget& to) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.fbo);
    glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_COLOR_BUFFER_BIT,
                      from.width == to.width && from.height == to.height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, to.fbo);
}

Renderer::Renderer(World& world, std::shared_ptr<GraphicsContext> context, std::filesystem::path screenshotFolder)
    : world_(world), context_(std::move(context)), screenshotFolder_(std::move(screenshotFolder)) {
    // Must come first: the version query and all GL calls after it ask the current context.
    context_->MakeCurrent();
    // The version is ten times the major number plus the minor one, so 33 is 3.3 and 21 would be
    // reported as 2.1.
    if (epoxy_gl_version() < 33)
        throw GraphicsError("OpenGL 3.3 is needed; the driver gives " + std::to_string(epoxy_gl_version() / 10) + "." +
                            std::to_string(epoxy_gl_version() % 10));
    impl_ = std::make_unique<Impl>(world_);
}

// Frees the GL objects while their context is current. MakeCurrent may throw, and a destructor
// must not let that out.
Renderer::~Renderer() {
    try {
        context_->MakeCurrent();
        impl_.reset();
    } catch (const GraphicsError& e) {
        // The context is gone with its objects; nothing is left to free.
        Log::Warning(e.what());
    }
}

void Renderer::SampleInput() {
    Display* display = world_.GetSystem<Display>();
    if (!display) return;
    // The request is taken from the display even for an offscreen context, so it does not stay
    // pending there.
    if (display->HasResolutionRequest()) {
        const Display::Resolution r = display->TakeResolutionRequest();
        // An offscreen picture keeps the size it was made with, so screenshots stay comparable.
        if (context_->IsWindow()) context_->SetMode(r.width, r.height, r.fullScreen);
    }
    int w = 0;
    int h = 0;
    context_->ScreenSize(w, h);
    // A size of 0 is not reported, so the display keeps the last usable one.
    if (w > 0 && h > 0) display->ReportSize(w, h);
}

void Renderer::Present() {
    context_->MakeCurrent();
    int screenWidth = 0;
    int screenHeight = 0;
    context_->ScreenSize(screenWidth, screenHeight);
    // At least one pixel each way, because a frame buffer of size 0 is not complete.
    screenWidth = std::max(screenWidth, 1);
    screenHeight = std::max(screenHeight, 1);
    const Display* display = world_.GetSystem<Display>();
    // Without a display system the top level is used.
    const QualityProfile& quality = QualityProfileOf(display ? display->QualityLevel() : 5);
    // Rounded to whole pixels: 1366 at a scale of 0.75 is 1024.5 and becomes 1025. A very small
    // screen still gets one pixel.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenWidth) * quality.resolutionScale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenHeight) * quality.resolutionScale)));

    std::vector<const Camera*> cameras;
    for (const Camera* c : world_.FindObjectsOfType<Camera>())
        if (c->IsLive()) cameras.push_back(c);
    // Cameras tagged MainCamera go last whatever their depth, so they draw over the others and the
    // last of them supplies the effects. Within each group a lower depth is drawn first.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool mainA = a->Owner().CompareTag("MainCamera");
        const bool mainB = b->Owner().CompareTag("MainCamera");
        if (mainA != mainB) return mainB;
        return a->depth < b->depth;
    });
    const Camera* last = cameras.empty() ? nullptr : cameras.back();
    const Impl::Effects effects = impl_->EffectsOf(last, quality);

    // The cameras draw straight into the frame unless it is to be scaled up or given effects.
    impl_->clock.StartFrame(impl_->passTimes);
    impl_->frame.Ensure(screenWidth, screenHeight);
    // Four routes lead to `frame`. Plain: the cameras draw into it. Scaled: they draw into
    // `scene`, which is blitted up. Effects: they draw into `scene`, and PostProcess writes
    // `frame`. Both: `scene` goes through PostProcess into `effect`, which is then blitted up.
    const bool scaled = sceneWidth != screenWidth || sceneHeight != screenHeight;
    RenderTarget& target = scaled || effects.Any() ? impl_->scene : impl_->frame;
    target.Ensure(sceneWidth, sceneHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, sceneWidth, sceneHeight);
    // Needed although cameras clear for themselves: one that clears only depth, or nothing, would
    // otherwise show what the previous frame left.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* c : cameras) impl_->DrawCamera(*c, sceneWidth, sceneHeight, quality);
    // Said once per scene; SceneLoaded allows it again.
    if (cameras.empty() && !warnedNoCamera_) {
        warnedNoCamera_ = true;
        Log::Warning("scene \"" + world_.ActiveScene().name + "\" has no live camera: only the GUI is drawn, over black");
    }

    // Effects are drawn at the scene's size, so a level that draws fewer pixels also blurs fewer.
    if (effects.Any()) {
        RenderTarget& out = scaled ? impl_->effect : impl_->frame;
        if (scaled) out.Ensure(sceneWidth, sceneHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, out.fbo);
        // `last` cannot be null here, because EffectsOf reports no effects without a camera.
        impl_->PostProcess(effects, *last, out.width, out.height, quality);
        if (scaled) Impl::Blit(out, impl_->frame);
    } else if (scaled) {
        Impl::Blit(impl_->scene, impl_->frame);
    }
    impl_->clock.Lap(RenderPass::Effects);
    // The routes above end with different frame buffers bound. The rest is drawn at full screen
    // size, so a lower resolution scale does not coarsen the GUI.
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->frame.fbo);
    impl_->DrawDebug(screenWidth, screenHeight);
    impl_->DrawVideos(screenWidth, screenHeight);
    impl_->PaintGui(screenWidth, screenHeight);
    impl_->clock.Lap(RenderPass::Gui);
    impl_->clock.EndFrame();
    ++framesDrawn_;

    const InputSystem* input = world_.GetSystem<InputSystem>();
    // After the GUI and before the frame is shown, so the screenshot holds the complete picture.
    if (context_->IsWindow() && input && input->KeyDown(Key::F12)) WriteScreenshot();
    if (input) context_->ApplyCursor(input->cursorVisible, input->cursorLock);
    context_->PresentFrame(impl_->frame.fbo, screenWidth, screenHeight);
}

void Renderer::SceneLoaded() { warnedNoCamera_ = false; }

// Null switches the timing off. The object is not copied, so it must outlive the frames drawn with
// it.
void Renderer::SetPassTimes(RenderPassTimes* times) { impl_->passTimes = times; }

// Failures are logged and end the attempt, so a full disk or a missing permission does not stop
// the game.
void Renderer::WriteScreenshot() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream name;
    // The frame number keeps two screenshots of the same second apart.
    name << "gloam-" << std::put_time(&local, "%Y%m%d-%H%M%S") << "-" << framesDrawn_ << ".png";
    const std::filesystem::path file = screenshotFolder_ / name.str();
    // The screenshot folder is the game's own, made on the first screenshot.
    std::error_code ec;
    // Reports failure through `ec` instead of throwing; a folder that already exists is no error.
    std::filesystem::create_directories(screenshotFolder_, ec);
    if (ec) {
        Log::Error(screenshotFolder_.string() + ": cannot make the screenshot folder: " + ec.message());
        return;
    }
    try {
        WritePng(ReadFrame(), file);
    } catch (const GraphicsError& e) {
        Log::Error(e.what());
        return;
    }
    Log::Info("screenshot written to " + file.string());
    // Called only once the file has been written.
    if (onScreenshot) onScreenshot(file);
}

// Returns the last finished frame as RGBA bytes, top row first, or an empty picture before the
// first Present. It waits for the GPU and leaves the frame bound for reading.
Picture Renderer::ReadFrame() {
    Picture p;
    if (!impl_->frame.fbo) return p;
    context_->MakeCurrent();
    p.width = impl_->frame.width;
    p.height = impl_->frame.height;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->frame.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    p.pixels.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    // GL delivers the bottom row first, so the rows are copied in reverse: at a height of 720, row
    // 0 of the picture comes from row 719.
    for (int y = 0; y < p.height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(p.height - 1 - y) * row], row, &p.pixels[static_cast<std::size_t>(y) * row]);
    return p;
}

}  // namespace gloam
