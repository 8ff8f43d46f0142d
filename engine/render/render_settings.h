#pragma once

#include <array>

#include "engine/assets/texture.h"
#include "engine/core/data_asset.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace gloam {

enum class SkyKind { Color, Gradient, CubeMap };
std::span<const EnumMember> EnumMembers(SkyKind);

// What a camera that clears to the sky shows: one colour, a vertical gradient, or a cube map of six
// pictures. A data asset (assets/NAME.json), shared by the scenes and components that name it.
class SkyMaterial : public DataAsset {
public:
    SkyKind kind = SkyKind::Color;
    Color color{0.05f, 0.05f, 0.07f, 1.0f};   ///< SkyKind::Color
    Color topColor{0.1f, 0.12f, 0.2f, 1.0f};  ///< SkyKind::Gradient: straight up
    Color horizonColor{0.3f, 0.3f, 0.35f, 1.0f};
    Color bottomColor{0.05f, 0.05f, 0.05f, 1.0f};  ///< straight down
    // SkyKind::CubeMap: +X, -X, +Y, -Y, +Z, -Z; a missing face draws `color`.
    Ref<Texture> right, left, up, down, front, back;

    void Describe(Schema& s) override;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };
std::span<const EnumMember> EnumMembers(FogMode);

// The lighting of the running scene: ambient colour, sky and fog. Read from the scene file's
// "settings" object when a scene loads ("ambientLight", "skybox", "fog", "fogColor", "fogMode",
// "fogDensity", "fogStartDistance", "fogEndDistance"); the game changes it at run time through
// RenderSettings. Headless it is plain state, so components behave the same with or without GL.
class RenderEnvironment : public EngineSystem {
public:
    explicit RenderEnvironment(World& world) : world_(world) {}

    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    Ref<SkyMaterial> skybox;  ///< empty: the sky is black
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;

    void SceneLoaded() override;
    // Particles and video players advance on scaled time (a paused game freezes them).
    void Advance(float dt, float unscaledDt) override;

private:
    World& world_;
};

// The render environment of the current world, for components. Without one the setters do nothing.
class RenderSettings {
public:
    static Color AmbientLight();
    static void SetAmbientLight(Color color);
    static SkyMaterial* Skybox();
    static void SetSkybox(SkyMaterial* sky);
    static bool Fog();
    static void SetFog(bool on);
    static RenderEnvironment* Environment();
};

}  // namespace gloam
