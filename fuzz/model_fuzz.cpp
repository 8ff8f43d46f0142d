// Feeds arbitrary bytes to the glTF model reader: as a .glb file when they start with the binary
// magic "glTF", else as a .gltf file. The content folder holds a buffer and a picture for the file
// to refer to, and a secret one level above it that must never be read. Only a ContentError may
// come out of the reader.

#include <cstdint>
#include <cstring>

#include "engine/assets/json_document.h"
#include "engine/render/model.h"
#include "fuzz/fuzz_support.h"

namespace {

const fuzz::fs::path& Content() {
    static const fuzz::fs::path content = [] {
        const fuzz::fs::path root = fuzz::Folder("model-fuzz") / "content";
        // One triangle of three VEC3 floats: (0,0,0), (1,0,0), (0,1,0).
        const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        fuzz::Write(root / "models/tri.bin", reinterpret_cast<const std::uint8_t*>(triangle), sizeof triangle);
        fuzz::Write(root / "textures/dot.png", "not read: a model's pictures are skipped");
        fuzz::Write(root.parent_path() / "secret.bin", "outside the content");
        return root;
    }();
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const std::string label = binary ? "models/f.glb" : "models/f.gltf";
    const fuzz::fs::path file = Content() / label;
    fuzz::Write(file, data, size);
    try {
        gloam::Model model;
        model.LoadFile(file, label);
        (void)model.Mesh().BoundsMin();
    } catch (const gloam::ContentError&) {
    }
    fuzz::fs::remove(file);
    return 0;
}
