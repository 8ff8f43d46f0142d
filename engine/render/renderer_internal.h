#pragma once

// The GL side of the renderer, shared by its source files. Not for use outside engine/render.

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "engine/assets/texture.h"
#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace gloam {

class Camera;
class DepthOfField;
class Light;
class SkyMaterial;
struct GuiCommand;
struct GuiStyle;

// A linked shader program with its uniform locations looked up by name on first use. Both stages
// get the #version line and `defines` before their source.
class GlProgram {
public:
    GlProgram(const char* vertex, const char* fragment, const std::string& name, const std::string& defines = "");
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    void Use() const { glUseProgram(id_); }
    GLint U(const char* uniform);

private:
    GLuint id_ = 0;
    std::map<std::string, GLint> uniforms_;
};

// The programs made from one pair of sources under different #defines, each compiled on first use
// and kept. A variant is named by a key that its defines follow from.
class ProgramVariants {
public:
    ProgramVariants(const char* vertex, const char* fragment, std::string name)
        : vertex_(vertex), fragment_(fragment), name_(std::move(name)) {}
    template <class MakeDefines>
    GlProgram& Get(std::uint32_t key, MakeDefines&& defines) {
        auto it = programs_.find(key);
        if (it == programs_.end())
            it = programs_.emplace(key, std::make_unique<GlProgram>(vertex_, fragment_, name_, defines())).first;
        return *it->second;
    }

private:
    const char* vertex_;
    const char* fragment_;
    std::string name_;
    std::map<std::uint32_t, std::unique_ptr<GlProgram>> programs_;
};

// A colour texture with depth, drawn into and read from.
struct RenderTarget {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    void Ensure(int w, int h);
    void Release();
};

// The depth picture seen from the light that casts shadows this frame.
struct ShadowMap {
    GLuint fbo = 0;
    GLuint depth = 0;
    int size = 0;
    void Ensure(int pixels);
    void Release();
};

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei count = 0;
    Vec3 center{0.0f};    ///< of a sphere around the mesh, in its own space
    float radius = 0.0f;
};

// A mesh at its place in the world.
struct PlacedMesh {
    const GpuMesh* gpu;
    glm::mat4 model;
};

// A sphere around something drawn, in world space, for culling.
struct Bounds {
    Vec3 center{0.0f};
    float radius = 0.0f;
};

// The six planes of a view volume (x, y, z the inward normal, w the offset), from its matrix.
struct ViewVolume {
    std::array<glm::vec4, 6> planes;
    explicit ViewVolume(const glm::mat4& viewProj);
    bool Touches(const Bounds& b) const;
};

// A vertex of the sprite batch: particles, world text, GUI and video quads.
struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

enum class SpriteMode { Texture = 0, FontAlpha = 1, RoundParticle = 2, Solid = 3 };

// Times the passes of a frame into the renderer's RenderPassTimes, when it has one.
class PassClock {
public:
    void StartFrame(RenderPassTimes* times);
    // Ends `pass` (with glFinish when timing each pass) and starts the next.
    void Lap(RenderPass pass);
    void EndFrame();

private:
    using Clock = std::chrono::steady_clock;
    RenderPassTimes* times_ = nullptr;
    Clock::time_point frameStart_;
    Clock::time_point lap_;
};

class Renderer::Impl {
public:
    Impl(World& world);
    ~Impl();

    World& world;
    ProgramVariants surface;
    ProgramVariants sky;
    ProgramVariants sprite;
    ProgramVariants post;
    std::unique_ptr<GlProgram> depthOnly;
    ShadowMap shadow;
    std::uint64_t shadowSignature = 0;  ///< of the light and casters the shadow map was drawn from
    RenderTarget scene;   ///< the cameras' picture when it is smaller than the screen or has effects
    RenderTarget effect;  ///< the effects' result at the scene's size, when that is smaller
    RenderTarget frame;   ///< the finished frame at the screen's size
    GLuint emptyVao = 0;
    GLuint spriteVao = 0;
    GLuint spriteVbo = 0;
    GLuint whiteTexture = 0;
    RenderPassTimes* passTimes = nullptr;
    PassClock clock;
    std::map<const MeshData*, GpuMesh> meshes;
    struct TextureEntry {
        Handle handle;
        std::uint64_t revision = 0;
        GLuint id = 0;
    };
    std::map<const Texture*, TextureEntry> textures;
    struct SkyEntry {
        std::uint64_t revisions = 0;
        GLuint id = 0;
    };
    std::map<const SkyMaterial*, SkyEntry> skies;
    std::map<std::string, std::unique_ptr<Font>> fonts;  ///< by file path
    std::set<std::string> missingFonts;
    struct AtlasEntry {
        GLuint id = 0;
    };
    std::map<const FontAtlas*, AtlasEntry> atlasTextures;
    std::vector<std::string> reported;  ///< problems already logged once

    // Scene
    void DrawCamera(const Camera& camera, int width, int height, const QualityProfile& quality);
    static Bounds BoundsOf(const glm::mat4& model, const GpuMesh& mesh);

    // Clears to the sky of the render environment.
    void DrawSky(const glm::mat4& viewProj);
    GLuint CubeMapOf(const SkyMaterial& material);  ///< 0 when its faces do not make a cube
    // Draws the depth of `casters` as seen by `light` into the shadow map; returns the matrix from
    // the world to the map's clip space.
    glm::mat4 DrawShadowMap(const Light& light, const Camera& camera, const std::vector<PlacedMesh>& casters);
    // Draws only the depth of `placed` into the bound target.
    void DrawDepth(const glm::mat4& viewProj, const std::vector<PlacedMesh>& placed);
    // The blur radius and depth of field of the camera drawn last, when the level draws effects.
    struct Effects {
        float blur = 0.0f;  ///< pixels of a 720-pixel-high screen
        const DepthOfField* depthOfField = nullptr;
        bool Any() const { return blur >= 0.5f || depthOfField; }
    };
    Effects EffectsOf(const Camera* last, const QualityProfile& quality) const;
    // Draws the effects from `scene` into the bound target of `width` x `height`.
    void PostProcess(const Effects& effects, const Camera& last, int width, int height, const QualityProfile& quality);
    // Copies the colour of `from` into `to`, scaled to fit.
    static void Blit(const RenderTarget& from, const RenderTarget& to);
    const GpuMesh& Mesh(const MeshData& data);
    GLuint TextureId(const Texture* texture);  ///< the white texture for none

    // Sprites and text (renderer_gui.cpp)
    // `primitive` GL_LINES draws the vertices as line segments, in pairs.
    void DrawSprites(const std::vector<SpriteVertex>& quads, const glm::mat4& matrix, SpriteMode mode, GLuint texture,
                     GLenum primitive = GL_TRIANGLES);
    Font& FontNamed(const std::string& name, const std::string& field);
    GLuint AtlasTexture(const FontAtlas& atlas);
    void DrawTextMeshes(const glm::mat4& viewProj);
    void DrawVideos(int screenWidth, int screenHeight);
    void PaintGui(int screenWidth, int screenHeight);
    // The debug overlay's shapes, seen through the main camera, over the finished picture.
    void DrawDebug(int screenWidth, int screenHeight);
    void PaintCommand(const GuiCommand& c, const glm::mat4& ortho, int screenHeight);
    void Once(const std::string& problem);
};

}  // namespace gloam
