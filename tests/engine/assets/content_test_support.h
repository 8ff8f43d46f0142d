#pragma once

// Components, data assets and folders shared by the content tests. The types cover every kind of
// field the describe mechanism supports, so that scene files exercise the whole decoder.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/assets/content.h"
#include "engine/assets/dump.h"
#include "engine/assets/field_codec.h"
#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace content_test {

namespace fs = std::filesystem;

enum class Mood { Calm, Uneasy, Terrified };

inline std::span<const gloam::EnumMember> EnumMembers(Mood) {
    static constexpr std::array<gloam::EnumMember, 3> members{{
        {"Calm", Mood::Calm},
        {"Uneasy", Mood::Uneasy},
        {"Terrified", Mood::Terrified},
    }};
    return members;
}

// A nested record, described the way the AI parameter groups are.
struct Patrol {
    float speed = 1.0f;
    std::vector<gloam::Vec3> points;
    Mood mood = Mood::Calm;

    void Describe(gloam::Schema& s) {
        s.Field("speed", speed);
        s.Field("points", points);
        s.Field("mood", mood);
    }
};

class ProbeSettings : public gloam::DataAsset {
public:
    std::string title;
    std::int32_t visits = 0;
    gloam::Ref<ProbeSettings> fallback;
    int enableCount = 0;  ///< not described: how often the engine enabled this asset

    void Describe(gloam::Schema& s) override {
        s.Field("title", title);
        s.Field("visits", visits);
        s.Field("fallback", fallback);
    }
    void OnEnable() override { ++enableCount; }
};

class OtherAsset : public gloam::DataAsset {
public:
    float weight = 0.0f;
    void Describe(gloam::Schema& s) override { s.Field("weight", weight); }
};

// Every callback of every Recorder, as "Object Callback frame", and every request of a SceneSwitcher,
// in the order they happened.
inline std::vector<std::string>& RecordedEvents() {
    static std::vector<std::string> events;
    return events;
}

class Recorder : public gloam::Component {
public:
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* callback) {
        RecordedEvents().push_back(Owner().Name() + " " + callback + " " + std::to_string(gloam::Time::FrameCount()));
    }
};

class DoorUse : public gloam::Component {
public:
    float UseDisabledTime = 1.0f;
    bool open = false;

    void Describe(gloam::Schema& s) override {
        s.Field("UseDisabledTime", UseDisabledTime);
        s.Field("open", open);
    }
};

class FieldProbe : public gloam::Component {
public:
    bool flag = false;
    std::int32_t count = 0;
    std::int64_t big = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string label;
    gloam::Vec2 uv{0.0f};
    gloam::Vec3 offset{0.0f};
    gloam::Quat turn = gloam::kIdentity;
    gloam::Quat tilt = gloam::kIdentity;
    gloam::Color tint;
    gloam::Color glow;
    Mood mood = Mood::Calm;
    gloam::Ref<gloam::SceneObject> target;
    gloam::Ref<gloam::Transform> anchor;
    gloam::Ref<DoorUse> door;
    gloam::Ref<DoorUse> secondDoor;
    gloam::Ref<ProbeSettings> settings;
    gloam::TemplateRef spawn;
    std::vector<gloam::Ref<gloam::SceneObject>> targets;
    std::vector<float> weights;
    std::map<std::string, std::int32_t> scores;
    std::map<std::string, gloam::Ref<gloam::SceneObject>> named;
    Patrol patrol;
    std::vector<Patrol> patrols;

    void Describe(gloam::Schema& s) override {
        s.Field("flag", flag);
        s.Field("count", count);
        s.Field("big", big);
        s.Field("ratio", ratio);
        s.Field("precise", precise);
        s.Field("label", label);
        s.Field("uv", uv);
        s.Field("offset", offset);
        s.Field("turn", turn);
        s.Field("tilt", tilt);
        s.Field("tint", tint);
        s.Field("glow", glow);
        s.Field("mood", mood);
        s.Field("target", target);
        s.Field("anchor", anchor);
        s.Field("door", door);
        s.Field("secondDoor", secondDoor);
        s.Field("settings", settings);
        s.Field("spawn", spawn);
        s.Field("targets", targets);
        s.Field("weights", weights);
        s.Field("scores", scores);
        s.Field("named", named);
        s.Field("patrol", patrol);
        s.Field("patrols", patrols);
    }
};

// References inside a template, to check they point into each instance.
class Linker : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> self;
    gloam::Ref<gloam::SceneObject> lid;
    gloam::Ref<gloam::Transform> hinge;
    gloam::Ref<ProbeSettings> settings;
    gloam::Ref<gloam::SceneObject> outside;

    void Describe(gloam::Schema& s) override {
        s.Field("self", self);
        s.Field("lid", lid);
        s.Field("hinge", hinge);
        s.Field("settings", settings);
        s.Field("outside", outside);
    }
};

// Counts the frames it ran in and each start against its settings asset, whose state outlives scenes.
class Visitor : public gloam::Component {
public:
    gloam::Ref<ProbeSettings> settings;
    std::int32_t frames = 0;

    void Describe(gloam::Schema& s) override {
        s.Field("settings", settings);
        s.Field("frames", frames);
    }
    void OnStart() override {
        if (settings) ++settings->visits;
    }
    void OnFrame() override { ++frames; }
};

// Marks its object to survive scene loads, as the game's service holder does.
class Keeper : public gloam::Component {
public:
    void OnCreate() override { gloam::DontDestroyOnLoad(Owner()); }
};

// At frame `atFrame`, asks for a reload, a scene by name (when `scene` is set) or by build index.
class SceneSwitcher : public gloam::Component {
public:
    std::int64_t atFrame = 1;
    std::string scene;
    std::int32_t buildIndex = -1;
    bool reload = false;

    void Describe(gloam::Schema& s) override {
        s.Field("atFrame", atFrame);
        s.Field("scene", scene);
        s.Field("buildIndex", buildIndex);
        s.Field("reload", reload);
    }
    void OnFrame() override {
        if (gloam::Time::FrameCount() != atFrame) return;
        if (reload) gloam::Scenes::Reload();
        else if (!scene.empty()) gloam::Scenes::Load(scene);
        else gloam::Scenes::Load(buildIndex);
        // Recorded with the scene that is active right after asking.
        RecordedEvents().push_back(Owner().Name() + " asked in " + gloam::Scenes::ActiveName() + " " +
                                   std::to_string(atFrame));
    }
};

// At frame `atFrame`, instantiates `spawn` at `position` and `rotation` (degrees).
class Spawner : public gloam::Component {
public:
    gloam::TemplateRef spawn;
    std::int64_t atFrame = 1;
    gloam::Vec3 position{0.0f};
    gloam::Quat rotation = gloam::kIdentity;
    std::vector<gloam::Ref<gloam::SceneObject>> spawned;

    void Describe(gloam::Schema& s) override {
        s.Field("spawn", spawn);
        s.Field("atFrame", atFrame);
        s.Field("position", position);
        s.Field("rotation", rotation);
        s.Field("spawned", spawned);
    }
    void OnFrame() override {
        if (gloam::Time::FrameCount() != atFrame) return;
        if (gloam::SceneObject* made = gloam::Instantiate(spawn, position, rotation)) spawned.push_back(made);
    }
};

inline void RegisterTypes() {
    auto& registry = gloam::TypeRegistry::Global();
    registry.AddAsset<ProbeSettings>("ProbeSettings");
    registry.AddAsset<OtherAsset>("OtherAsset");
    registry.AddComponent<Recorder>("Recorder");
    registry.AddComponent<DoorUse>("DoorUse");
    registry.AddComponent<FieldProbe>("FieldProbe");
    registry.AddComponent<Linker>("Linker");
    registry.AddComponent<Visitor>("Visitor");
    registry.AddComponent<Keeper>("Keeper");
    registry.AddComponent<SceneSwitcher>("SceneSwitcher");
    registry.AddComponent<Spawner>("Spawner");
}

// The content folder checked in with the tests.
inline fs::path FixtureContent() { return fs::path(GLOAM_TEST_FIXTURES) / "content"; }

// A folder under the system's temp folder, removed with everything in it when the test ends.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("gloam-test-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return path_; }
    fs::path Write(const std::string& relative, const std::string& text) const {
        const fs::path file = path_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }

private:
    fs::path path_;
};

// A temp copy of the fixture content, for tests that add their own scenes.
class ContentCopy : public TempFolder {
public:
    explicit ContentCopy(const std::string& tag) : TempFolder(tag) {
        fs::copy(FixtureContent(), Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
};

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline gloam::RuntimeOptions OptionsFor(const fs::path& content) {
    gloam::RuntimeOptions options;
    options.contentDir = content;
    // Never the real home folder.
    options.configDir = fs::temp_directory_path() / "gloam-test-config-unused";
    options.dataDir = fs::temp_directory_path() / "gloam-test-data-unused";
    // The fixture content is the engine's, not the game's: the game's start-up stays out of it.
    options.bootHooks = false;
    return options;
}

// The dumped object of that name among `objects` and their children; null JSON when missing.
inline gloam::Json FindDumped(const gloam::Json& objects, const std::string& name) {
    for (const auto& o : objects) {
        if (o["name"] == name) return o;
        gloam::Json found = FindDumped(o["children"], name);
        if (!found.is_null()) return found;
    }
    return nullptr;
}

inline gloam::Json DumpedAsset(const gloam::Json& dump, const std::string& name) {
    for (const auto& a : dump["assets"])
        if (a["name"] == name) return a;
    return nullptr;
}

}  // namespace content_test
