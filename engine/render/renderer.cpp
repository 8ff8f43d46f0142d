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
#include "engine/render/video_player.h"

namespace gloam {

namespace {

constexpr int kMaxLights = 8;

const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

const char* kSurfaceFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uWorldTiling;
uniform sampler2D uTexture;
uniform int uUnlit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec3 uLightColor[8];
uniform float uLightRange[8];
uniform float uLightCos[8];
uniform vec3 uEye;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uShadowLight;
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
// How much of light `uShadowLight` reaches this point: 0 in shadow, 1 in the open.
float Unshadowed(vec3 n, vec3 toLight) {
    vec4 p = uShadowMatrix * vec4(vWorld, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (p.w <= 0.0 || c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
    float bias = 0.0015 + 0.004 * (1.0 - max(dot(n, toLight), 0.0));
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) lit += texture(uShadowMap, vec3(c.xy + vec2(x, y) * texel, c.z - bias));
    return lit / 9.0;
}
// The texture coordinate: the mesh's, or with world tiling the world position on the axis plane the
// surface faces most, with the picture's top up on walls.
vec2 SurfaceUv() {
    if (uWorldTiling <= 0.0) return vec2(vUv.x, 1.0 - vUv.y);
    vec3 a = abs(vNormal);
    vec2 p = a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vec2(vWorld.z, -vWorld.y) : vec2(vWorld.x, -vWorld.y));
    return p / uWorldTiling;
}
void main() {
    vec4 base = uColor * texture(uTexture, SurfaceUv());
    vec3 rgb = base.rgb;
    if (uUnlit == 0) {
        vec3 n = length(vNormal) > 1e-6 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 toLight;
            float strength = 1.0;
            if (uLightType[i] == 0) {
                toLight = -uLightDirection[i];
            } else {
                vec3 d = uLightPosition[i] - vWorld;
                float dist = length(d);
                toLight = d / max(dist, 1e-4);
                float x = clamp(dist / max(uLightRange[i], 1e-4), 0.0, 1.0);
                strength = (1.0 - x * x) * (1.0 - x * x) / (1.0 + 4.0 * x * x);
                if (uLightType[i] == 2) {
                    float c = dot(-toLight, uLightDirection[i]);
                    strength *= smoothstep(uLightCos[i], mix(uLightCos[i], 1.0, 0.2), c);
                }
            }
            if (i == uShadowLight && strength > 0.0) strength *= Unshadowed(n, toLight);
            light += uLightColor[i] * max(dot(n, toLight), 0.0) * strength;
        }
        rgb *= light;
    }
    rgb += uEmission;
    if (uFogMode >= 0) {
        float dist = length(vWorld - uEye);
        float f = 1.0;
        if (uFogMode == 0) f = clamp((uFogEnd - dist) / max(uFogEnd - uFogStart, 1e-4), 0.0, 1.0);
        else if (uFogMode == 1) f = exp(-uFogDensity * dist);
        else f = exp(-(uFogDensity * dist) * (uFogDensity * dist));
        rgb = mix(uFogColor, rgb, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform mat4 uInverseViewProj;
uniform int uKind;
uniform vec3 uColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform samplerCube uCube;
void main() {
    vec2 ndc = vUv * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProj * vec4(ndc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProj * vec4(ndc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 rgb = uColor;
    if (uKind == 1) rgb = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(dir.y)) : mix(uHorizon, uBottom, sqrt(-dir.y));
    else if (uKind == 2) rgb = texture(uCube, dir).rgb;
    fragColor = vec4(rgb, 1.0);
}
)";

const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform vec2 uTexel;
uniform float uBlur;
uniform int uDepthOfField;
uniform float uNear;
uniform float uFar;
uniform float uFocus;
uniform float uRange;
uniform float uMaxBlur;
vec3 Blurred(vec2 uv, float radius) {
    if (radius < 0.5) return texture(uColor, uv).rgb;
    vec3 sum = texture(uColor, uv).rgb;
    float weight = 1.0;
    for (int ring = 1; ring <= 3; ++ring) {
        float r = radius * float(ring) / 3.0;
        for (int k = 0; k < 8; ++k) {
            float a = 6.2831853 * (float(k) + 0.5 * float(ring)) / 8.0;
            sum += texture(uColor, uv + vec2(cos(a), sin(a)) * r * uTexel).rgb;
            weight += 1.0;
        }
    }
    return sum / weight;
}
void main() {
    float radius = uBlur;
    if (uDepthOfField == 1) {
        float d = texture(uDepth, vUv).r * 2.0 - 1.0;
        float z = 2.0 * uNear * uFar / (uFar + uNear - d * (uFar - uNear));
        float coc = clamp(abs(z - uFocus) / max(uRange, 1e-3), 0.0, 1.0) * uMaxBlur;
        radius = max(radius, coc);
    }
    fragColor = vec4(Blurred(vUv, radius), 1.0);
}
)";

const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uMode;
void main() {
    if (uMode == 0) fragColor = vColor * texture(uTexture, vUv);
    else if (uMode == 1) fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
    else if (uMode == 2) {
        float r = length(vUv * 2.0 - 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * clamp(1.0 - r, 0.0, 1.0));
    } else fragColor = vColor;
}
)";

GLuint Compile(GLenum kind, const char* source, const std::string& name) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw GraphicsError("shader " + name + " does not compile: " + log);
    }
    return shader;
}

Vec3 Rgb(Color c, float scale = 1.0f) { return Vec3(c.r, c.g, c.b) * scale; }

}  // namespace

const QualityProfile& QualityProfileOf(int level) {
    static constexpr std::array<QualityProfile, 6> profiles{{
        {1, 0.5f, false},
        {2, 0.75f, false},
        {4, 1.0f, false},
        {4, 1.0f, true},
        {6, 1.0f, true},
        {8, 1.0f, true},
    }};
    return profiles[static_cast<std::size_t>(std::clamp(level, 0, 5))];
}

const char* RenderPassName(RenderPass pass) {
    static constexpr std::array<const char*, static_cast<std::size_t>(RenderPass::Count)> names = {
        "shadow", "opaque", "transparent", "effects", "gui"};
    return names[static_cast<std::size_t>(pass)];
}

void PassClock::StartFrame(RenderPassTimes* times) {
    times_ = times;
    if (!times_) return;
    // Work queued before the frame belongs to no pass of it.
    glFinish();
    frameStart_ = lap_ = Clock::now();
}

void PassClock::Lap(RenderPass pass) {
    if (!times_ || !times_->perPass) return;
    glFinish();
    const Clock::time_point now = Clock::now();
    times_->seconds[static_cast<std::size_t>(pass)] += std::chrono::duration<double>(now - lap_).count();
    lap_ = now;
}

void PassClock::EndFrame() {
    if (!times_) return;
    glFinish();
    times_->total += std::chrono::duration<double>(Clock::now() - frameStart_).count();
    ++times_->frames;
}

void WritePng(const Picture& picture, const std::filesystem::path& file) {
    if (picture.width <= 0 || picture.height <= 0) throw GraphicsError(file.string() + ": no frame has been drawn yet");
    if (!stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4))
        throw GraphicsError(file.string() + ": cannot write the screenshot");
}

GlProgram::GlProgram(const char* vertex, const char* fragment, const std::string& name) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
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
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
    return texture;
}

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) throw GraphicsError("the shadow map is not complete");
}

void ShadowMap::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteTextures(1, &depth);
    fbo = depth = 0;
}

Renderer::Impl::Impl(World& w) : world(w) {
    surface = std::make_unique<GlProgram>(kSurfaceVertex, kSurfaceFragment, "surface");
    sky = std::make_unique<GlProgram>(kFullScreenVertex, kSkyFragment, "sky");
    sprite = std::make_unique<GlProgram>(kSpriteVertex, kSpriteFragment, "sprite");
    post = std::make_unique<GlProgram>(kFullScreenVertex, kPostFragment, "post");
    depthOnly = std::make_unique<GlProgram>(kSurfaceVertex, kDepthFragment, "depth");
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

Renderer::Impl::~Impl() {
    scene.Release();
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

void Renderer::Impl::Once(const std::string& problem) {
    if (std::find(reported.begin(), reported.end(), problem) != reported.end()) return;
    reported.push_back(problem);
    Log::Error(problem);
}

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
    return meshes.emplace(&data, m).first->second;
}

GLuint Renderer::Impl::TextureId(const Texture* texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0 ||
        texture->Pixels().size() < static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()) * 4)
        return whiteTexture;
    TextureEntry& e = textures[texture];
    if (e.id && e.handle == texture->GetHandle() && e.revision == texture->Revision()) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    e.handle = texture->GetHandle();
    e.revision = texture->Revision();
    glBindTexture(GL_TEXTURE_2D, e.id);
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

void Renderer::Impl::DrawSky(const Camera& camera, const glm::mat4& viewProj) {
    const SkyMaterial* material = RenderSettings::Skybox();
    sky->Use();
    glUniformMatrix4fv(sky->U("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    if (!material) {
        glUniform1i(sky->U("uKind"), 0);
        glUniform3f(sky->U("uColor"), 0.0f, 0.0f, 0.0f);
    } else {
        int kind = static_cast<int>(material->kind);
        glUniform3fv(sky->U("uColor"), 1, glm::value_ptr(Rgb(material->color)));
        glUniform3fv(sky->U("uTop"), 1, glm::value_ptr(Rgb(material->topColor)));
        glUniform3fv(sky->U("uHorizon"), 1, glm::value_ptr(Rgb(material->horizonColor)));
        glUniform3fv(sky->U("uBottom"), 1, glm::value_ptr(Rgb(material->bottomColor)));
        if (material->kind == SkyKind::CubeMap) {
            const Texture* faces[6] = {material->right.Get(), material->left.Get(), material->up.Get(),
                                       material->down.Get(), material->front.Get(), material->back.Get()};
            std::uint64_t revisions = 0;
            int size = -1;
            bool usable = true;
            for (const Texture* f : faces) {
                if (!f || f->Width() != f->Height() || f->Width() <= 0 || (size >= 0 && f->Width() != size)) usable = false;
                else size = f->Width();
                if (f) revisions = revisions * 31 + f->Revision() + 1;
            }
            if (!usable) {
                Once("sky " + material->Name() + ": a cube map needs six square pictures of one size; drawing its colour");
                kind = 0;
            } else {
                SkyEntry& e = skies[material];
                if (!e.id || e.revisions != revisions) {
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
                }
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_CUBE_MAP, e.id);
                glActiveTexture(GL_TEXTURE0);
                glUniform1i(sky->U("uCube"), 1);
            }
        }
        glUniform1i(sky->U("uKind"), kind);
    }
    (void)camera;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

glm::mat4 Renderer::Impl::DrawShadowMap(const Light& light, const Camera& camera,
                                        const std::vector<const MeshRenderer*>& casters) {
    constexpr int kShadowMapSize = 1024;
    const Transform& t = light.GetTransform();
    const glm::mat4 eye = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    glm::mat4 view = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(eye);
    glm::mat4 projection;
    if (light.type == LightType::Spot) {
        projection = glm::perspective(glm::radians(std::clamp(light.spotAngle, 1.0f, 170.0f) + 2.0f), 1.0f, 0.05f,
                                      std::max(light.range, 0.1f));
    } else {
        // A directional light covers 40 m around the point 15 m in front of the camera.
        const Vec3 centre = camera.GetTransform().Position() + camera.GetTransform().Forward() * 15.0f;
        const glm::mat4 around = glm::translate(glm::mat4(1.0f), centre - t.Forward() * 100.0f) * glm::mat4_cast(t.Rotation());
        view = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(around);
        projection = glm::ortho(-20.0f, 20.0f, -20.0f, 20.0f, 0.1f, 200.0f);
    }
    const glm::mat4 matrix = projection * view;

    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    shadow.Ensure(kShadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
    glViewport(0, 0, shadow.size, shadow.size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    depthOnly->Use();
    glUniformMatrix4fv(depthOnly->U("uViewProj"), 1, GL_FALSE, glm::value_ptr(matrix));
    for (const MeshRenderer* r : casters) {
        const glm::mat4 model = WorldMatrix(r->GetTransform());
        glUniformMatrix4fv(depthOnly->U("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        const GpuMesh& gpu = Mesh(*r->Mesh());
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return matrix;
}

void Renderer::Impl::DrawCamera(const Camera& camera, int width, int height, const QualityProfile& quality) {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const glm::mat4 view = camera.ViewMatrix();
    const glm::mat4 viewProj = camera.ProjectionMatrix(aspect) * view;
    const Vec3 eye = camera.GetTransform().Position();

    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    switch (camera.clearFlags) {
        case CameraClear::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawSky(camera, viewProj);
            break;
        case CameraClear::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }
    clock.Lap(RenderPass::Opaque);

    // The lights that reach the picture: directional ones first, then the strongest near the eye.
    std::vector<const Light*> lights;
    for (const Light* l : world.FindObjectsOfType<Light>())
        if (l->IsLive() && l->intensity > 0.0f) lights.push_back(l);
    const auto weight = [&](const Light* l) {
        if (l->type == LightType::Directional) return 1e30f;
        const float d = glm::length(l->GetTransform().Position() - eye);
        return l->intensity * std::max(l->range, 0.01f) / (1.0f + d);
    };
    std::stable_sort(lights.begin(), lights.end(), [&](const Light* a, const Light* b) { return weight(a) > weight(b); });
    const int lightCount = std::min({static_cast<int>(lights.size()), quality.maxLights, kMaxLights});

    struct Item {
        const MeshRenderer* renderer;
        const MeshData* mesh;
        float distance;
    };
    std::vector<Item> opaque;
    std::vector<Item> blended;
    for (const MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->IsLive()) continue;
        const MeshData* mesh = r->Mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const Item item{r, mesh, glm::length(r->GetTransform().Position() - eye)};
        (r->material.Transparent() || r->material.color.a < 1.0f ? blended : opaque).push_back(item);
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });


    // One light casts shadows, at the levels that draw them: the first drawn spot or directional
    // light that asks for them. Opaque surfaces cast them.
    int shadowLight = -1;
    glm::mat4 shadowMatrix(1.0f);
    for (int i = 0; i < lightCount && quality.shadows; ++i) {
        const Light& l = *lights[static_cast<std::size_t>(i)];
        if (!l.shadows || l.type == LightType::Point) continue;
        std::vector<const MeshRenderer*> casters;
        for (const Item& item : opaque) casters.push_back(item.renderer);
        shadowMatrix = DrawShadowMap(l, camera, casters);
        shadowLight = i;
        break;
    }
    clock.Lap(RenderPass::Shadow);

    surface->Use();
    glUniform1i(surface->U("uShadowLight"), shadowLight);
    glUniformMatrix4fv(surface->U("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1i(surface->U("uShadowMap"), 2);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowLight >= 0 ? shadow.depth : 0);
    glActiveTexture(GL_TEXTURE0);
    glUniformMatrix4fv(surface->U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(surface->U("uTexture"), 0);
    glUniform3fv(surface->U("uEye"), 1, glm::value_ptr(eye));
    const RenderEnvironment* env = RenderSettings::Environment();
    glUniform3fv(surface->U("uAmbient"), 1, glm::value_ptr(Rgb(RenderSettings::AmbientLight())));
    glUniform1i(surface->U("uFogMode"), env && env->fog ? static_cast<int>(env->fogMode) : -1);
    if (env) {
        glUniform3fv(surface->U("uFogColor"), 1, glm::value_ptr(Rgb(env->fogColor)));
        glUniform1f(surface->U("uFogDensity"), env->fogDensity);
        glUniform1f(surface->U("uFogStart"), env->fogStartDistance);
        glUniform1f(surface->U("uFogEnd"), env->fogEndDistance);
    }
    glUniform1i(surface->U("uLightCount"), lightCount);
    for (int i = 0; i < lightCount; ++i) {
        const Light& l = *lights[static_cast<std::size_t>(i)];
        const std::string at = "[" + std::to_string(i) + "]";
        glUniform1i(surface->U(("uLightType" + at).c_str()), static_cast<int>(l.type));
        glUniform3fv(surface->U(("uLightPosition" + at).c_str()), 1, glm::value_ptr(l.GetTransform().Position()));
        glUniform3fv(surface->U(("uLightDirection" + at).c_str()), 1, glm::value_ptr(glm::normalize(l.GetTransform().Forward())));
        glUniform3fv(surface->U(("uLightColor" + at).c_str()), 1, glm::value_ptr(Rgb(l.color, l.intensity)));
        glUniform1f(surface->U(("uLightRange" + at).c_str()), l.range);
        glUniform1f(surface->U(("uLightCos" + at).c_str()), std::cos(glm::radians(std::clamp(l.spotAngle, 0.1f, 179.0f) * 0.5f)));
    }

    const auto draw = [&](const Item& item) {
        const Material& m = item.renderer->material;
        if (!m.shader.empty() && m.shader != "Standard" && m.shader != "Diffuse" && !m.Unlit() && !m.Transparent())
            Once("material of \"" + item.renderer->Owner().Name() + "\": MeshRenderer.material.shader: no shader \"" + m.shader +
                 "\"; drawing it lit");
        const glm::mat4 model = WorldMatrix(item.renderer->GetTransform());
        glUniformMatrix4fv(surface->U("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(surface->U("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(surface->U("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3fv(surface->U("uEmission"), 1, glm::value_ptr(Rgb(m.emission)));
        glUniform1f(surface->U("uWorldTiling"), std::max(m.worldTiling, 0.0f));
        glUniform1i(surface->U("uUnlit"), m.Unlit() ? 1 : 0);
        const Texture* texture = m.mainTexture.Get();
        if (const VideoPlayer* video = item.renderer->Owner().GetComponent<VideoPlayer>();
            video && video->IsLive() && video->renderMode == VideoRenderMode::MaterialOverride && video->CurrentFrame())
            texture = video->CurrentFrame();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(texture));
        const GpuMesh& gpu = Mesh(*item.mesh);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
    };
    for (const Item& item : opaque) draw(item);
    clock.Lap(RenderPass::Opaque);

    // Particles, world text and blended surfaces go over the opaque scene without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    surface->Use();
    for (const Item& item : blended) draw(item);

    const Vec3 camRight = camera.GetTransform().Right();
    const Vec3 camUp = camera.GetTransform().Up();
    std::vector<SpriteVertex> quads;
    for (const ParticleSystem* p : world.FindObjectsOfType<ParticleSystem>()) {
        if (!p->IsLive()) continue;
        for (const ParticleSystem::Particle& particle : p->Particles()) {
            const float fade = 1.0f - particle.age / particle.lifetime;
            Color c = p->startColor;
            c.a *= std::clamp(fade, 0.0f, 1.0f);
            const Vec3 r = camRight * (particle.size * 0.5f);
            const Vec3 u = camUp * (particle.size * 0.5f);
            const Vec3 o = particle.position;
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
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    clock.Lap(RenderPass::Transparent);
}

void Renderer::Impl::PostProcess(const Camera* last, int screenWidth, int screenHeight) {
    frame.Ensure(screenWidth, screenHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    post->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scene.depth);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(post->U("uColor"), 0);
    glUniform1i(post->U("uDepth"), 1);
    glUniform2f(post->U("uTexel"), 1.0f / static_cast<float>(scene.width), 1.0f / static_cast<float>(scene.height));
    // Effect sizes are given for a 720-pixel-high screen and scale with the picture.
    const float toScene = static_cast<float>(scene.height) / 720.0f;
    float blur = 0.0f;
    int dof = 0;
    if (last) {
        for (const Blur* b : last->Owner().GetComponents<Blur>())
            if (b->IsLive()) blur = std::max(blur, b->radius * toScene);
        for (const DepthOfField* d : last->Owner().GetComponents<DepthOfField>())
            if (d->IsLive()) {
                dof = 1;
                glUniform1f(post->U("uNear"), last->SafeNear());
                glUniform1f(post->U("uFar"), last->SafeFar());
                glUniform1f(post->U("uFocus"), d->focalDistance);
                glUniform1f(post->U("uRange"), d->focalRange);
                glUniform1f(post->U("uMaxBlur"), d->maxBlur * toScene);
            }
    }
    glUniform1f(post->U("uBlur"), blur);
    glUniform1i(post->U("uDepthOfField"), dof);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

Renderer::Renderer(World& world, std::shared_ptr<GraphicsContext> context, std::filesystem::path screenshotFolder)
    : world_(world), context_(std::move(context)), screenshotFolder_(std::move(screenshotFolder)) {
    context_->MakeCurrent();
    if (epoxy_gl_version() < 33)
        throw GraphicsError("OpenGL 3.3 is needed; the driver gives " + std::to_string(epoxy_gl_version() / 10) + "." +
                            std::to_string(epoxy_gl_version() % 10));
    impl_ = std::make_unique<Impl>(world_);
}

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
    if (display->HasResolutionRequest()) {
        const Display::Resolution r = display->TakeResolutionRequest();
        // An offscreen picture keeps the size it was made with, so screenshots stay comparable.
        if (context_->IsWindow()) context_->SetMode(r.width, r.height, r.fullScreen);
    }
    int w = 0;
    int h = 0;
    context_->ScreenSize(w, h);
    if (w > 0 && h > 0) display->ReportSize(w, h);
}

void Renderer::Present() {
    context_->MakeCurrent();
    int screenWidth = 0;
    int screenHeight = 0;
    context_->ScreenSize(screenWidth, screenHeight);
    screenWidth = std::max(screenWidth, 1);
    screenHeight = std::max(screenHeight, 1);
    const Display* display = world_.GetSystem<Display>();
    const QualityProfile& quality = QualityProfileOf(display ? display->QualityLevel() : 5);
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenWidth) * quality.resolutionScale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenHeight) * quality.resolutionScale)));

    impl_->clock.StartFrame(impl_->passTimes);
    impl_->scene.Ensure(sceneWidth, sceneHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->scene.fbo);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<const Camera*> cameras;
    for (const Camera* c : world_.FindObjectsOfType<Camera>())
        if (c->IsLive()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool mainA = a->Owner().CompareTag("MainCamera");
        const bool mainB = b->Owner().CompareTag("MainCamera");
        if (mainA != mainB) return mainB;
        return a->depth < b->depth;
    });
    for (const Camera* c : cameras) impl_->DrawCamera(*c, sceneWidth, sceneHeight, quality);
    if (cameras.empty() && !warnedNoCamera_) {
        warnedNoCamera_ = true;
        Log::Warning("scene \"" + world_.ActiveScene().name + "\" has no live camera: only the GUI is drawn, over black");
    }

    impl_->PostProcess(cameras.empty() ? nullptr : cameras.back(), screenWidth, screenHeight);
    impl_->clock.Lap(RenderPass::Effects);
    impl_->DrawDebug(screenWidth, screenHeight);
    impl_->DrawVideos(screenWidth, screenHeight);
    impl_->PaintGui(screenWidth, screenHeight);
    impl_->clock.Lap(RenderPass::Gui);
    impl_->clock.EndFrame();
    ++framesDrawn_;

    const InputSystem* input = world_.GetSystem<InputSystem>();
    if (context_->IsWindow() && input && input->KeyDown(Key::F12)) WriteScreenshot();
    if (input) context_->ApplyCursor(input->cursorVisible, input->cursorLock);
    context_->PresentFrame(impl_->frame.fbo, screenWidth, screenHeight);
}

void Renderer::SceneLoaded() { warnedNoCamera_ = false; }

void Renderer::SetPassTimes(RenderPassTimes* times) { impl_->passTimes = times; }

void Renderer::WriteScreenshot() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream name;
    name << "gloam-" << std::put_time(&local, "%Y%m%d-%H%M%S") << "-" << framesDrawn_ << ".png";
    const std::filesystem::path file = screenshotFolder_ / name.str();
    // The screenshot folder is the game's own, made on the first screenshot.
    std::error_code ec;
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
    if (onScreenshot) onScreenshot(file);
}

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
    for (int y = 0; y < p.height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(p.height - 1 - y) * row], row, &p.pixels[static_cast<std::size_t>(y) * row]);
    return p;
}

}  // namespace gloam
