// Instances of templates are copies of a prototype read once from the template's file: each must be
// what reading the file again would build, with its own objects behind its references.

#include <map>

#include "tests/engine/assets/content_test_support.h"

#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"

namespace content_test {
namespace {

using Events = std::vector<std::string>;

// Every kind of field, references inside the template to objects, transforms and components (alone,
// in lists, in maps and in records), a data asset, a nested template, an inactive child, a disabled
// component, a tag and a layer by number.
constexpr const char* kProbe = R"({
    "id": "root", "name": "Probe", "tag": "Finder", "layer": 8, "scale": [2, 2, 2],
    "components": [
        {"type": "FieldProbe", "fields": {
            "flag": true, "count": -7, "big": 9000000000, "ratio": 0.1, "precise": 0.1, "label": "north wing",
            "uv": [0.5, 0.25], "offset": [1, -2, 3.5], "turn": [0, 0, 0.6, 0.8], "tilt": [90, 0, 0],
            "tint": [1, 0.5, 0.25, 0.75], "glow": "#ff8000", "mood": "Uneasy",
            "target": "door", "anchor": "hinge",
            "door": {"object": "door", "type": "DoorUse"},
            "secondDoor": {"object": "door", "type": "DoorUse", "index": 1},
            "settings": "lamp_settings", "spawn": "crate",
            "targets": ["door", "root", null], "weights": [1, 2.5],
            "scores": {"b": -2, "a": -1}, "named": {"exit": "door", "nowhere": null},
            "patrol": {"speed": 2.5, "points": [[0, 0, 0], [1, 0, 1]], "mood": "Terrified"},
            "patrols": [{"speed": 4}, {"mood": "Uneasy"}]
        }},
        {"type": "Recorder", "enabled": false}
    ],
    "children": [
        {"id": "hinge", "name": "Hinge", "active": false, "rotation": [0, 45, 0],
         "components": [{"type": "DoorUse", "enabled": false}]},
        {"id": "door", "name": "Door", "position": [0, 0, 2], "components": [
            {"type": "DoorUse", "fields": {"UseDisabledTime": 2.5}},
            {"type": "DoorUse", "fields": {"open": true}}
        ]},
        {"name": "Inner Crate", "template": "crate", "position": [3, 0, 0]}
    ]
})";

// A creature's physics: a character controller and a trigger sphere on a child.
constexpr const char* kCreature = R"({
    "name": "Creature", "tag": "Enemy",
    "components": [
        {"type": "CharacterController", "fields": {"center": [0, 0.9, 0], "radius": 0.4, "height": 1.8}},
        {"type": "Recorder"}
    ],
    "children": [
        {"name": "Senses", "position": [0, 0.9, 0],
         "components": [{"type": "SphereCollider", "fields": {"radius": 2.0, "isTrigger": true}}]}
    ]
})";

class TemplateInstances : public ::testing::Test {
protected:
    TemplateInstances() {
        RegisterTypes();
        RecordedEvents().clear();
        content.Write("templates/probe.json", kProbe);
        content.Write("templates/creature.json", kCreature);
    }

    // The events recorded since the last call.
    static Events TakeEvents() { return std::exchange(RecordedEvents(), {}); }

    ContentCopy content{"template-instances"};
};

// The instance ids of a dumped object and its descendants, depth first.
void DumpedIds(const gloam::Json& object, std::vector<std::uint64_t>& ids) {
    ids.push_back(object["id"].get<std::uint64_t>());
    for (const auto& child : object["children"]) DumpedIds(child, ids);
}

// Replaces every instance id of the dumped tree by its place in the tree ("#0" the root, "#1" its
// first descendant...), wherever it appears: as an object's id or as a reference. Ids of objects
// outside the tree are left as they are.
void NameByPlace(gloam::Json& node, const std::map<std::uint64_t, std::string>& places) {
    if (node.is_number_unsigned()) {
        if (auto it = places.find(node.get<std::uint64_t>()); it != places.end()) node = it->second;
    } else if (node.is_structured()) {
        for (auto& child : node) NameByPlace(child, places);
    }
}

gloam::Json PlaceNamedDump(const gloam::SceneObject& object) {
    gloam::Json dump = gloam::DumpObject(object);
    std::vector<std::uint64_t> ids;
    DumpedIds(dump, ids);
    std::map<std::uint64_t, std::string> places;
    for (std::size_t i = 0; i < ids.size(); ++i) places[ids[i]] = "#" + std::to_string(i);
    NameByPlace(dump, places);
    return dump;
}

TEST_F(TemplateInstances, EachInstanceIsWhatReadingTheTemplatesFileBuilds) {
    gloam::Runtime runtime(OptionsFor(content.Path()));
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    gloam::Content& loader = *runtime.GetWorld().GetSystem<gloam::Content>();
    const gloam::Vec3 at{4, 0, -2};
    const gloam::Quat turn = gloam::Euler({0, 30, 0});
    for (const char* name : {"crate", "probe", "creature"}) {
        SCOPED_TRACE(name);
        const gloam::Json fromFile = PlaceNamedDump(loader.InstantiateFromFileOrThrow(name, at, turn));
        // The first instance builds the prototype; later ones copy it as it stands.
        for (int i = 0; i < 2; ++i) {
            const gloam::Json copied = PlaceNamedDump(loader.InstantiateOrThrow(name, at, turn));
            ASSERT_EQ(copied.dump(2), fromFile.dump(2));
        }
    }
}

// The game's own templates, with its components, in its content folder.
TEST_F(TemplateInstances, EachOfTheGamesTemplatesIsWhatItsFileBuilds) {
    gloam::Runtime runtime(OptionsFor(GLOAM_SOURCE_CONTENT));
    gloam::Content& loader = *runtime.GetWorld().GetSystem<gloam::Content>();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(GLOAM_SOURCE_CONTENT) / "templates"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const gloam::Json fromFile =
            PlaceNamedDump(loader.InstantiateFromFileOrThrow(name, gloam::Vec3(0, 1, 0), gloam::kIdentity));
        const gloam::Json copied =
            PlaceNamedDump(loader.InstantiateOrThrow(name, gloam::Vec3(0, 1, 0), gloam::kIdentity));
        EXPECT_EQ(copied.dump(2), fromFile.dump(2));
    }
}

TEST_F(TemplateInstances, ReferencesPointIntoTheirOwnInstanceAndAssetsAreShared) {
    gloam::Runtime runtime(OptionsFor(content.Path()));
    gloam::World& world = runtime.GetWorld();
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    gloam::Content& loader = *world.GetSystem<gloam::Content>();
    gloam::SceneObject& first = loader.InstantiateOrThrow("probe", gloam::Vec3(0), gloam::kIdentity);
    gloam::SceneObject& second = loader.InstantiateOrThrow("probe", gloam::Vec3(0), gloam::kIdentity);
    for (gloam::SceneObject* probe : {&first, &second}) {
        auto* fields = probe->GetComponent<FieldProbe>();
        ASSERT_NE(fields, nullptr);
        gloam::SceneObject& door = probe->GetTransform().Find("Door")->Owner();
        gloam::Transform* hinge = probe->GetTransform().Find("Hinge");
        const auto doors = door.GetComponents<DoorUse>();
        ASSERT_EQ(doors.size(), 2u);
        EXPECT_EQ(fields->target.Get(), &door);
        EXPECT_EQ(fields->anchor.Get(), hinge);
        EXPECT_EQ(fields->door.Get(), doors[0]);
        EXPECT_EQ(fields->secondDoor.Get(), doors[1]);
        ASSERT_EQ(fields->targets.size(), 3u);
        EXPECT_EQ(fields->targets[0].Get(), &door);
        EXPECT_EQ(fields->targets[1].Get(), probe);
        EXPECT_EQ(fields->targets[2].Get(), nullptr);
        EXPECT_EQ(fields->named.at("exit").Get(), &door);
        EXPECT_EQ(fields->settings.Get(), world.FindAsset("lamp_settings"));
        // The nested template's references point into its own part of this instance.
        gloam::SceneObject& inner = probe->GetTransform().Find("Inner Crate")->Owner();
        auto* linker = inner.GetComponent<Linker>();
        ASSERT_NE(linker, nullptr);
        EXPECT_EQ(linker->self.Get(), &inner);
        EXPECT_EQ(linker->hinge.Get(), inner.GetTransform().Find("Lid"));
    }
    // The prototype behind them is never found.
    EXPECT_EQ(world.FindObjectsOfType<FieldProbe>().size(), 2u);
}

TEST_F(TemplateInstances, ABrokenTemplateGivesItsErrorAtEveryUse) {
    content.Write("templates/knot.json", R"({"name": "Knot", "components": [{"type": "Linker", "fields": {
        "lid": "nothing"}}]})");
    content.Write("templates/loop.json", R"({"name": "Loop", "children": [{"template": "loop"}]})");
    gloam::Runtime runtime(OptionsFor(content.Path()));
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    gloam::Content& loader = *runtime.GetWorld().GetSystem<gloam::Content>();
    const std::size_t objects = runtime.GetWorld().ObjectCount();
    const std::pair<const char*, const char*> cases[] = {
        {"knot", R"(templates/knot.json:2: root "Knot": Linker.lid: no object has the id "nothing")"},
        {"loop", R"(templates/loop.json:1: root.children[0]: template "loop" includes itself)"},
    };
    for (const auto& [name, error] : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(std::string(name) + " attempt " + std::to_string(attempt));
            try {
                loader.InstantiateOrThrow(name, gloam::Vec3(0), gloam::kIdentity);
                ADD_FAILURE() << "no error";
            } catch (const gloam::ContentError& e) {
                EXPECT_EQ(std::string(e.what()), error);
            }
            EXPECT_EQ(runtime.GetWorld().ObjectCount(), objects);
        }
    }
}

TEST_F(TemplateInstances, InstancesOutliveTheSceneThatFirstMadeThemAndStartAsBefore) {
    gloam::Runtime runtime(OptionsFor(content.Path()));
    gloam::World& world = runtime.GetWorld();
    // The crates scene's spawner makes the first crate during frame 2, from inside OnFrame.
    ASSERT_TRUE(runtime.LoadScene("crates"));
    runtime.RunFrames(2, 0.02f);
    ASSERT_EQ(world.Find("Spawner")->GetComponent<Spawner>()->spawned.size(), 1u);
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    TakeEvents();

    // Live at once, started before its next frame, its references its own.
    gloam::SceneObject* crate = gloam::Instantiate(gloam::TemplateRef{"crate"}, gloam::Vec3(0), gloam::kIdentity);
    ASSERT_NE(crate, nullptr);
    const int frame = static_cast<int>(gloam::Time::FrameCount());
    const std::string now = std::to_string(frame);
    const std::string next = std::to_string(frame + 1);
    EXPECT_EQ(TakeEvents(), (Events{"Crate OnCreate " + now, "Crate OnEnable " + now}));
    runtime.Frame(0.02f);
    Events events = TakeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "Crate OnStart " + next), events.end());
    EXPECT_EQ(crate->GetComponent<Linker>()->hinge.Get(), crate->GetTransform().Find("Lid"));
    EXPECT_EQ(world.Find("Crate"), crate);

    gloam::Ref<gloam::SceneObject> ref = crate;
    world.Destroy(*crate);
    runtime.Frame(0.02f);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(world.Find("Crate"), nullptr);
}

TEST_F(TemplateInstances, ThePrototypeHasNoPhysicsOfItsOwn) {
    gloam::Runtime runtime(OptionsFor(content.Path()));
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    gloam::SceneObject* creature =
        gloam::Instantiate(gloam::TemplateRef{"creature"}, gloam::Vec3(20, 0, 0), gloam::kIdentity);
    ASSERT_NE(creature, nullptr);
    runtime.Frame(0.02f);
    // The instance is hit where it stands; nothing stands where the prototype was read.
    EXPECT_TRUE(gloam::Physics::Raycast(gloam::Vec3(20, 10, 0), gloam::Vec3(0, -1, 0)));
    EXPECT_FALSE(gloam::Physics::Raycast(gloam::Vec3(0, 10, 0), gloam::Vec3(0, -1, 0)));
}

}  // namespace
}  // namespace content_test
