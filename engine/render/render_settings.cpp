/*
 * Keeps a scene's ambient light, sky and fog, and gives components static access to them. When a
 * scene loads, the environment goes back to its defaults; then the keys it knows are picked out of
 * the scene's settings and decoded straight into its fields. Later reads and writes look up the
 * current world's environment on each call, so they follow a change of world. The frame step
 * passes scaled time on to live particle systems and video players.
 */
#include "engine/render/render_settings.h"

#include "engine/assets/content.h"
#include "engine/assets/field_codec.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/render/video_player.h"

namespace gloam {

std::span<const EnumMember> EnumMembers(SkyKind) {
    static constexpr std::array<EnumMember, 3> members{{
        {"Color", SkyKind::Color},
        {"Gradient", SkyKind::Gradient},
        {"CubeMap", SkyKind::CubeMap},
    }};
    return members;
}

std::span<const EnumMember> EnumMembers(FogMode) {
    static constexpr std::array<EnumMember, 3> members{{
        {"Linear", FogMode::Linear},
        {"Exponential", FogMode::Exponential},
        {"ExponentialSquared", FogMode::ExponentialSquared},
    }};
    return members;
}

void SkyMaterial::Describe(Schema& s) {
    s.Field("kind", kind);
    s.Field("color", color);
    s.Field("topColor", topColor);
    s.Field("horizonColor", horizonColor);
    s.Field("bottomColor", bottomColor);
    s.Field("right", right);
    s.Field("left", left);
    s.Field("up", up);
    s.Field("down", down);
    s.Field("front", front);
    s.Field("back", back);
}

namespace {

// The scene settings this system reads, described so that the scene decoder checks their types.
struct LightingSettings {
    // Borrowed, not owned: decoding through Describe writes into this environment's own fields, so
    // nothing has to be copied back afterwards.
    RenderEnvironment* env;
    void Describe(Schema& s) {
        s.Field("ambientLight", env->ambientLight);
        s.Field("skybox", env->skybox);
        s.Field("fog", env->fog);
        s.Field("fogColor", env->fogColor);
        s.Field("fogMode", env->fogMode);
        s.Field("fogDensity", env->fogDensity);
        s.Field("fogStartDistance", env->fogStartDistance);
        s.Field("fogEndDistance", env->fogEndDistance);
    }
};

class ContentAssets : public RefResolver {
public:
    explicit ContentAssets(Content& content) : content_(content) {}
    // The settings are decoded outside any object, so a reference to a scene object resolves to
    // null here.
    SceneObject* ResolveObject(const Json&) override { return nullptr; }
    DataAsset* ResolveAsset(const std::string& name) override { return &content_.LoadAsset(name); }
    bool TemplateExists(const std::string& name) override { return content_.TemplateExists(name); }

private:
    Content& content_;
};

}  // namespace

void RenderEnvironment::SceneLoaded() {
    // Each scene starts from the defaults and sets what its file names.
    RenderEnvironment defaults(world_);
    ambientLight = defaults.ambientLight;
    // Drops the sky of the previous scene; a scene that names none is then drawn with a black one.
    skybox = nullptr;
    fog = defaults.fog;
    fogColor = defaults.fogColor;
    fogMode = defaults.fogMode;
    fogDensity = defaults.fogDensity;
    fogStartDistance = defaults.fogStartDistance;
    fogEndDistance = defaults.fogEndDistance;

    Content* content = world_.GetSystem<Content>();
    if (!content) return;
    LightingSettings settings{this};
    FieldList known;
    // Describing into a list first yields the known field names. Only keys found there are copied
    // into `mine`, so other entries in the scene's settings never reach the decoder and cannot
    // fail it.
    settings.Describe(known);
    Json mine = Json::object();
    for (const auto& [key, value] : content->SceneSettings().items())
        for (const auto& entry : known.entries)
            if (key == entry.name) mine[key] = value;
    if (mine.empty()) return;
    const std::string label = Content::Label("scenes", world_.ActiveScene().name);
    try {
        const JsonDocument doc = JsonDocument::FromJson(mine, label);
        ContentAssets assets(*content);
        FieldDecoder decoder(doc, assets, "");
        decoder.Decode(doc.Root(), "", [&](Schema& s) { settings.Describe(s); }, "settings");
    } catch (const ContentError& e) {
        // The error stops here, so a bad setting does not keep the scene from loading.
        Log::Error(e.what());
    }
}

void RenderEnvironment::Advance(float dt, float /*unscaledDt*/) {
    for (ParticleSystem* p : world_.FindObjectsOfType<ParticleSystem>())
        if (p->IsLive()) p->Simulate(dt);
    for (VideoPlayer* v : world_.FindObjectsOfType<VideoPlayer>())
        if (v->IsLive()) v->Advance(dt);
}

// Null without a current world, or when that world has no render environment; the accessors below
// test for it.
RenderEnvironment* RenderSettings::Environment() {
    World* world = World::CurrentOrNull();
    return world ? world->GetSystem<RenderEnvironment>() : nullptr;
}

Color RenderSettings::AmbientLight() {
    const RenderEnvironment* env = Environment();
    // The fallback repeats the default of RenderEnvironment::ambientLight, so a change to one
    // needs the same change to the other.
    return env ? env->ambientLight : Color{0.2f, 0.2f, 0.2f, 1.0f};
}

void RenderSettings::SetAmbientLight(Color color) {
    if (RenderEnvironment* env = Environment()) env->ambientLight = color;
}

SkyMaterial* RenderSettings::Skybox() {
    const RenderEnvironment* env = Environment();
    return env ? env->skybox.Get() : nullptr;
}

void RenderSettings::SetSkybox(SkyMaterial* sky) {
    if (RenderEnvironment* env = Environment()) env->skybox = sky;
}

bool RenderSettings::Fog() {
    const RenderEnvironment* env = Environment();
    return env && env->fog;
}

void RenderSettings::SetFog(bool on) {
    if (RenderEnvironment* env = Environment()) env->fog = on;
}

}  // namespace gloam
