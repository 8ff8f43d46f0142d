/*
 * Holds the GLSL text of the renderer's programs and turns a surface's settings into the #defines
 * that cut its program down to what the draw needs. Both stages of a surface program get the same
 * defines, so an output such as vShadow appears in the vertex stage exactly when the fragment
 * stage may read it. SurfaceVariant describes one such cut: Key gives the number a ProgramVariants
 * cache can look it up by, and Defines gives the text to compile when the key is new. The two must
 * change together, and a new define needs its #if in the shader text here.
 */
#include "engine/render/shaders.h"

#include <string>

namespace gloam::shaders {

// Mesa's software renderer runs every branch of a shader for every pixel (the lanes that take the
// other side are only masked), and the body of a loop at least once, so a uniform `if` or loop
// count saves nothing there: what a draw does not need is left out by the #defines of its variant,
// and the loops over lights have the number of lights that reach the object as a constant, so that
// they unroll into straight code.

// The lights that reach the object being drawn, by kind, as many of each as the variant's
// DIRECTIONAL_LIGHTS, POINT_LIGHTS and SPOT_LIGHTS (the renderer culls the rest per object),
// and the one light that casts shadows, when it reaches the object.
constexpr const char* kLighting = R"(
#ifdef LIT
uniform vec3 uAmbient;
#if DIRECTIONAL_LIGHTS > 0
uniform vec3 uDirectionalDirection[DIRECTIONAL_LIGHTS];
uniform vec3 uDirectionalColor[DIRECTIONAL_LIGHTS];
#endif
#if POINT_LIGHTS > 0
uniform vec3 uPointPosition[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
uniform float uPointRange[POINT_LIGHTS];
#endif
#if SPOT_LIGHTS > 0
uniform vec3 uSpotPosition[SPOT_LIGHTS];
uniform vec3 uSpotDirection[SPOT_LIGHTS];
uniform vec3 uSpotColor[SPOT_LIGHTS];
uniform float uSpotRange[SPOT_LIGHTS];
uniform float uSpotCos[SPOT_LIGHTS];
#endif
// Falls from 1 at the light to 0 at its range.
float Falloff(float dist, float range) {
    float x = clamp(dist / max(range, 1e-4), 0.0, 1.0);
    float k = 1.0 - x * x;
    return k * k / (1.0 + 4.0 * x * x);
}
// 1 inside a spot's cone, 0 outside, with a soft edge.
float Cone(vec3 toLight, vec3 direction, float cosine) {
    return smoothstep(cosine, mix(cosine, 1.0, 0.2), dot(-toLight, direction));
}
#ifdef SHADOW_TAPS
uniform vec3 uShadowColor;
uniform vec3 uShadowDirection;
#ifdef SHADOW_SPOT
uniform vec3 uShadowPosition;
uniform float uShadowRange;
uniform float uShadowCos;
#endif
uniform sampler2DShadow uShadowMap;
// The point in the shadow map's clip space. It is linear in the world position, so the fragment
// stage takes it from the vertices rather than multiplying at every pixel.
in vec4 vShadow;
vec4 ShadowPosition(vec3 world) { return vShadow; }
// How much of the shadowed light reaches `world`: 0 in shadow, 1 in the open and outside the map.
// Each lookup compares four texels, so even one lookup has a soft edge.
float Unshadowed(vec3 world, vec3 n, vec3 toLight) {
    vec4 p = ShadowPosition(world);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    float z = c.z - (0.0015 + 0.004 * (1.0 - max(dot(n, toLight), 0.0)));
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
#if SHADOW_TAPS >= 9
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) lit += texture(uShadowMap, vec3(c.xy + vec2(x, y) * texel, z));
    lit /= 9.0;
#elif SHADOW_TAPS >= 4
    float lit = 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-0.5, -0.5) * texel, z)) +
                        texture(uShadowMap, vec3(c.xy + vec2(0.5, -0.5) * texel, z)) +
                        texture(uShadowMap, vec3(c.xy + vec2(-0.5, 0.5) * texel, z)) +
                        texture(uShadowMap, vec3(c.xy + vec2(0.5, 0.5) * texel, z)));
#else
    float lit = texture(uShadowMap, vec3(c.xy, z));
#endif
    bool outside = p.w <= 0.0 || c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0;
    return outside ? 1.0 : lit;
}
#endif
vec3 Lighting(vec3 world, vec3 n) {
    vec3 light = uAmbient;
#if DIRECTIONAL_LIGHTS > 0
    for (int i = 0; i < DIRECTIONAL_LIGHTS; ++i)
        light += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0);
#endif
#if POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uPointPosition[i] - world;
        float dist = length(d);
        vec3 toLight = d / max(dist, 1e-4);
        light += uPointColor[i] * max(dot(n, toLight), 0.0) * Falloff(dist, uPointRange[i]);
    }
#endif
#if SPOT_LIGHTS > 0
    for (int i = 0; i < SPOT_LIGHTS; ++i) {
        vec3 d = uSpotPosition[i] - world;
        float dist = length(d);
        vec3 toLight = d / max(dist, 1e-4);
        light += uSpotColor[i] * max(dot(n, toLight), 0.0) * Falloff(dist, uSpotRange[i]) *
                 Cone(toLight, uSpotDirection[i], uSpotCos[i]);
    }
#endif
#ifdef SHADOW_TAPS
#ifdef SHADOW_SPOT
    vec3 d = uShadowPosition - world;
    float dist = length(d);
    vec3 toLight = d / max(dist, 1e-4);
    float strength = Falloff(dist, uShadowRange) * Cone(toLight, uShadowDirection, uShadowCos);
#else
    vec3 toLight = -uShadowDirection;
    float strength = 1.0;
#endif
    // Where the light does not reach, the map is not read.
    float unshadowed = 1.0;
    if (strength > 0.0) unshadowed = Unshadowed(world, n, toLight);
    light += uShadowColor * max(dot(n, toLight), 0.0) * strength * unshadowed;
#endif
    return light;
}
#endif
)";

// Places a mesh vertex and hands on what the fragment stage works from: the world position for
// lights, fog and world tiling, the normal, and the uv. vNormal is not normalized here, since
// interpolation across the triangle would change its length again; the fragment stage does that.
// vShadow is passed on before the division by w, because only the undivided value is linear across
// the triangle.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
// The depth pass and the shading pass must place every vertex exactly alike.
invariant gl_Position;
#ifdef SHADOW_TAPS
uniform mat4 uShadowMatrix;
out vec4 vShadow;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
#ifdef SHADOW_TAPS
    vShadow = uShadowMatrix * world;
#endif
    gl_Position = uViewProj * world;
}
)";

// Multiplies colour, texture and light, then adds the emission, so glow does not depend on light
// but still fades into fog. A normal of almost no length counts as pointing up, which avoids
// normalizing zero. The fog factor f is the share of the surface's own colour kept: with FOG 1,
// start 10 and end 50, a point 20 away has f = (50 - 20) / 40 = 0.75. World tiling divides the
// position by uWorldTiling, so at 2 a floor point with x = 3, z = 5 reads uv (1.5, 2.5); that
// divisor must not be zero.
const std::string kSurfaceFragment = std::string(R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
)") + kLighting + R"(
#ifdef FOG
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uFogEnd;
#endif
#ifdef TEXTURED
uniform sampler2D uTexture;
#ifdef WORLD_TILING
uniform float uWorldTiling;
// The world position on the axis plane the surface faces most, with the picture's top up on walls.
vec2 SurfaceUv() {
    vec3 a = abs(vNormal);
    vec2 p = a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vec2(vWorld.z, -vWorld.y) : vec2(vWorld.x, -vWorld.y));
    return p / uWorldTiling;
}
#else
vec2 SurfaceUv() { return vec2(vUv.x, 1.0 - vUv.y); }
#endif
#endif
void main() {
    vec4 base = uColor;
#ifdef TEXTURED
    base *= texture(uTexture, SurfaceUv());
#endif
    vec3 rgb = base.rgb;
#ifdef LIT
    rgb *= Lighting(vWorld, length(vNormal) > 1e-6 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0));
#endif
    rgb += uEmission;
#ifdef FOG
    float dist = length(vWorld - uEye);
#if FOG == 1
    float f = clamp((uFogEnd - dist) / max(uFogEnd - uFogStart, 1e-4), 0.0, 1.0);
#elif FOG == 2
    float f = exp(-uFogDensity * dist);
#else
    float f = exp(-(uFogDensity * dist) * (uFogDensity * dist));
#endif
    rgb = mix(uFogColor, rgb, f);
#endif
    fragColor = vec4(rgb, base.a);
}
)";

// Writes no colour; the depth comes from the rasterizer alone. No texture is read and nothing is
// discarded, so a triangle leaves its whole area in the depth buffer, whatever the alpha of its
// texture.
const char* const kDepthFragment = R"(
void main() {}
)";

// Covers the screen with one triangle made from gl_VertexID alone, with no vertex attributes.
// Vertices 0, 1 and 2 get p = (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and (-1,3) in
// clip space; the part on screen then has vUv from 0 to 1 on both axes, which the sky and post
// fragments count on. Three vertices must be drawn. With z equal to w it lies on the far plane, so
// a depth test has to let equal depth pass for it to show where the depth is cleared to 1.
const char* const kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// SKY_GRADIENT: top, horizon and bottom colours by the view direction's height; SKY_CUBE: a cube
// map. A sky of one colour is a clear, with no program.
const char* const kSkyFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform mat4 uInverseViewProj;
#ifdef SKY_GRADIENT
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
#else
uniform samplerCube uCube;
#endif
void main() {
    vec2 ndc = vUv * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProj * vec4(ndc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProj * vec4(ndc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
#ifdef SKY_GRADIENT
    vec3 rgb = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(dir.y)) : mix(uHorizon, uBottom, sqrt(-dir.y));
#else
    vec3 rgb = texture(uCube, dir).rgb;
#endif
    fragColor = vec4(rgb, 1.0);
}
)";

// The camera's image effects. BLUR_RINGS: rings of eight lookups around each pixel (the blur's
// radius, and with DEPTH_OF_FIELD the radius grown by the distance from the focus).
const char* const kPostFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uColor;
uniform vec2 uTexel;
uniform float uBlur;
#ifdef DEPTH_OF_FIELD
uniform sampler2D uDepth;
uniform float uNear;
uniform float uFar;
uniform float uFocus;
uniform float uRange;
uniform float uMaxBlur;
#endif
vec3 Blurred(vec2 uv, float radius) {
    if (radius < 0.5) return texture(uColor, uv).rgb;
    vec3 sum = texture(uColor, uv).rgb;
    float weight = 1.0;
    for (int ring = 1; ring <= BLUR_RINGS; ++ring) {
        float r = radius * float(ring) / float(BLUR_RINGS);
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
#ifdef DEPTH_OF_FIELD
    float d = texture(uDepth, vUv).r * 2.0 - 1.0;
    float z = 2.0 * uNear * uFar / (uFar + uNear - d * (uFar - uNear));
    float coc = clamp(abs(z - uFocus) / max(uRange, 1e-3), 0.0, 1.0) * uMaxBlur;
    radius = max(radius, coc);
#endif
    fragColor = vec4(Blurred(vUv, radius), 1.0);
}
)";

// One matrix takes the positions straight to clip space, so the same program serves an
// orthographic screen matrix or a camera's. The uv goes through without the vertical flip that
// surfaces get. Round particles need it to run from 0 to 1 across the quad, as their fade is
// measured from (0.5, 0.5): at uv (0.75, 0.5) r is 0.5 and half the alpha is left.
const char* const kSpriteVertex = R"(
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

// SPRITE_MODE: 0 textured, 1 text (the texture's red is the glyph's coverage), 2 a round particle,
// 3 solid colour.
const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
#if SPRITE_MODE == 0
    fragColor = vColor * texture(uTexture, vUv);
#elif SPRITE_MODE == 1
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#elif SPRITE_MODE == 2
    float r = length(vUv * 2.0 - 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * clamp(1.0 - r, 0.0, 1.0));
#else
    fragColor = vColor;
#endif
}
)";

// Packs each setting into its own bits, so that two variants with different defines never share a
// key and get each other's program. Fog, taps and the three light counts have four bits each and
// must stay within 0 to 15: 16 directional lights would read as one point light.
std::uint32_t SurfaceVariant::Key() const {
    // For example, lit, textured, fog 2, 4 taps, 1 directional and 2 point lights give 0x1 + 0x4 +
    // 0x20 + 0x400 + 0x10000 + 0x200000 = 0x210425.
    return static_cast<std::uint32_t>(lit) |
           static_cast<std::uint32_t>(textured) << 2 | static_cast<std::uint32_t>(worldTiling) << 3 |
           static_cast<std::uint32_t>(fog) << 4 | static_cast<std::uint32_t>(shadowTaps) << 8 |
           static_cast<std::uint32_t>(shadowSpot) << 12 | static_cast<std::uint32_t>(directionalLights) << 16 |
           static_cast<std::uint32_t>(pointLights) << 20 | static_cast<std::uint32_t>(spotLights) << 24;
}

// Every setting read here must also be part of Key, because a cached program is found by the key
// alone and this text is not compared.
std::string SurfaceVariant::Defines() const {
    std::string d;
    if (lit) {
        // The three counts are written even when zero: the shader tests them with #if, where GLSL
        // does not take an undefined name as 0. At zero the test drops the uniform arrays, which
        // may not have zero length.
        d += "#define LIT\n";
        d += "#define DIRECTIONAL_LIGHTS " + std::to_string(directionalLights) + "\n";
        d += "#define POINT_LIGHTS " + std::to_string(pointLights) + "\n";
        d += "#define SPOT_LIGHTS " + std::to_string(spotLights) + "\n";
    }
    if (textured) d += "#define TEXTURED\n";
    // The shader looks at WORLD_TILING only inside TEXTURED, as without a texture there is no uv
    // to choose.
    if (textured && worldTiling) d += "#define WORLD_TILING\n";
    // Fog 0 must leave the name undefined. The shader asks #ifdef FOG first, so "FOG 0" would
    // switch fog on and fall through to the squared exponential.
    if (fog > 0) d += "#define FOG " + std::to_string(fog) + "\n";
    // The shadow code of the fragment stage sits inside LIT, while the vertex stage tests
    // SHADOW_TAPS alone; without the check on lit, an unlit surface would compute a vShadow that
    // nothing reads.
    if (lit && shadowTaps > 0) {
        // The shader picks by threshold: 9 or more means nine lookups, 4 to 8 four, and less than
        // that a single one.
        d += "#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n";
        // Adds the light's position, range and cone to the shadow term; without it the light has
        // one direction everywhere and full strength.
        if (shadowSpot) d += "#define SHADOW_SPOT\n";
    }
    return d;
}

}  // namespace gloam::shaders
