// Broken content files: the error names the file, the line, the object and the field, and the
// running game is left exactly as it was.

#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

// Feeds broken scenes and data assets to the content loader and compares the text of the resulting
// ContentError. The fixture holds one writable copy of the fixture content; a test writes its
// files there, then has a runtime load them by name. Most tests walk a table that pairs a file's
// text or name with the expected message, given in full or only by its start. One test instead
// starts a good scene, makes a broken one fail both directly and through a request, and checks
// that the objects, layer names, assets and events show no trace of it.
class SceneErrors : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        // The event list is reached through a free function rather than the fixture, so whatever
        // an earlier test recorded would still be in it.
        RecordedEvents().clear();
    }

    // The error of loading `text` as scenes/x.json from a copy of the fixture content.
    std::string LoadError(const std::string& text) {
        // The same path is written on each call, so a case replaces the scene of the case before
        // it. Other files put into content_ stay there for the later loads of the same test.
        content_.Write("scenes/x.json", text);
        // A new runtime for each call keeps objects and assets of one case out of the next. It is
        // made outside the try block, so an error thrown by its constructor fails the test instead
        // of passing as the scene's message.
        gloam::Runtime runtime(OptionsFor(content_.Path()));
        try {
            // The throwing variant is needed for the message itself; LoadScene would only return
            // false and log it.
            runtime.LoadSceneOrThrow("x");
        } catch (const gloam::ContentError& e) {
            // The return type is std::string, so the text is copied before the exception that owns
            // it goes away.
            return e.what();
        }
        // No table expects this text, so a broken file that loads after all fails the comparison
        // and says why.
        return "(loaded without an error)";
    }

    // GoogleTest makes a new fixture object for each test, so each test constructs its own copy.
    // The runtimes are locals of the tests and of LoadError, so they are gone before this member
    // is destroyed.
    ContentCopy content_{"errors"};
};

// The messages are compared in full, so a change to their wording or to the way a path is written
// must be made here too. A path counts from zero at each level, as in objects[0].children[1], and
// is followed by the object's name in quotes where the message has one.
TEST_F(SceneErrors, MessagesNameTheFileLineObjectAndField) {
    struct Case {
        // Only labels a failure; it takes no part in the check.
        const char* what;
        const char* scene;
        const char* error;
    };
    // Line numbers count from the opening R"(, so a line break added to a scene shifts the
    // expected number: in the first case "UseDisabledTime" stands on the seventh line. Some
    // numbers sit just past a limit. 4294967296 is 2^32 and would wrap to 0 in 32 bits, a valid
    // component index and layer, so these cases show that it is not cut down. 2147483648 is one
    // more than a signed 32-bit integer holds, and 1e39 fits a double but not a float. A broken
    // asset reports the referring field first, then its own file and line.
    const Case cases[] = {
        {"wrong value type",
         R"({"objects": [
    {"name": "Hall"},
    {"name": "Stairs"},
    {"name": "Landing"},
    {"name": "Door", "components": [
        {"type": "DoorUse", "fields": {
            "UseDisabledTime": "soon"
        }}
    ]}
]})",
         R"(scenes/x.json:7: objects[3] "Door": DoorUse.UseDisabledTime: expected a number)"},
        {"unknown component type",
         R"({"objects": [
    {"name": "Hall", "components": [
        {"type": "Doorway"}
    ]}
]})",
         R"(scenes/x.json:3: objects[0] "Hall": components[0]: unknown component type "Doorway")"},
        {"a data asset type is no component",
         R"({"objects": [{"name": "Hall", "components": [{"type": "ProbeSettings"}]}]})",
         R"(scenes/x.json:1: objects[0] "Hall": components[0]: "ProbeSettings" is not a component type that can be added)"},
        {"unknown field",
         R"({"objects": [
    {"name": "Hall", "components": [{"type": "DoorUse", "fields": {
        "open": true,
        "UseDisabledTme": 2
    }}]}
]})",
         R"(scenes/x.json:4: objects[0] "Hall": DoorUse.UseDisabledTme: no such field)"},
        {"unknown reference id",
         R"({"objects": [
    {"id": "hall", "name": "Hall"},
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
        "targets": ["hall",
                    "cellar"]
    }}]}
]})",
         R"(scenes/x.json:5: objects[1] "Probe": FieldProbe.targets[1]: no object has the id "cellar")"},
        {"component reference to an object without it",
         R"({"objects": [
    {"id": 7, "name": "Hall"},
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
        "door": {"object": 7, "type": "DoorUse"}
    }}]}
]})",
         R"(scenes/x.json:4: objects[1] "Probe": FieldProbe.door: "Hall" has no DoorUse component)"},
        {"component index past the object's components",
         R"({"objects": [
    {"id": 7, "name": "Hall", "components": [{"type": "DoorUse"}]},
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
        "door": {"object": 7, "type": "DoorUse", "index": 4294967296}
    }}]}
]})",
         R"(scenes/x.json:4: objects[1] "Probe": FieldProbe.door: "Hall" has no DoorUse component)"},
        {"component reference through a child that is not there",
         R"({"objects": [
    {"id": 7, "name": "Hall", "children": [{"name": "Porch", "components": [{"type": "DoorUse"}]}]},
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
        "door": {"object": 7, "path": "Porch/Gate", "type": "DoorUse"}
    }}]}
]})",
         R"(scenes/x.json:4: objects[1] "Probe": FieldProbe.door: "Hall" has no child "Porch/Gate")"},
        {"object reference through a child that is not there",
         R"({"objects": [
    {"id": 7, "name": "Hall", "children": [{"name": "Porch"}]},
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
        "target": {"object": 7, "path": "Porch/Gate"}
    }}]}
]})",
         R"(scenes/x.json:4: objects[1] "Probe": FieldProbe.target: "Hall" has no child "Porch/Gate")"},
        {"object reference as a component reference",
         R"({"objects": [
    {"id": 7, "name": "Hall"},
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
        "target": {"object": 7, "type": "DoorUse"}
    }}]}
]})",
         R"(scenes/x.json:4: objects[1] "Probe": FieldProbe.target: expected an object id or {"object": id, "path": "Child/Path"})"},
        {"component reference of the wrong type",
         R"({"objects": [
    {"id": 7, "name": "Hall", "components": [{"type": "Recorder"}]},
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
        "door": {"object": 7, "type": "Recorder"}
    }}]}
]})",
         R"(scenes/x.json:4: objects[1] "Probe": FieldProbe.door: a Recorder is not a DoorUse)"},
        {"missing data asset",
         R"({"objects": [
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {"settings": "candles"}}]}
]})",
         R"(scenes/x.json:2: objects[0] "Probe": FieldProbe.settings: assets/candles.json: no such data asset)"},
        {"data asset of the wrong type",
         R"({"objects": [
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {"settings": "heavy"}}]}
]})",
         R"(scenes/x.json:2: objects[0] "Probe": FieldProbe.settings: the data asset "heavy" is a OtherAsset, not a ProbeSettings)"},
        {"broken data asset",
         R"({"objects": [
    {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {"settings": "broken_settings"}}]}
]})",
         R"(scenes/x.json:2: objects[0] "Probe": FieldProbe.settings: assets/broken_settings.json:4: ProbeSettings.visits: expected an integer)"},
        {"unknown key of an object",
         R"({"objects": [
    {"name": "Hall",
     "postion": [0, 0, 0]}
]})",
         R"(scenes/x.json:3: objects[0]: unknown key "postion" (expected one of id, name, tag, layer, active, position, rotation, scale, components, children, template, overrides))"},
        {"unknown key of the scene",
         R"({"objects": [],
 "lights": []})",
         R"(scenes/x.json:2: unknown key "lights" (expected one of objects, layers, settings))"},
        {"unknown key of a component",
         R"({"objects": [{"name": "Hall", "components": [{"type": "DoorUse", "field": {}}]}]})",
         R"(scenes/x.json:1: objects[0] "Hall": components[0]: unknown key "field" (expected one of type, enabled, fields))"},
        {"field of a record in a list",
         R"({"objects": [{"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
    "patrols": [{"speed": 1}, {"speed": "fast"}]
}}]}]})",
         R"(scenes/x.json:2: objects[0] "Probe": FieldProbe.patrols[1].speed: expected a number)"},
        {"entry of a map",
         R"({"objects": [{"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
    "scores": {"a": 1.5}
}}]}]})",
         R"(scenes/x.json:2: objects[0] "Probe": FieldProbe.scores["a"]: expected an integer)"},
        {"enumeration member",
         R"({"objects": [{"name": "Probe", "components": [{"type": "FieldProbe", "fields": {"mood": "Angry"}}]}]})",
         R"(scenes/x.json:1: objects[0] "Probe": FieldProbe.mood: "Angry" is not one of Calm, Uneasy, Terrified)"},
        {"missing template",
         R"({"objects": [{"name": "Probe", "components": [{"type": "FieldProbe", "fields": {"spawn": "barrel"}}]}]})",
         R"(scenes/x.json:1: objects[0] "Probe": FieldProbe.spawn: no template "barrel" in templates/)"},
        {"integer too big for 32 bits",
         R"({"objects": [{"name": "Probe", "components": [{"type": "FieldProbe", "fields": {"count": 2147483648}}]}]})",
         R"(scenes/x.json:1: objects[0] "Probe": FieldProbe.count: the integer does not fit in 32 bits)"},
        {"number too large for a float",
         R"({"objects": [{"name": "Probe", "components": [{"type": "FieldProbe", "fields": {"ratio": 1e39}}]}]})",
         R"(scenes/x.json:1: objects[0] "Probe": FieldProbe.ratio: the number does not fit in a float)"},
        {"vector element too large for a float",
         R"({"objects": [{"name": "Probe", "components": [{"type": "FieldProbe", "fields": {"offset": [0, -1e39, 0]}}]}]})",
         R"(scenes/x.json:1: objects[0] "Probe": FieldProbe.offset: the number does not fit in a float)"},
        {"all-zero quaternion",
         R"({"objects": [{"name": "Probe", "components": [{"type": "FieldProbe", "fields": {"turn": [0, 0, 0, 0]}}]}]})",
         R"(scenes/x.json:1: objects[0] "Probe": FieldProbe.turn: a rotation cannot be all zeros)"},
        {"field of a child object",
         R"({"objects": [
    {"name": "Crate", "children": [
        {"name": "Hinge"},
        {"name": "Lid", "position": [0, 1]}
    ]}
]})",
         R"(scenes/x.json:4: objects[0].children[1] "Lid": position: expected an array of 3 numbers)"},
        {"id used twice",
         R"({"objects": [
    {"id": 3, "name": "Hall"},
    {"id": 3, "name": "Stairs"}
]})",
         R"(scenes/x.json:3: objects[1] "Stairs": id 3 is used by another object)"},
        {"layer name the scene does not define",
         R"({"objects": [{"name": "Hall", "layer": "Props"}]})",
         R"(scenes/x.json:1: objects[0] "Hall": layer: "Props" is not a layer number 0 to 31 or a layer name)"},
        {"layer number out of range",
         R"({"objects": [{"name": "Hall", "layer": 4294967296}]})",
         R"(scenes/x.json:1: objects[0] "Hall": layer: 4294967296 is not a layer number 0 to 31 or a layer name)"},
        {"child naming a missing template",
         R"({"objects": [
    {"name": "Hall", "children": [
        {"name": "Hinge"},
        {"name": "Lamp",
         "template": "lamp"}
    ]}
]})",
         R"(scenes/x.json:5: objects[0].children[1] "Lamp": template: no template "lamp" in templates/)"},
        {"unnamed object naming a missing template",
         R"({"objects": [{"template": "../scenes/x"}]})",
         R"(scenes/x.json:1: objects[0]: template: "../scenes/x" is not a content name)"},
        {"template that includes itself",
         R"({"objects": [{"template": "loop"}]})",
         R"(templates/loop.json:3: root.children[0]: template "loop" includes itself)"},
    };
    // Written once, before the loop, because LoadError only replaces scenes/x.json. The
    // self-reference is on the third line of this text, and the expected error names this template
    // rather than the scene that uses it.
    content_.Write("templates/loop.json", R"({"name": "Loop",
  "children": [
    {"template": "loop"}
  ]})");
    for (const Case& c : cases) {
        // Adds the case's label to a failure below. EXPECT_EQ does not stop the test, so one run
        // reports all the cases that differ.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadError(c.scene), c.error);
    }
}

// Covers text that is refused as a whole, so the messages hold a file and a line but no object or
// field. Only the start of each message is compared, which leaves the rest of the parser's wording
// free to change.
TEST_F(SceneErrors, UnreadableJsonNamesTheFileAndTheLine) {
    struct Case {
        const char* what;
        // A std::string, unlike in the table above, because one of the scenes is built at run
        // time.
        std::string scene;
        const char* start;
    };
    std::string deep = "{\"objects\": [\n{\"name\": \"Ladder\", \"layer\": ";
    for (int i = 0; i < 300; ++i) deep += "[";
    // As many closing brackets as opening ones keep the text well formed, so the depth is the only
    // reason to refuse it.
    for (int i = 0; i < 300; ++i) deep += "]";
    deep += "}]}";
    const Case cases[] = {
        {"missing comma", R"({"objects": [
    {"name": "Hall"},
    {"name": "Stairs"}
    {"name": "Landing"}
]})",
         "scenes/x.json:4: not valid JSON: "},
        {"number too large for a double", R"({"objects": [
    {"name": "Hall", "components": [{"type": "DoorUse", "fields": {
        "UseDisabledTime": 1e400}}]}
]})",
         "scenes/x.json:3: not valid JSON: number overflow parsing '1e400'"},
        // Valid JSON, but deeper than any content needs: refused before anything walks it.
        {"nested too deep", deep, "scenes/x.json:2: values are nested more than 200 deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = LoadError(c.scene);
        // With a start position of 0, rfind can match only at the front, so a result of 0 means
        // that the error begins with c.start. The whole error is printed on failure because the
        // comparison itself shows only positions.
        EXPECT_EQ(error.rfind(c.start, 0), 0u) << error;
    }
}

TEST_F(SceneErrors, MissingFilesAndBadNames) {
    // All the cases share this runtime, so each load also shows that the failure before it left
    // the loader usable.
    gloam::Runtime runtime(OptionsFor(content_.Path()));
    struct Case {
        const char* scene;
        const char* error;
    };
    // A well-formed name without a file is reported with the path that was tried. A name that
    // breaks the naming rules is reported with the folder alone, and the rules are spelled out in
    // the message.
    const Case cases[] = {
        {"nowhere", "scenes/nowhere.json: no such scene"},
        {"../build", R"(scenes: "../build" is not a content name (letters, digits, spaces, '_', '-' and '.'; no leading '.'))"},
        {"", R"(scenes: "" is not a content name (letters, digits, spaces, '_', '-' and '.'; no leading '.'))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        try {
            runtime.LoadSceneOrThrow(c.scene);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const gloam::ContentError& e) {
            // The std::string makes this a comparison of text; two char pointers would be compared
            // by address.
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

// The broken scene fails late on purpose: the layers, the first object and a component of the
// second all come before the bad asset reference. A loader that applied things as it read them
// would leave layer names, objects or events behind.
TEST_F(SceneErrors, AFailedLoadLeavesTheRunningSceneAsItWas) {
    content_.Write("scenes/calm.json", R"({"objects": [
    {"name": "Cell Lamp", "components": [{"type": "Recorder"}, {"type": "DoorUse", "fields": {"open": true}}]},
    {"name": "Warden", "children": [{"name": "Keys", "components": [{"type": "Recorder"}]}]}
]})");
    content_.Write("scenes/broken.json", R"({"layers": {"3": "Bars", "8": "Props"},
 "objects": [
    {"name": "Cell", "layer": "Bars", "components": [{"type": "Recorder"}, {"type": "Keeper"}]},
    {"name": "Guard", "components": [
        {"type": "Recorder"},
        {"type": "FieldProbe", "fields": {"settings": "broken_settings"}}
    ]}
]})");
    gloam::Runtime runtime(OptionsFor(content_.Path()));
    gloam::World& world = runtime.GetWorld();
    ASSERT_TRUE(runtime.LoadScene("calm"));
    // One frame runs before the snapshot, so the scene is really under way and its next OnFrame is
    // number 2.
    runtime.Frame(0.02f);

    const gloam::Json before = DumpWorld(world);
    // Emptied after the good scene's own events, so that anything found later comes from the
    // failed loads or the frame that follows.
    RecordedEvents().clear();
    // Captures from here to the end of the test, so the counts below add up: 1 after the first
    // failure, 2 after the second.
    gloam::LogCapture log;

    // Compares the scene and the object tree with the snapshot. Layers 3 and 8 are the ones
    // broken.json names, so an empty name shows that its layer table was not applied.
    auto expectUnchanged = [&] {
        const gloam::Json after = DumpWorld(world);
        EXPECT_EQ(after["scene"], before["scene"]);
        EXPECT_EQ(after["objects"], before["objects"]);
        EXPECT_EQ(world.LayerName(3), "");
        EXPECT_EQ(world.LayerName(8), "");
        // The broken asset is not kept half-read.
        EXPECT_EQ(world.FindAsset("broken_settings"), nullptr);
    };

    EXPECT_FALSE(runtime.LoadScene("broken"));
    // An empty list means that no Recorder of the running scene was torn down and none of the
    // broken scene was started.
    EXPECT_EQ(RecordedEvents(), std::vector<std::string>{});
    EXPECT_EQ(log.Count(gloam::LogLevel::Error, "assets/broken_settings.json:4: ProbeSettings.visits"), 1);
    expectUnchanged();

    // The same through a request at the end of a frame; the old scene keeps running afterwards.
    world.RequestSceneLoad("broken");
    // The requested load fails inside this call, yet nothing is thrown out of Frame; the error
    // goes to the log as it did for LoadScene.
    runtime.Frame(0.02f);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error, "assets/broken_settings.json:4: ProbeSettings.visits"), 2);
    // Frame number 2 follows directly on the one run before the snapshot, so the failed loads
    // neither restarted nor advanced the scene. The list is exact, so it also rules out events
    // from the broken scene's objects.
    EXPECT_EQ(RecordedEvents(), (std::vector<std::string>{"Cell Lamp OnFrame 2", "Keys OnFrame 2"}));
    EXPECT_EQ(world.ActiveScene().name, "calm");
    // Cell Lamp, Warden and Warden's child Keys.
    EXPECT_EQ(world.ObjectCount(), 3u);
    // A failed request is used up like a good one and does not stay pending for later frames.
    EXPECT_FALSE(world.HasSceneRequest());
}

// Loads the asset directly instead of through a scene field, so the messages start with the
// asset's own file and have no referring object in front.
TEST_F(SceneErrors, DataAssetFilesReportTheirOwnErrors) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"fields": {}})", R"(assets/a.json:1: expected {"type": "AssetType", "fields": {...}})"},
        {R"({"type": "Ghost"})", R"(assets/a.json:1: unknown data asset type "Ghost")"},
        {R"({"type": "DoorUse"})", R"(assets/a.json:1: "DoorUse" is not a data asset type that can be loaded)"},
        {"{\"type\": \"ProbeSettings\",\n \"title\": \"x\"}",
         R"(assets/a.json:2: unknown key "title" (expected one of type, fields))"},
        {"{\"type\": \"ProbeSettings\", \"fields\": {\n \"fallback\": \"heavy\"}}",
         R"(assets/a.json:2: ProbeSettings.fallback: the data asset "heavy" is a OtherAsset, not a ProbeSettings)"},
    };
    gloam::Runtime runtime(OptionsFor(content_.Path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same asset name is used for each case, which works only if a failed load is not
        // remembered: the next LoadAsset must read the new text.
        content_.Write("assets/a.json", c.text);
        try {
            runtime.GetContent().LoadAsset("a");
            ADD_FAILURE() << "loaded";
        } catch (const gloam::ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        // A rejected asset must not be findable in the world, not even half filled.
        EXPECT_EQ(runtime.GetWorld().FindAsset("a"), nullptr);
    }
}

}  // namespace
}  // namespace content_test
