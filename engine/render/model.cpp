#include "engine/render/model.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <system_error>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

#include "engine/assets/json_document.h"

namespace gloam {

namespace fs = std::filesystem;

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

namespace {

// A model may merge at most this many vertices and visit this many nodes: a small file can place one
// mesh under thousands of nodes, or nest nodes so that each is reached many times over.
constexpr std::size_t kMaxVertices = std::size_t{1} << 24;
constexpr std::size_t kMaxIndices = 3 * kMaxVertices;
constexpr std::size_t kMaxNodeVisits = 1 << 16;

// The file-system side of a glTF load. Every file tinygltf asks for (the model itself, its buffers
// and its pictures) must resolve, symbolic links followed, to a regular file inside the content
// folder; anything else is refused and remembered for the error. Paths are never expanded by a
// shell, unlike tinygltf's default.
struct ContentFiles {
    fs::path root;         ///< the content folder, canonical
    std::string baseDir;   ///< the model's folder as tinygltf joins it to a uri
    std::string refused;   ///< the first file refused, as the model names it; empty if none

    bool Inside(const std::string& path) const {
        std::error_code ec;
        const fs::path real = fs::canonical(path, ec);
        if (ec || !fs::is_regular_file(real, ec)) return false;
        const auto [end, ignored] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
        return end == root.end();
    }

    void Refuse(const std::string& path) {
        if (!refused.empty()) return;
        // tinygltf joins the uri to the model's folder; give it back as the file wrote it.
        refused = path.rfind(baseDir + "/", 0) == 0 ? path.substr(baseDir.size() + 1) : path;
    }

    static bool Exists(const std::string& path, void* self) {
        auto& files = *static_cast<ContentFiles*>(self);
        if (files.Inside(path)) return true;
        files.Refuse(path);
        return false;
    }
    static std::string Expand(const std::string& path, void*) { return path; }
    static bool Read(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* self) {
        auto& files = *static_cast<ContentFiles*>(self);
        if (!files.Inside(path)) {
            files.Refuse(path);
            if (err) *err = "outside the content folder";
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (err) *err = "cannot be read";
            return false;
        }
        out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    static bool Write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
        if (err) *err = "models are never written";
        return false;
    }
};

// The pictures of a model are not drawn, so they are not decoded either.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// The first line of tinygltf's message, with the content folder's path taken out so that only
// content-relative names are shown.
std::string OneLine(std::string text, const fs::path& root) {
    const std::string prefix = root.string() + "/";
    for (std::size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
    while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.erase(0, 1);
    text = text.substr(0, text.find('\n'));
    return text.empty() ? std::string("unknown error") : text;
}

// Reads accessor `index` as `components` floats per element (VEC2, VEC3) or as indices (SCALAR).
class GltfReader {
public:
    GltfReader(const tinygltf::Model& model, const std::string& label) : model_(model), label_(label) {}

    std::vector<float> Floats(int index, int components, const std::string& field) const {
        const tinygltf::Accessor& acc = Accessor(index, field);
        if (acc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(acc.type) != components)
            Fail(field, "expected " + std::to_string(components) + " floats per element");
        const std::size_t elementSize = sizeof(float) * static_cast<std::size_t>(components);
        const unsigned char* first = Range(acc, elementSize, field);
        std::vector<float> out(acc.count * static_cast<std::size_t>(components));
        for (std::size_t i = 0; i < acc.count; ++i)
            std::memcpy(&out[i * static_cast<std::size_t>(components)], first + stride_ * i, elementSize);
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
        if (tinygltf::GetNumComponentsInType(acc.type) != 1) Fail(field, "indices must be scalars");
        const unsigned char* first = Range(acc, size, field);
        std::vector<std::uint32_t> out(acc.count);
        for (std::size_t i = 0; i < acc.count; ++i) {
            const unsigned char* p = first + stride_ * i;
            if (size == 1) out[i] = *p;
            else if (size == 2) { std::uint16_t v; std::memcpy(&v, p, 2); out[i] = v; }
            else std::memcpy(&out[i], p, 4);
        }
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

    // The first element of the accessor, once its whole range is known to lie inside its buffer
    // view and the view inside its buffer. Nothing is allocated before this check; every sum is
    // compared against what is left rather than computed, so no count or offset can wrap around.
    const unsigned char* Range(const tinygltf::Accessor& acc, std::size_t elementSize, const std::string& field) const {
        if (acc.sparse.isSparse) Fail(field, "sparse accessors are not supported");
        if (acc.bufferView < 0 || static_cast<std::size_t>(acc.bufferView) >= model_.bufferViews.size())
            Fail(field, "accessor without a buffer view");
        const tinygltf::BufferView& view = model_.bufferViews[static_cast<std::size_t>(acc.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size()) Fail(field, "no such buffer");
        const std::vector<unsigned char>& data = model_.buffers[static_cast<std::size_t>(view.buffer)].data;
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            Fail(field, "buffer view reaches past the end of its buffer");
        stride_ = view.byteStride ? view.byteStride : elementSize;
        if (stride_ < elementSize) Fail(field, "a byte stride of " + std::to_string(stride_) + " is shorter than an element");
        if (acc.count == 0) return data.data();
        // The last element ends at byteOffset + stride * (count - 1) + elementSize within the view.
        if (acc.byteOffset > view.byteLength || view.byteLength - acc.byteOffset < elementSize ||
            (acc.count - 1) > (view.byteLength - acc.byteOffset - elementSize) / stride_)
            Fail(field, "accessor reaches past the end of its buffer (" + std::to_string(acc.count) + " elements)");
        return data.data() + view.byteOffset + acc.byteOffset;
    }

    const tinygltf::Model& model_;
    const std::string& label_;
    mutable std::size_t stride_ = 0;  ///< bytes from one element to the next, of the last Range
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

// The content folder of a file named `label` inside it ("models/x.gltf" two levels down).
fs::path ContentRoot(const fs::path& file, const std::string& label) {
    fs::path root = file;
    for ([[maybe_unused]] const fs::path& part : fs::path(label)) root = root.parent_path();
    std::error_code ec;
    const fs::path real = fs::canonical(root, ec);
    return ec ? root : real;
}

tinygltf::Model ReadGltf(const fs::path& file, const std::string& label) {
    ContentFiles files;
    files.root = ContentRoot(file, label);
    files.baseDir = file.parent_path().string();
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&ContentFiles::Exists, &ContentFiles::Expand, &ContentFiles::Read, &ContentFiles::Write, &files});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model gltf;
    std::string err;
    std::string warn;
    const bool ok = file.extension() == ".glb" ? loader.LoadBinaryFromFile(&gltf, &err, &warn, file.string())
                                               : loader.LoadASCIIFromFile(&gltf, &err, &warn, file.string());
    if (!files.refused.empty())
        throw ContentError(label + ": \"" + files.refused + "\" is not a file inside the content folder");
    if (!ok) throw ContentError(label + ": not a glTF 2.0 file that can be read (" + OneLine(err.empty() ? warn : err, files.root) + ")");
    return gltf;
}

}  // namespace

void Model::Describe(Schema& s) { s.Field("triangles", triangles_); }

void Model::LoadFile(const std::filesystem::path& file, const std::string& label) {
    const tinygltf::Model gltf = ReadGltf(file, label);
    const GltfReader reader(gltf, label);
    MeshData mesh;
    std::size_t visits = 0;
    // glTF is right-handed with +X to the left of +Z forward; the world has +X to the right, so X
    // is mirrored, and texture rows count from the top, so V is flipped.
    const glm::mat4 toWorld = glm::scale(glm::mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
    std::function<void(int, const glm::mat4&, int)> visit = [&](int nodeIndex, const glm::mat4& parent, int depth) {
        if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= gltf.nodes.size() || depth > 64)
            reader.Fail("nodes[" + std::to_string(nodeIndex) + "]", "no such node (or a cycle)");
        if (++visits > kMaxNodeVisits)
            reader.Fail("nodes", "more than " + std::to_string(kMaxNodeVisits) + " nodes placed");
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
                if (count > kMaxVertices - mesh.positions.size())
                    reader.Fail(where + ".attributes.POSITION", "more than " + std::to_string(kMaxVertices) + " vertices in the model");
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
                if (indices.size() > kMaxIndices - mesh.indices.size())
                    reader.Fail(where + ".indices", "more than " + std::to_string(kMaxIndices / 3) + " triangles in the model");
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

}  // namespace gloam
