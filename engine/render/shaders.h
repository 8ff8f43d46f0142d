#pragma once

// The renderer's GLSL, without its #version line: each program is made under a set of #define lines
// (see ProgramVariants in renderer_internal.h). Not for use outside engine/render.

#include <cstdint>
#include <string>

namespace gloam::shaders {

// Lit and unlit surfaces, and the depth of shadow casters (the surface vertex stage with an empty
// fragment stage).
extern const char* const kSurfaceVertex;
extern const std::string kSurfaceFragment;
extern const char* const kDepthFragment;
// A triangle over the whole target, for the sky and the image effects.
extern const char* const kFullScreenVertex;
extern const char* const kSkyFragment;
extern const char* const kPostFragment;
// Particles, world text, the GUI, videos and the debug overlay's shapes.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

constexpr int kMaxLights = 8;

// What one surface draw needs of the surface program; each combination is its own program.
struct SurfaceVariant {
    bool lit = true;
    bool textured = false;
    bool worldTiling = false;
    int fog = 0;  ///< 0 none, 1 linear, 2 exponential, 3 exponential squared
    int shadowTaps = 0;  ///< 0: no shadowed light reaches the surface; else 1, 4 or 9 lookups
    bool shadowSpot = false;  ///< the shadowed light is a spot light (else directional)
    // The lights of each kind that reach the surface, besides the shadowed one (0..kMaxLights).
    int directionalLights = 0;
    int pointLights = 0;
    int spotLights = 0;

    std::uint32_t Key() const;
    std::string Defines() const;
};

}  // namespace gloam::shaders
