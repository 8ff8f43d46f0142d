#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/math.h"

namespace gloam {

// Triangles in an object's own space: positions, normals and texture coordinates per vertex (v up
// from the bottom of the picture), three indices per triangle.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    Vec3 BoundsMin() const;
    Vec3 BoundsMax() const;
};

// A mesh from a glTF 2.0 file (models/NAME.gltf or .glb): the triangles of every mesh of its default
// scene, placed by their nodes, merged into one mesh. Its look comes from the renderer's material;
// the file's materials and pictures are not read. Buffers and pictures it refers to are read only
// from inside the content folder (or from data: URIs); every error is one line naming `label`.
class Model : public DataAsset {
public:
    void Describe(Schema& s) override;
    void LoadFile(const std::filesystem::path& file, const std::string& label);
    const MeshData& Mesh() const { return mesh_; }

private:
    MeshData mesh_;
    int triangles_ = 0;
};

}  // namespace gloam
