// Feeds arbitrary bytes to the template reader as templates/f.json, then builds the template in a
// running world twice (once at the root, once under an object) and steps a frame. The template may
// refer to a second template and to itself. Only a ContentError may come out of the building.

#include <cstdint>

#include "engine/assets/content.h"
#include "fuzz/fuzz_support.h"

namespace {

const fuzz::fs::path& Content() {
    static const fuzz::fs::path content = [] {
        const fuzz::fs::path root = fuzz::Folder("template-fuzz");
        fuzz::Write(root / "templates/lamp.json", R"({"name": "Lamp", "components": [{"type": "Light"}],
            "children": [{"name": "Shade", "components": [{"type": "BoxCollider"}]}]})");
        return root;
    }();
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(Content() / "templates/f.json", data, size);
    gloam::Runtime runtime(fuzz::OptionsFor(Content()));
    try {
        gloam::Content& content = runtime.GetContent();
        content.InstantiateOrThrow("f", gloam::Vec3(0.0f), gloam::kIdentity);
        gloam::SceneObject& parent = runtime.GetWorld().CreateObject("Parent");
        content.InstantiateOrThrow("f", gloam::Vec3(1.0f), gloam::kIdentity, &parent.GetTransform());
        runtime.Frame(0.02f);
    } catch (const gloam::ContentError&) {
    }
    return 0;
}
