// glTF files that refer to other files: buffers and pictures are read from inside the content
// folder only, whatever path or link leads there, and every refusal is one content-relative line.

#include <cstring>
#include <fstream>

#include "engine/assets/content.h"
#include "engine/render/model.h"
#include "engine/runtime/runtime.h"
#include "tests/engine/assets/content_test_support.h"

namespace model_files_test {
namespace {

namespace fs = std::filesystem;
using content_test::TempFolder;

// One triangle whose positions are read from `uri`, and optionally a picture from `image`.
std::string Triangle(const std::string& uri, const std::string& image = "") {
    // The 36 bytes are 3 vertices of 3 four-byte floats, and component type 5126 is glTF's code
    // for float. Both URIs are pasted in unescaped, so they must not hold quotes or backslashes.
    // The images entry brings its own leading comma, which keeps the JSON valid when no picture is
    // asked for.
    return R"({"asset": {"version": "2.0"}, "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": ")" + uri + "\"}]" +
           (image.empty() ? "" : R"(, "images": [{"uri": ")" + image + "\"}]") + "}";
}

std::string TriangleBytes() {
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    return std::string(reinterpret_cast<const char*>(positions), sizeof positions);
}

// Lays out a content folder with a file just outside it, and loads models through a runtime rooted
// at the content folder alone.
class ModelFiles : public ::testing::Test {
protected:
    ModelFiles() {
        folder.Write("content/models/parts/tri.bin", TriangleBytes());
        folder.Write("content/textures/dot.png", "a model's pictures are not decoded");
        // Holds the same valid triangle as tri.bin, so a refusal can only come from where the file
        // lies, not from its bytes.
        folder.Write("secret.bin", TriangleBytes());
    }

    // The error of loading models/NAME.gltf, or "loaded".
    std::string ErrorOf(const std::string& name) {
        // A new runtime for each call keeps an earlier load from answering for this one.
        gloam::Runtime runtime(content_test::OptionsFor(content));
        try {
            runtime.GetContent().LoadAsset(name);
        } catch (const gloam::ContentError& e) {
            return e.what();
        }
        return "loaded";
    }

    // Must be declared before content, whose initialiser calls folder.Path().
    TempFolder folder{"model-files"};
    fs::path content = folder.Path() / "content";
};

TEST_F(ModelFiles, BuffersAndPicturesInsideTheContentAreRead) {
    folder.Write("content/models/Near.gltf", Triangle("parts/tri.bin"));
    folder.Write("content/models/Around.gltf", Triangle("../models/parts/tri.bin", "../textures/dot.png"));
    // %2F is an encoded slash, so the URI has to be decoded before it is looked up as a path.
    folder.Write("content/models/Escaped.gltf", Triangle("parts%2Ftri.bin"));
    for (const char* name : {"Near", "Around", "Escaped"}) EXPECT_EQ(ErrorOf(name), "loaded") << name;
}

TEST_F(ModelFiles, AnythingThatLeavesTheContentFolderIsRefusedInOneLine) {
    struct Case {
        const char* name;
        std::string gltf;
        // Text the error must contain: the decoded path for Encoded, and just the file name for
        // Absolute, whose folder varies.
        const char* refused;
    };
    fs::create_symlink(folder.Path() / "secret.bin", content / "models" / "link.bin");
    // Leads to the folder above content, so up/secret.bin gets outside without any ".." in its
    // path.
    fs::create_symlink(folder.Path(), content / "models" / "up");
    const Case cases[] = {
        {"Parent", Triangle("../../secret.bin"), "../../secret.bin"},
        {"Encoded", Triangle("..%2F..%2Fsecret.bin"), "../../secret.bin"},
        {"Absolute", Triangle((folder.Path() / "secret.bin").string()), "secret.bin"},
        {"Linked", Triangle("link.bin"), "link.bin"},
        {"LinkedFolder", Triangle("up/secret.bin"), "up/secret.bin"},
        {"Picture", Triangle("parts/tri.bin", "../../secret.bin"), "../../secret.bin"},
        {"Missing", Triangle("parts/none.bin"), "parts/none.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write(std::string("content/models/") + c.name + ".gltf", c.gltf);
        const std::string error = ErrorOf(c.name);
        EXPECT_EQ(error.rfind(std::string("models/") + c.name + ".gltf: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        // Missing expects this wording too, so an absent file reads the same as one outside.
        EXPECT_NE(error.find("is not a file inside the content folder"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(error.find(content.string()), std::string::npos) << error;
    }
}

TEST_F(ModelFiles, ABinaryFileCarriesItsOwnBuffer) {
    const std::string json = R"({"asset": {"version": "2.0"}, "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"byteLength": 36}]})";
    // The JSON chunk is padded with spaces to a multiple of 4: a length of 301 gets 3, and the
    // outer % 4 makes an aligned length get 0 instead of 4.
    std::string text = json + std::string((4 - json.size() % 4) % 4, ' ');
    const auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // Each chunk is its length, a four-byte type and its data. The zero byte ending the BIN type
    // is added by hand, because appending a literal stops at its terminator.
    const std::string body = u32(static_cast<std::uint32_t>(text.size())) + "JSON" + text + u32(36) + "BIN" +
                             std::string(1, '\0') + TriangleBytes();
    // The total length counts the 12-byte header too: magic, version and the length itself.
    folder.Write("content/models/Packed.glb", "glTF" + u32(2) + u32(static_cast<std::uint32_t>(12 + body.size())) + body);
    gloam::Runtime runtime(content_test::OptionsFor(content));
    auto* model = dynamic_cast<gloam::Model*>(&runtime.GetContent().LoadAsset("Packed"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Mesh().indices.size(), 3u);
    // The second vertex is stored as (1, 0, 0); loading flips X.
    EXPECT_EQ(model->Mesh().positions[1], gloam::Vec3(-1, 0, 0));
}

}  // namespace
}  // namespace model_files_test
