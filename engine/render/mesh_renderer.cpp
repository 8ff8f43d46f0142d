/*
 * Builds the engine's basic shapes as vertex and index lists and decides which mesh a renderer
 * draws. Flat shapes come from AddQuad, round ones from AddRevolution and AddDisc; all three
 * append to a MeshData, so one mesh can be put together from several parts. PrimitiveMesh keeps
 * the finished shapes for the life of the program, and MeshRenderer::Mesh turns to them when no
 * model is loaded. CreatePrimitive makes an object in the current world that shows one of them.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace gloam {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends a parallelogram spanned by `across` and `up` from its corner `origin`. The normal is
// taken as given, not derived from the edges, so the caller must pass a unit vector that suits
// them.
void AddQuad(MeshData& m, Vec3 origin, Vec3 across, Vec3 up, Vec3 normal) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const Vec3 corners[4] = {origin, origin + across, origin + across + up, origin + up};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uvs.push_back(uvs[i]);
    }
    // Indices count from the vertices already in the mesh: a second quad has base 4 and adds 4, 5,
    // 6 and 4, 6, 7.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData MakeCube() {
    MeshData m;
    const Vec3 axes[3] = {kRight, kUp, kForward};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            // For the first axis and sign 1, the face lies half a unit along kRight and spans kUp
            // and kForward. Faces share no corners, so each keeps its own flat normal.
            const Vec3 n = axes[a] * sign;
            // Flipping `u` along with the normal gives opposite faces the same winding as seen
            // from outside; without it one of each pair would be reversed.
            const Vec3 u = axes[(a + 1) % 3] * sign;
            const Vec3 v = axes[(a + 2) % 3];
            AddQuad(m, n * 0.5f - u * 0.5f - v * 0.5f, u, v, n);
        }
    return m;
}

// A surface of revolution about Y: `profile(t)` gives (radius, height) for t in [0, 1] from the
// bottom to the top, `normalOf(t)` its outward normal in the (radial, up) plane.
void AddRevolution(MeshData& m, int rings, int segments, const std::function<Vec2(float)>& profile,
                   const std::function<Vec2(float)>& normalOf) {
    // Both counts must be above zero, as they are divisors below.
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const Vec2 p = profile(t);
        const Vec2 n = normalOf(t);
        // The last column repeats the first one's position with u = 1 instead of 0, so the texture
        // closes at the seam rather than running backwards across the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(angle);
            const float cz = std::sin(angle);
            m.positions.push_back({p.x * cx, p.y, p.x * cz});
            const Vec3 normal{n.x * cx, n.y, n.x * cz};
            // A zero vector cannot be normalised, so it becomes kUp.
            m.normals.push_back(glm::length(normal) > 0.0f ? glm::normalize(normal) : kUp);
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), t});
        }
    }
    // With 24 segments a row holds 25 vertices, so `a + row` is the vertex directly above `a`.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            for (std::uint32_t i : {a, a + row, a + 1, a + 1, a + row, a + row + 1}) m.indices.push_back(i);
        }
}

// A fan around a centre vertex. It has its own rim vertices because the side wall's normals point
// outwards, not along the axis; the uvs cut a circle out of the texture.
void AddDisc(MeshData& m, float y, float radius, Vec3 normal, int segments) {
    const auto centre = static_cast<std::uint32_t>(m.positions.size());
    m.positions.push_back({0, y, 0});
    m.normals.push_back(normal);
    m.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.push_back({radius * std::cos(angle), y, radius * std::sin(angle)});
        m.normals.push_back(normal);
        m.uvs.push_back({0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    for (int s = 0; s < segments; ++s)
        for (std::uint32_t i : {centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s)})
            m.indices.push_back(i);
}

// Segments around and rings along the rounded shapes at each detail.
constexpr int kSegments[3] = {24, 12, 6};
// MakeCapsule halves these for each cap, so an entry below 2 would leave it no rings and make
// AddRevolution divide by zero.
constexpr int kRings[3] = {16, 8, 4};

MeshData MakeSphere(int detail) {
    MeshData m;
    // The angle runs from -90 to 90 degrees: t = 0 is the bottom pole at height -0.5, t = 0.5 the
    // equator with radius 0.5.
    AddRevolution(
        m, kRings[detail], kSegments[detail], [](float t) { const float a = kPi * (t - 0.5f); return Vec2(0.5f * std::cos(a), 0.5f * std::sin(a)); },
        [](float t) { const float a = kPi * (t - 0.5f); return Vec2(std::cos(a), std::sin(a)); });
    return m;
}

MeshData MakeCylinder(int detail) {
    MeshData m;
    const int segments = kSegments[detail];
    // One ring is enough for a straight wall; heights run from -1 to 1, so the cylinder is 2 tall
    // and 1 wide.
    AddRevolution(m, 1, segments, [](float t) { return Vec2(0.5f, 2.0f * t - 1.0f); }, [](float) { return Vec2(1.0f, 0.0f); });
    AddDisc(m, 1.0f, 0.5f, kUp, segments);
    AddDisc(m, -1.0f, 0.5f, -kUp, segments);
    return m;
}

MeshData MakeCapsule(int detail) {
    MeshData m;
    const int segments = kSegments[detail];
    const int rings = kRings[detail] / 2;
    // Bottom cap, the straight part, top cap: each a revolution of its own profile.
    AddRevolution(
        m, rings, segments, [](float t) { const float a = 0.5f * kPi * (t - 1.0f); return Vec2(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)); },
        [](float t) { const float a = 0.5f * kPi * (t - 1.0f); return Vec2(std::cos(a), std::sin(a)); });
    // The wall spans -0.5 to 0.5 and the caps add 0.5 at each end, 2 in all. Each part restarts t,
    // so the texture's v runs from 0 to 1 three times.
    AddRevolution(m, 1, segments, [](float t) { return Vec2(0.5f, t - 0.5f); }, [](float) { return Vec2(1.0f, 0.0f); });
    AddRevolution(
        m, rings, segments, [](float t) { const float a = 0.5f * kPi * t; return Vec2(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)); },
        [](float t) { const float a = 0.5f * kPi * t; return Vec2(std::cos(a), std::sin(a)); });
    return m;
}

MeshData MakePlane() {
    MeshData m;
    AddQuad(m, {-5.0f, 0.0f, -5.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, kUp);
    return m;
}

MeshData MakeQuad() {
    MeshData m;
    AddQuad(m, {-0.5f, -0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, -kForward);
    return m;
}

}  // namespace

std::span<const EnumMember> EnumMembers(Primitive) {
    static constexpr std::array<EnumMember, 7> members{{
        {"None", Primitive::None},
        {"Cube", Primitive::Cube},
        {"Sphere", Primitive::Sphere},
        {"Capsule", Primitive::Capsule},
        {"Cylinder", Primitive::Cylinder},
        {"Plane", Primitive::Plane},
        {"Quad", Primitive::Quad},
    }};
    return members;
}

// The first call builds every shape at every detail; later calls return references to the same
// meshes. Detail 0 is the finest and out-of-range values are clamped, so 5 acts as 2. Cube, plane
// and quad ignore it, and None gives an empty mesh.
const MeshData& PrimitiveMesh(Primitive primitive, int detail) {
    static const MeshData none;
    static const MeshData cube = MakeCube();
    static const MeshData spheres[3] = {MakeSphere(0), MakeSphere(1), MakeSphere(2)};
    static const MeshData capsules[3] = {MakeCapsule(0), MakeCapsule(1), MakeCapsule(2)};
    static const MeshData cylinders[3] = {MakeCylinder(0), MakeCylinder(1), MakeCylinder(2)};
    static const MeshData plane = MakePlane();
    static const MeshData quad = MakeQuad();
    const auto d = static_cast<std::size_t>(std::clamp(detail, 0, 2));
    switch (primitive) {
        case Primitive::Cube: return cube;
        case Primitive::Sphere: return spheres[d];
        case Primitive::Capsule: return capsules[d];
        case Primitive::Cylinder: return cylinders[d];
        case Primitive::Plane: return plane;
        case Primitive::Quad: return quad;
        case Primitive::None: break;
    }
    return none;
}

void Material::Describe(Schema& s) {
    s.Field("shader", shader);
    s.Field("color", color);
    s.Field("mainTexture", mainTexture);
    s.Field("emission", emission);
    s.Field("worldTiling", worldTiling);
}

void MeshRenderer::Describe(Schema& s) {
    s.Field("mesh", mesh);
    s.Field("model", model);
    s.Field("material", material);
}

// A loaded model wins over `mesh`. Null means there is nothing to draw, so callers must check for
// it.
const MeshData* MeshRenderer::Mesh() const {
    if (const Model* m = model.Get()) return &m->Mesh();
    if (mesh == Primitive::None) return nullptr;
    return &PrimitiveMesh(mesh);
}

// The object takes its name from the enum table, "Cube" for example; "Primitive" remains only for
// a value the table lacks.
SceneObject& CreatePrimitive(Primitive primitive) {
    std::string name = "Primitive";
    for (const EnumMember& m : EnumMembers(primitive))
        if (m.value == static_cast<std::int64_t>(primitive)) name = m.name;
    SceneObject& object = World::Current().CreateObject(name);
    object.AddComponent<MeshRenderer>().mesh = primitive;
    return object;
}

}  // namespace gloam
