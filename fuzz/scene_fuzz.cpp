// Feeds arbitrary bytes to the content loaders: as a scene file (parse, build, decode every kind of
// field, commit), then as a data asset file. A loaded scene is dumped and its first object copied,
// which re-reads the dump of live objects and so must never fail. Anything other than a
// ContentError escaping the loaders is a crash.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/assets/content.h"
#include "engine/assets/dump.h"
#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace {

namespace fs = std::filesystem;

// The numbers in EnumMembers below follow the order of these enumerators (Idle 0, Alert 1, Hunting
// 2); a change here needs the same change there.
enum class Stance { Idle, Alert, Hunting };

// The unnamed Stance parameter carries no value that is read; it just selects this overload. The
// array is static because the returned span points into it after the call ends.
std::span<const gloam::EnumMember> EnumMembers(Stance) {
    static constexpr std::array<gloam::EnumMember, 3> members{{{"Idle", 0}, {"Alert", 1}, {"Hunting", 2}}};
    return members;
}

// A plain struct with no engine base class and a non-virtual Describe. Everything holds it both
// singly and in a vector, so nested decoding is tried in both shapes.
struct Senses {
    float range = 1.0f;
    std::vector<gloam::Vec2> arcs;
    Stance stance = Stance::Idle;
    void Describe(gloam::Schema& s) {
        s.Field("range", range);
        s.Field("arcs", arcs);
        s.Field("stance", stance);
    }
};

// `next` refers to the same type, which lets asset files form chains and rings.
class Tuning : public gloam::DataAsset {
public:
    std::string title;
    std::int32_t level = 0;
    gloam::Ref<Tuning> next;
    void Describe(gloam::Schema& s) override {
        s.Field("title", title);
        s.Field("level", level);
        s.Field("next", next);
    }
};

// A second asset type, so that a scene can name an asset that exists but is not the Tuning its
// field asks for.
class Loot : public gloam::DataAsset {
public:
    double worth = 0.0;
    void Describe(gloam::Schema& s) override { s.Field("worth", worth); }
};

// Gives typed component references something to point at: Everything::hatch wants a Hatch, and
// template "t" puts one on its child object.
class Hatch : public gloam::Component {
public:
    float delay = 0.0f;
    void Describe(gloam::Schema& s) override { s.Field("delay", delay); }
};

// One component that gathers the field kinds under test: scalars, vectors and colours, an enum,
// references to objects, components, assets and templates, and containers nested in containers. A
// new kind of field needs both a member here and a line in Describe, or the fuzzer won't reach it.
class Everything : public gloam::Component {
public:
    bool b = false;
    std::int32_t i = 0;
    std::int64_t l = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string s;
    gloam::Vec2 v2{0.0f};
    gloam::Vec3 v3{0.0f};
    gloam::Quat q = gloam::kIdentity;
    gloam::Color c;
    Stance e = Stance::Idle;
    gloam::Ref<gloam::SceneObject> object;
    gloam::Ref<gloam::Transform> transform;
    gloam::Ref<Hatch> hatch;
    gloam::Ref<Tuning> tuning;
    gloam::TemplateRef spawn;
    std::vector<gloam::Ref<gloam::SceneObject>> objects;
    std::vector<std::vector<float>> grid;
    std::map<std::string, gloam::Color> colours;
    std::map<std::string, std::vector<std::int64_t>> tables;
    Senses senses;
    std::vector<Senses> layers;

    // The parameter is called `schema` because `s` is already a member of this class. The strings
    // are the keys that a scene's "fields" object uses, as in template "t" below.
    void Describe(gloam::Schema& schema) override {
        schema.Field("b", b);
        schema.Field("i", i);
        schema.Field("l", l);
        schema.Field("f", f);
        schema.Field("d", d);
        schema.Field("s", s);
        schema.Field("v2", v2);
        schema.Field("v3", v3);
        schema.Field("q", q);
        schema.Field("c", c);
        schema.Field("e", e);
        schema.Field("object", object);
        schema.Field("transform", transform);
        schema.Field("hatch", hatch);
        schema.Field("tuning", tuning);
        schema.Field("spawn", spawn);
        schema.Field("objects", objects);
        schema.Field("grid", grid);
        schema.Field("colours", colours);
        schema.Field("tables", tables);
        schema.Field("senses", senses);
        schema.Field("layers", layers);
    }
};

void Write(const fs::path& file, const std::string& text) {
    // An ofstream doesn't create missing folders; without this the write would fail without a
    // word.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A content folder with a few assets and templates for the fuzzed scene to refer to.
fs::path MakeContent() {
    const fs::path root = fs::temp_directory_path() / ("gloam-scene-fuzz-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(root);
    // Scene "g" is listed but gets no file here, so the build list also holds a name with nothing
    // behind it.
    Write(root / "build.json", R"({"scenes": ["f", "g"]})");
    // "tuning" points to "ring" and "ring" points back, so loading either one meets a reference
    // cycle.
    Write(root / "assets/tuning.json", R"({"type": "Tuning", "fields": {"title": "t", "next": "ring"}})");
    Write(root / "assets/ring.json", R"({"type": "Tuning", "fields": {"next": "tuning"}})");
    Write(root / "assets/loot.json", R"({"type": "Loot", "fields": {"worth": 2.5}})");
    // `level` is a 32-bit integer and gets the string "x", so a scene that refers to "bad" reaches
    // the path where a referenced asset fails to decode.
    Write(root / "assets/bad.json", R"({"type": "Tuning", "fields": {"level": "x"}})");
    // References inside a template go by id: on object 1 (T), `object` is the child U with id 2,
    // `transform` is T's own, and `hatch` names the object and the component type to find on it.
    Write(root / "templates/t.json", R"({"id": 1, "name": "T", "components": [
        {"type": "Everything", "fields": {"object": 2, "transform": 1, "hatch": {"object": 2, "type": "Hatch"}}}],
        "children": [{"id": 2, "name": "U", "components": [{"type": "Hatch"}]}]})");
    // Builds "t" twice under one parent, so ids 1 and 2 each occur twice and have to be resolved
    // within their own copy.
    Write(root / "templates/nest.json", R"({"name": "N", "children": [{"template": "t"}, {"template": "t"}]})");
    // This template contains itself; building it has to end in an error instead of recursing
    // without end.
    Write(root / "templates/loop.json", R"({"name": "L", "children": [{"template": "loop"}]})");
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / ("gloam-scene-fuzz-" + std::to_string(::getpid())), ignored);
    });
    return root;
}

// Runs once per process, on the first input. The types are registered before the content is made
// and before a Runtime exists, since the files name them by these strings.
const fs::path& Setup() {
    static const fs::path content = [] {
        auto& registry = gloam::TypeRegistry::Global();
        registry.AddAsset<Tuning>("Tuning");
        registry.AddAsset<Loot>("Loot");
        registry.AddComponent<Hatch>("Hatch");
        registry.AddComponent<Everything>("Everything");
        // Load errors are expected by the thousand; keep them off stderr.
        gloam::Log::AddSink([](gloam::LogLevel, std::string_view) {});
        return MakeContent();
    }();
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& content = Setup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Write(content / "scenes/f.json", text);
    // The same bytes also become asset "f", so a fuzzed file can refer to itself by name, and one
    // input serves both loaders.
    Write(content / "assets/f.json", text);

    gloam::RuntimeOptions options;
    options.contentDir = content;
    options.configDir = content / "config";
    options.dataDir = content / "data";
    // A new Runtime for each input keeps the objects of one run out of the next, so a crash can be
    // repeated from its input alone.
    gloam::Runtime runtime(options);
    // No try block surrounds this part: a refused scene has to come back as false, and an
    // exception that gets out of here counts as a crash.
    if (runtime.LoadScene("f")) {
        runtime.Frame(0.02f);
        (void)gloam::DumpWorld(runtime.GetWorld());
        const auto roots = runtime.GetWorld().Roots();
        // A scene may load with no objects in it, and front() on an empty list is undefined.
        if (!roots.empty()) {
            gloam::SceneObject& copy = gloam::Instantiate(*roots.front());
            (void)gloam::DumpObject(copy);
        }
        // Steps once more with the copy in the world beside its original.
        runtime.Frame(0.02f);
    }
    try {
        // Reached whether or not the scene loaded, because bytes that make a bad scene may still
        // make a valid asset.
        runtime.GetContent().LoadAsset("f");
    } catch (const gloam::ContentError&) {
    }
    return 0;
}
