// Feeds arbitrary bytes to the build list reader as build.json, then loads each scene it names
// (one real scene is there to be found). Only a ContentError may come out, and a name that could
// leave the content folder is refused.

#include <cstdint>
#include <cstdlib>

#include "engine/assets/content.h"
#include "fuzz/fuzz_support.h"

namespace {

const fuzz::fs::path& Content() {
    static const fuzz::fs::path content = [] {
        const fuzz::fs::path root = fuzz::Folder("build-list-fuzz") / "content";
        fuzz::Write(root / "scenes/Hall.json", R"({"objects": [{"name": "Door", "components": [{"type": "BoxCollider"}]}]})");
        fuzz::Write(root.parent_path() / "Outside.json", R"({"objects": [{"name": "Secret"}]})");
        return root;
    }();
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(Content() / "build.json", data, size);
    gloam::Runtime runtime(fuzz::OptionsFor(Content()));
    for (const std::string& scene : runtime.GetWorld().BuildList()) {
        try {
            runtime.GetContent().LoadSceneOrThrow(scene);
        } catch (const gloam::ContentError&) {
            continue;
        }
        if (runtime.GetWorld().Find("Secret")) std::abort();
    }
    return 0;
}
