#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

#include "engine/assets/json_document.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace gloam {

namespace {

constexpr float kPi = 3.14159265358979f;

void AddQuad(MeshData& m, Vec3 origin, Vec3 across, Vec3 up, Vec3 normal) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const Vec3 corners[4] = {origin, origin + across, origin + across + up, origin + up};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uvs.push_back(uvs[i]);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData MakeCube() {
    MeshData m;
    const Vec3 axes[3] = {kRight, kUp, kForward};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * sign;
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
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const Vec2 p = profile(t);
        const Vec2 n = normalOf(t);
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(angle);
            const float cz = std::sin(angle);
            m.positions.push_back({p.x * cx, p.y, p.x * cz});
            const Vec3 normal{n.x * cx, n.y, n.x * cz};
            m.normals.push_back(glm::length(normal) > 0.0f ? glm::normalize(normal) : kUp);
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), t});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            for (std::uint32_t i : {a, a + row, a + 1, a + 1, a + row, a + row + 1}) m.indices.push_back(i);
        }
}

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

MeshData MakeSphere() {
    MeshData m;
    AddRevolution(
        m, 16, 24, [](float t) { const float a = kPi * (t - 0.5f); return Vec2(0.5f * std::cos(a), 0.5f * std::sin(a)); },
        [](float t) { const float a = kPi * (t - 0.5f); return Vec2(std::cos(a), std::sin(a)); });
    return m;
}

MeshData MakeCylinder() {
    MeshData m;
    AddRevolution(m, 1, 24, [](float t) { return Vec2(0.5f, 2.0f * t - 1.0f); }, [](float) { return Vec2(1.0f, 0.0f); });
    AddDisc(m, 1.0f, 0.5f, kUp, 24);
    AddDisc(m, -1.0f, 0.5f, -kUp, 24);
    return m;
}

MeshData MakeCapsule() {
    MeshData m;
    // Bottom cap, the straight part, top cap: each a revolution of its own profile.
    AddRevolution(
        m, 8, 24, [](float t) { const float a = 0.5f * kPi * (t - 1.0f); return Vec2(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)); },
        [](float t) { const float a = 0.5f * kPi * (t - 1.0f); return Vec2(std::cos(a), std::sin(a)); });
    AddRevolution(m, 1, 24, [](float t) { return Vec2(0.5f, t - 0.5f); }, [](float) { return Vec2(1.0f, 0.0f); });
    AddRevolution(
        m, 8, 24, [](float t) { const float a = 0.5f * kPi * t; return Vec2(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)); },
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

Vec3 MeshData::BoundsMin() const {
    Vec3 out(0.0f);
    for (std::size_t i = 0; i < positions.size(); ++i) out = i == 0 ? positions[i] : glm::min(out, positions[i]);
    return out;
}

Vec3 MeshData::BoundsMax() const {
    Vec3 out(0.0f);
    for (std::size_t i = 0; i < positions.size(); ++i) out = i == 0 ? positions[i] : glm::max(out, positions[i]);
    return out;
}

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

const MeshData& PrimitiveMesh(Primitive primitive) {
    static const MeshData none;
    static const MeshData cube = MakeCube();
    static const MeshData sphere = MakeSphere();
    static const MeshData capsule = MakeCapsule();
    static const MeshData cylinder = MakeCylinder();
    static const MeshData plane = MakePlane();
    static const MeshData quad = MakeQuad();
    switch (primitive) {
        case Primitive::Cube: return cube;
        case Primitive::Sphere: return sphere;
        case Primitive::Capsule: return capsule;
        case Primitive::Cylinder: return cylinder;
        case Primitive::Plane: return plane;
        case Primitive::Quad: return quad;
        case Primitive::None: break;
    }
    return none;
}

namespace {

// Reads accessor `index` as `components` floats per element (VEC2, VEC3) or as indices (SCALAR).
class GltfReader {
public:
    GltfReader(const tinygltf::Model& model, const std::string& label) : model_(model), label_(label) {}

    std::vector<float> Floats(int index, int components, const std::string& field) const {
        const tinygltf::Accessor& acc = Accessor(index, field);
        if (acc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(acc.type) != components)
            Fail(field, "expected " + std::to_string(components) + " floats per element");
        std::vector<float> out(acc.count * static_cast<std::size_t>(components));
        ForEach(acc, sizeof(float) * static_cast<std::size_t>(components), field, [&](std::size_t i, const unsigned char* p) {
            std::memcpy(&out[i * static_cast<std::size_t>(components)], p, sizeof(float) * static_cast<std::size_t>(components));
        });
        return out;
    }

    std::vector<std::uint32_t> Indices(int index, const std::string& field) const {
        const tinygltf::Accessor& acc = Accessor(index, field);
        std::size_t size = 0;
        switch (acc.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
            default: Fail(field, "indices must be unsigned bytes, shorts or ints");
        }
        std::vector<std::uint32_t> out(acc.count);
        ForEach(acc, size, field, [&](std::size_t i, const unsigned char* p) {
            if (size == 1) out[i] = *p;
            else if (size == 2) { std::uint16_t v; std::memcpy(&v, p, 2); out[i] = v; }
            else std::memcpy(&out[i], p, 4);
        });
        return out;
    }

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw ContentError(label_ + ": " + field + ": " + problem);
    }

private:
    const tinygltf::Accessor& Accessor(int index, const std::string& field) const {
        if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) Fail(field, "no such accessor");
        return model_.accessors[static_cast<std::size_t>(index)];
    }

    template <class F>
    void ForEach(const tinygltf::Accessor& acc, std::size_t elementSize, const std::string& field, F&& f) const {
        if (acc.sparse.isSparse) Fail(field, "sparse accessors are not supported");
        if (acc.bufferView < 0 || static_cast<std::size_t>(acc.bufferView) >= model_.bufferViews.size())
            Fail(field, "accessor without a buffer view");
        const tinygltf::BufferView& view = model_.bufferViews[static_cast<std::size_t>(acc.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size()) Fail(field, "no such buffer");
        const std::vector<unsigned char>& data = model_.buffers[static_cast<std::size_t>(view.buffer)].data;
        const std::size_t stride = view.byteStride ? view.byteStride : elementSize;
        const std::size_t start = view.byteOffset + acc.byteOffset;
        if (acc.count > 0 && (start + stride * (acc.count - 1) + elementSize > data.size() ||
                              start + stride * (acc.count - 1) + elementSize > view.byteOffset + view.byteLength))
            Fail(field, "accessor reaches past the end of its buffer");
        for (std::size_t i = 0; i < acc.count; ++i) f(i, data.data() + start + stride * i);
    }

    const tinygltf::Model& model_;
    const std::string& label_;
};

glm::mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::dmat4 m = glm::make_mat4(node.matrix.data());
        return glm::mat4(m);
    }
    glm::mat4 m(1.0f);
    if (node.translation.size() == 3)
        m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3) m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

}  // namespace

void Model::Describe(Schema& s) { s.Field("triangles", triangles_); }

void Model::LoadFile(const std::filesystem::path& file, const std::string& label) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string err;
    std::string warn;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&gltf, &err, &warn, file.string())
                           : loader.LoadASCIIFromFile(&gltf, &err, &warn, file.string());
    if (!ok) throw ContentError(label + ": not a glTF 2.0 file that can be read (" + (err.empty() ? warn : err) + ")");

    const GltfReader reader(gltf, label);
    MeshData mesh;
    // glTF is right-handed with +X to the left of +Z forward; the world has +X to the right, so X
    // is mirrored, and texture rows count from the top, so V is flipped.
    const glm::mat4 toWorld = glm::scale(glm::mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
    std::function<void(int, const glm::mat4&, int)> visit = [&](int nodeIndex, const glm::mat4& parent, int depth) {
        if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= gltf.nodes.size() || depth > 64)
            reader.Fail("nodes[" + std::to_string(nodeIndex) + "]", "no such node (or a cycle)");
        const tinygltf::Node& node = gltf.nodes[static_cast<std::size_t>(nodeIndex)];
        const glm::mat4 m = parent * NodeMatrix(node);
        if (node.mesh >= 0) {
            if (static_cast<std::size_t>(node.mesh) >= gltf.meshes.size())
                reader.Fail("nodes[" + std::to_string(nodeIndex) + "].mesh", "no such mesh");
            const tinygltf::Mesh& gm = gltf.meshes[static_cast<std::size_t>(node.mesh)];
            for (std::size_t p = 0; p < gm.primitives.size(); ++p) {
                const tinygltf::Primitive& prim = gm.primitives[p];
                const std::string where = "meshes[" + std::to_string(node.mesh) + "].primitives[" + std::to_string(p) + "]";
                if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
                const auto pos = prim.attributes.find("POSITION");
                if (pos == prim.attributes.end()) reader.Fail(where + ".attributes", "no POSITION");
                const std::vector<float> positions = reader.Floats(pos->second, 3, where + ".attributes.POSITION");
                const std::size_t count = positions.size() / 3;
                std::vector<float> normals;
                if (auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end())
                    normals = reader.Floats(n->second, 3, where + ".attributes.NORMAL");
                std::vector<float> uvs;
                if (auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end())
                    uvs = reader.Floats(t->second, 2, where + ".attributes.TEXCOORD_0");
                std::vector<std::uint32_t> indices;
                if (prim.indices >= 0) indices = reader.Indices(prim.indices, where + ".indices");
                else for (std::uint32_t i = 0; i < count; ++i) indices.push_back(i);
                if (indices.size() % 3 != 0) reader.Fail(where + ".indices", "not a whole number of triangles");
                for (std::uint32_t i : indices)
                    if (i >= count) reader.Fail(where + ".indices", "index " + std::to_string(i) + " past the vertices");

                const glm::mat4 world = toWorld * m;
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
                const auto base = static_cast<std::uint32_t>(mesh.positions.size());
                for (std::size_t v = 0; v < count; ++v) {
                    mesh.positions.push_back(Vec3(world * glm::vec4(positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2], 1.0f)));
                    const Vec3 n = normals.size() == positions.size()
                                       ? normalMatrix * Vec3(normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2])
                                       : Vec3(0.0f);
                    mesh.normals.push_back(glm::length(n) > 0.0f ? glm::normalize(n) : Vec3(0.0f));
                    mesh.uvs.push_back(uvs.size() == count * 2 ? Vec2(uvs[v * 2], 1.0f - uvs[v * 2 + 1]) : Vec2(0.0f));
                }
                // The mirror turns the winding; keep triangles counter-clockwise as authored.
                for (std::size_t i = 0; i < indices.size(); i += 3) {
                    mesh.indices.push_back(base + indices[i]);
                    mesh.indices.push_back(base + indices[i + 2]);
                    mesh.indices.push_back(base + indices[i + 1]);
                }
                // A file without normals gets the faces' own.
                if (normals.size() != positions.size())
                    for (std::size_t i = mesh.indices.size() - indices.size(); i < mesh.indices.size(); i += 3) {
                        const Vec3 a = mesh.positions[mesh.indices[i]];
                        const Vec3 n = glm::cross(mesh.positions[mesh.indices[i + 1]] - a, mesh.positions[mesh.indices[i + 2]] - a);
                        for (int k = 0; k < 3; ++k) mesh.normals[mesh.indices[i + static_cast<std::size_t>(k)]] += n;
                    }
                if (normals.size() != positions.size())
                    for (std::size_t v = base; v < mesh.normals.size(); ++v)
                        if (glm::length(mesh.normals[v]) > 0.0f) mesh.normals[v] = glm::normalize(mesh.normals[v]);
            }
        }
        for (int child : node.children) visit(child, m, depth + 1);
    };
    if (!gltf.scenes.empty()) {
        const int sceneIndex = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
        if (static_cast<std::size_t>(sceneIndex) >= gltf.scenes.size()) reader.Fail("scene", "no such scene");
        for (int n : gltf.scenes[static_cast<std::size_t>(sceneIndex)].nodes) visit(n, glm::mat4(1.0f), 0);
    } else {
        for (std::size_t n = 0; n < gltf.nodes.size(); ++n) visit(static_cast<int>(n), glm::mat4(1.0f), 0);
    }
    if (mesh.indices.empty()) throw ContentError(label + ": meshes: no triangles to draw");

    mesh_ = std::move(mesh);
    triangles_ = static_cast<int>(mesh_.indices.size() / 3);
}

void Material::Describe(Schema& s) {
    s.Field("shader", shader);
    s.Field("color", color);
    s.Field("mainTexture", mainTexture);
    s.Field("emission", emission);
}

void MeshRenderer::Describe(Schema& s) {
    s.Field("mesh", mesh);
    s.Field("model", model);
    s.Field("material", material);
}

const MeshData* MeshRenderer::Mesh() const {
    if (const Model* m = model.Get()) return &m->Mesh();
    if (mesh == Primitive::None) return nullptr;
    return &PrimitiveMesh(mesh);
}

SceneObject& CreatePrimitive(Primitive primitive) {
    std::string name = "Primitive";
    for (const EnumMember& m : EnumMembers(primitive))
        if (m.value == static_cast<std::int64_t>(primitive)) name = m.name;
    SceneObject& object = World::Current().CreateObject(name);
    object.AddComponent<MeshRenderer>().mesh = primitive;
    return object;
}

}  // namespace gloam
