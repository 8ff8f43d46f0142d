// Scene loads requested during play, objects and data assets that outlive them, templates and
// copies, and data assets loaded by components.

#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

using Events = std::vector<std::string>;

// Runs a real runtime frame by frame and checks what a scene load keeps, rebuilds or refuses, and
// how templates, copies and data assets get their references. Each test builds a Runtime over the
// fixture content or over a ContentCopy with files of its own, loads a scene, then looks at the
// world, the recorded events or the log. The event list is shared between tests, so SetUp empties
// it after registering the types. TakeEvents drains it, so a test that compares events first has
// to take and drop those of the load and the first frame.
class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        RecordedEvents().clear();
    }

    // The events recorded since the last call.
    static Events TakeEvents() { return std::exchange(RecordedEvents(), {}); }
};

TEST_F(SceneLoading, RequestedLoadsHappenAtTheEndOfTheFrame) {
    gloam::Runtime runtime(OptionsFor(FixtureContent()));
    gloam::World& world = runtime.GetWorld();
    ASSERT_TRUE(runtime.LoadScene("hall"));
    EXPECT_EQ(gloam::Scenes::ActiveName(), "hall");
    EXPECT_EQ(gloam::Scenes::ActiveIndex(), 0);
    gloam::SceneObject* services = world.Find("Services");
    ASSERT_NE(services, nullptr);
    // The Ref can be tested after the hall is gone, which a raw pointer cannot; the id then tells
    // the same object from a rebuilt one.
    const gloam::Ref<gloam::SceneObject> servicesRef = services;
    const std::uint64_t servicesId = services->InstanceId();
    // Kept to compare addresses after two more scene loads: a data asset read again would be
    // another object with its counts back at the start.
    auto* settings = dynamic_cast<ProbeSettings*>(world.FindAsset("lamp_settings"));
    ASSERT_NE(settings, nullptr);

    // Frame 1 runs the first starts. Its events, and those of the load, are dropped so that the
    // next list holds frame 2 alone.
    runtime.Frame(0.02f);
    TakeEvents();
    // Frame 2: the switch, first in the scene, asks for the cellar; the hall finishes its frame.
    runtime.Frame(0.02f);
    // The order matters: every OnFrame of the hall comes before the first OnDisable, so the load
    // waits for the frame to finish. The cellar's lamp is created and enabled in the same frame
    // but gets no OnStart or OnFrame yet.
    EXPECT_EQ(TakeEvents(), (Events{"Switch asked in hall 2", "Services OnFrame 2", "Jukebox OnFrame 2", "Hall Lamp OnFrame 2",
                                    "Hall Lamp OnDisable 2", "Hall Lamp OnDestroy 2", "Cellar Lamp OnCreate 2",
                                    "Cellar Lamp OnEnable 2"}));
    EXPECT_EQ(gloam::Scenes::ActiveName(), "cellar");
    EXPECT_EQ(gloam::Scenes::ActiveIndex(), 1);
    EXPECT_EQ(world.Find("Hall Lamp"), nullptr);
    // Marked with DontDestroyOnLoad: the same object, with its child, and no callbacks.
    ASSERT_TRUE(servicesRef);
    EXPECT_EQ(servicesRef->InstanceId(), servicesId);
    EXPECT_NE(world.Find("Services/Jukebox"), nullptr);
    EXPECT_EQ(DumpObject(*servicesRef)["persistent"], true);

    // Frame 4: the cellar's switch asks for build index 0, the hall again, built anew from its file.
    runtime.RunFrames(2, 0.02f);
    // The cellar came in at the end of frame 2, so its lamp starts in frame 3, and the hall
    // replaces it at the end of frame 4.
    EXPECT_EQ(gloam::Scenes::ActiveName(), "hall");
    EXPECT_EQ(gloam::Scenes::ActiveIndex(), 0);
    gloam::SceneObject* lamp = world.Find("Hall Lamp");
    ASSERT_NE(lamp, nullptr);
    // Zero frames shows a new lamp: this one was built after the OnFrame calls of frame 4, while
    // the first hall lamp had already run.
    EXPECT_EQ(lamp->GetComponent<Visitor>()->frames, 0);
    ASSERT_TRUE(servicesRef);
    // The hall's four objects, and the first Services with its child: the hall brought a second one.
    EXPECT_EQ(world.ObjectCount(), 6u);

    // The data asset is the one loaded first, and its state counts every lamp that started.
    runtime.Frame(0.02f);
    EXPECT_EQ(world.FindAsset("lamp_settings"), settings);
    // One visit for each lamp start: the first hall lamp in frame 1, the cellar lamp in frame 3
    // and the second hall lamp in frame 5. The asset itself was enabled once, however many scenes
    // used it.
    EXPECT_EQ(settings->visits, 3);
    EXPECT_EQ(settings->enableCount, 1);
}

TEST_F(SceneLoading, ReloadBuildsTheSceneAgainFromItsFile) {
    ContentCopy content("reload");
    content.Write("scenes/attic.json", R"({"objects": [
        {"name": "Attic Lamp", "components": [{"type": "Visitor", "fields": {"settings": "spare_settings"}}]},
        {"name": "Switch", "components": [{"type": "SceneSwitcher", "fields": {"atFrame": 3, "reload": true}}]}
    ]})");
    gloam::Runtime runtime(OptionsFor(content.Path()));
    gloam::World& world = runtime.GetWorld();
    ASSERT_TRUE(runtime.LoadScene("attic"));
    // The id is kept, not the pointer, since the reload destroys this lamp and a new object could
    // take the same address.
    const std::uint64_t firstLamp = world.Find("Attic Lamp")->InstanceId();

    // The switch asks for the reload in frame 3, and the scene is rebuilt at the end of that
    // frame, so the new lamp has not run yet.
    runtime.RunFrames(3, 0.02f);
    gloam::SceneObject* lamp = world.Find("Attic Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_NE(lamp->InstanceId(), firstLamp);
    EXPECT_EQ(lamp->GetComponent<Visitor>()->frames, 0);
    EXPECT_EQ(world.ObjectCount(), 2u);
    // Not in the build list.
    EXPECT_EQ(gloam::Scenes::ActiveName(), "attic");
    // A scene loaded by name need not be in the build list; -1 stands for having no index there.
    EXPECT_EQ(gloam::Scenes::ActiveIndex(), -1);

    runtime.RunFrames(2, 0.02f);
    EXPECT_EQ(world.Find("Attic Lamp")->GetComponent<Visitor>()->frames, 2);
    // The scene is built again but the asset is not: it counts the lamp that started in frame 1
    // and its replacement, which started in frame 4.
    EXPECT_EQ(dynamic_cast<ProbeSettings*>(world.FindAsset("spare_settings"))->visits, 2);
}

TEST_F(SceneLoading, ABuildIndexOutsideTheListIsRefused) {
    gloam::Runtime runtime(OptionsFor(FixtureContent()));
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    gloam::LogCapture log;
    // The list has three scenes, so the valid indices are 0 to 2: 3 is the first one past the end
    // and -1 the first one below.
    for (int index : {3, -1}) gloam::Scenes::Load(index);
    // Loads take effect at the end of a frame, so one has to pass before the checks below can show
    // that neither request left a load pending.
    runtime.Frame(0.02f);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error, "no scene at build index 3 (the build list has 3)"), 1);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error, "no scene at build index -1"), 1);
    EXPECT_EQ(gloam::Scenes::ActiveName(), "cellar");
    EXPECT_NE(runtime.GetWorld().Find("Cellar Lamp"), nullptr);
}

TEST_F(SceneLoading, TemplateInstancesReferToTheirOwnObjects) {
    gloam::Runtime runtime(OptionsFor(FixtureContent()));
    gloam::World& world = runtime.GetWorld();
    ASSERT_TRUE(runtime.LoadScene("crates"));
    gloam::SceneObject* shelf = world.Find("Shelf");
    ASSERT_NE(shelf, nullptr);

    // Both instances come from one template, so a reference that landed in the other crate, or in
    // a shared original, would fail for at least one of them.
    for (const char* name : {"Left Crate", "Right Crate"}) {
        SCOPED_TRACE(name);
        gloam::SceneObject* crate = world.Find(name);
        ASSERT_NE(crate, nullptr);
        gloam::Transform* lid = crate->GetTransform().Find("Lid");
        ASSERT_NE(lid, nullptr);
        auto* linker = crate->GetComponent<Linker>();
        ASSERT_NE(linker, nullptr);
        EXPECT_EQ(linker->self.Get(), crate);
        EXPECT_EQ(linker->lid.Get(), &lid->Owner());
        EXPECT_EQ(linker->hinge.Get(), lid);
        EXPECT_EQ(linker->settings.Get(), world.FindAsset("lamp_settings"));
    }
    EXPECT_EQ(world.Find("Left Crate/Lid")->GetTransform().Position(), gloam::Vec3(-1, 0, 0));
    // Components the scene adds to a template instance resolve against the scene's ids.
    auto linkers = world.Find("Left Crate")->GetComponents<Linker>();
    // The template's own Linker comes first and the one added by the scene second, which is why
    // index 1 is read below; the size is asserted before indexing.
    ASSERT_EQ(linkers.size(), 2u);
    EXPECT_EQ(linkers[1]->outside.Get(), shelf);
    // The component added to the left crate belongs to that instance alone.
    EXPECT_EQ(world.Find("Right Crate")->GetComponents<Linker>().size(), 1u);

    // Frame 2: the spawner instantiates the template, which is live at once and starts next frame.
    runtime.Frame(0.02f);
    TakeEvents();
    runtime.Frame(0.02f);
    EXPECT_EQ(TakeEvents(), (Events{"Left Crate OnFrame 2", "Right Crate OnFrame 2", "Crate OnCreate 2",
                                    "Crate OnEnable 2"}));
    auto* spawner = world.Find("Spawner")->GetComponent<Spawner>();
    ASSERT_EQ(spawner->spawned.size(), 1u);
    gloam::SceneObject& spawned = *spawner->spawned[0];
    EXPECT_EQ(spawned.Name(), "Crate");
    const gloam::Transform& t = spawned.GetTransform();
    EXPECT_EQ(t.Parent(), nullptr);
    EXPECT_EQ(t.Position(), gloam::Vec3(0, 0, 5));
    gloam::Transform* lid = t.Find("Lid");
    ASSERT_NE(lid, nullptr);
    // A quarter turn about Y takes the lid's local +X to -Z.
    EXPECT_NEAR(glm::distance(lid->Position(), gloam::Vec3(0, 0, 4)), 0.0f, 1e-5f);
    auto* linker = spawned.GetComponent<Linker>();
    EXPECT_EQ(linker->self.Get(), &spawned);
    EXPECT_EQ(linker->hinge.Get(), lid);
    EXPECT_NE(linker->lid.Get(), world.Find("Left Crate/Lid"));

    runtime.Frame(0.02f);
    // The new crate's OnStart comes before any OnFrame of the frame, and its own OnFrame comes
    // last, after the crates that were there before it.
    EXPECT_EQ(TakeEvents(), (Events{"Crate OnStart 3", "Left Crate OnFrame 3", "Right Crate OnFrame 3",
                                    "Crate OnFrame 3"}));
}

TEST_F(SceneLoading, ASceneReachesAComponentOrAnObjectInsideATemplateInstanceByItsPath) {
    ContentCopy content("template-paths");
    content.Write("templates/porch.json", R"({"name": "Porch", "children": [
        {"name": "Frame", "children": [{"name": "Gate", "components": [{"type": "DoorUse", "fields": {"open": true}}]}]}]})");
    // Both porches hold the same inner path, and the door is asked for in the second one, so a
    // search by path alone would stop at the left porch and be noticed.
    content.Write("scenes/yard.json", R"({"objects": [
        {"id": "left", "template": "porch", "name": "Left Porch"},
        {"id": "right", "template": "porch", "name": "Right Porch"},
        {"name": "Probe", "components": [{"type": "FieldProbe", "fields": {
            "door": {"object": "right", "path": "Frame/Gate", "type": "DoorUse"},
            "target": {"object": "right", "path": "Frame"}, "anchor": {"object": "left", "path": "Frame/Gate"}}}]}]})");
    gloam::Runtime runtime(OptionsFor(content.Path()));
    gloam::World& world = runtime.GetWorld();
    ASSERT_TRUE(runtime.LoadScene("yard"));
    auto* probe = world.Find("Probe")->GetComponent<FieldProbe>();
    // The gate of the instance the id names, not the first one of that path in the scene.
    EXPECT_EQ(probe->door.Get(), world.Find("Right Porch/Frame/Gate")->GetComponent<DoorUse>());
    EXPECT_NE(probe->door.Get(), world.Find("Left Porch/Frame/Gate")->GetComponent<DoorUse>());
    // Without a "type" the same form names the object itself.
    EXPECT_EQ(probe->target.Get(), world.Find("Right Porch/Frame"));
    // The anchor is a transform field, so the object found by the path gives its transform, again
    // with no "type" needed.
    EXPECT_EQ(probe->anchor.Get(), &world.Find("Left Porch/Frame/Gate")->GetTransform());
}

TEST_F(SceneLoading, AnInstanceOverridesSomeFieldsOfItsTemplatesRoot) {
    ContentCopy content("template-overrides");
    content.Write("templates/guard.json", R"({"name": "Guard", "components": [
        {"type": "FieldProbe", "fields": {"count": 3, "label": "sentry", "patrol": {"speed": 2, "mood": "Uneasy"}}},
        {"type": "DoorUse", "fields": {"UseDisabledTime": 0.5}}]})");
    content.Write("scenes/yard.json", R"({"objects": [
        {"id": "post", "name": "Post"},
        {"template": "guard", "name": "Plain"},
        {"template": "guard", "name": "Clever", "overrides": [
            {"type": "FieldProbe", "fields": {"count": 7, "target": "post", "patrol": {"mood": "Terrified"}}},
            {"type": "DoorUse", "enabled": false}]}]})");
    gloam::Runtime runtime(OptionsFor(content.Path()));
    gloam::World& world = runtime.GetWorld();
    ASSERT_TRUE(runtime.LoadScene("yard"));
    // Plain is the baseline, with the values of guard.json untouched: count 3, no target, mood
    // Uneasy.
    auto* plain = world.Find("Plain")->GetComponent<FieldProbe>();
    auto* clever = world.Find("Clever")->GetComponent<FieldProbe>();
    EXPECT_EQ(plain->count, 3);
    EXPECT_EQ(plain->target.Get(), nullptr);
    EXPECT_EQ(plain->patrol.mood, Mood::Uneasy);
    // The named fields take the instance's values, references resolve in the scene, and what the
    // instance leaves out keeps the template's value, down into nested records.
    EXPECT_EQ(clever->count, 7);
    EXPECT_EQ(clever->target.Get(), world.Find("Post"));
    EXPECT_EQ(clever->label, "sentry");
    EXPECT_EQ(clever->patrol.speed, 2.0f);
    EXPECT_EQ(clever->patrol.mood, Mood::Terrified);
    // This override gives "enabled" and no fields: it switches the component off and leaves the
    // template's UseDisabledTime of 0.5 in place.
    EXPECT_FALSE(world.Find("Clever")->GetComponent<DoorUse>()->Enabled());
    EXPECT_TRUE(world.Find("Plain")->GetComponent<DoorUse>()->Enabled());
    EXPECT_EQ(world.Find("Clever")->GetComponent<DoorUse>()->UseDisabledTime, 0.5f);

    struct Case {
        const char* scene;
        const char* error;
    };
    // The first case is refused even though its list is empty. The others give the object no name,
    // so the errors call it "Guard" after the template, yet they point at the scene file, where
    // the override is written.
    const Case cases[] = {
        {R"({"objects": [{"name": "Lone", "overrides": []}]})",
         R"(scenes/bad.json:1: objects[0] "Lone": overrides: only an object made from a template has fields to override)"},
        {R"({"objects": [{"template": "guard", "overrides": [{"type": "Recorder"}]}]})",
         R"(scenes/bad.json:1: objects[0] "Guard": overrides[0]: the template's root has no Recorder to override)"},
        {R"({"objects": [{"template": "guard", "overrides": [{"type": "FieldProbe", "fields": {"count": "many"}}]}]})",
         R"(scenes/bad.json:1: objects[0] "Guard": FieldProbe.count: expected an integer)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Each case overwrites the same file, so the test depends on the scene being read from
        // disk again at every load.
        content.Write("scenes/bad.json", c.scene);
        try {
            // The throwing form hands over the exact message to compare.
            runtime.LoadSceneOrThrow("bad");
            ADD_FAILURE() << "loaded without an error";
        } catch (const gloam::ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // The failed loads left the yard as it was.
    EXPECT_NE(world.Find("Clever"), nullptr);
}

TEST_F(SceneLoading, InstantiatingABadTemplateLogsAndGivesNothing) {
    ContentCopy content("bad-templates");
    content.Write("templates/loop.json", R"({"name": "Loop", "children": [{"template": "loop"}]})");
    content.Write("templates/knot.json", R"({"name": "Knot", "components": [{"type": "Linker", "fields": {
        "lid": "nothing"}}]})");
    gloam::Runtime runtime(OptionsFor(content.Path()));
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    struct Case {
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"", "Instantiate: the template reference is empty"},
        {"barrel", "templates/barrel.json: no such template"},
        {"loop", R"(templates/loop.json:1: root.children[0]: template "loop" includes itself)"},
        {"knot", R"(templates/knot.json:2: root "Knot": Linker.lid: no object has the id "nothing")"},
    };
    // The cellar's objects are counted before any attempt, so that a half-built tree left behind
    // by a failed one would show as a higher count.
    const std::size_t objects = runtime.GetWorld().ObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for each case, so that the single line expected is that case's own.
        gloam::LogCapture log;
        EXPECT_EQ(gloam::Instantiate(gloam::TemplateRef{c.name}, gloam::Vec3(0), gloam::kIdentity), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, c.error);
        EXPECT_EQ(runtime.GetWorld().ObjectCount(), objects);
    }
}

TEST_F(SceneLoading, ACopyOfALiveTreeRefersToItselfAndKeepsOutsideReferences) {
    gloam::Runtime runtime(OptionsFor(FixtureContent()));
    gloam::World& world = runtime.GetWorld();
    ASSERT_TRUE(runtime.LoadScene("crates"));
    gloam::SceneObject& original = *world.Find("Left Crate");
    gloam::Transform& parent = world.Find("Shelf")->GetTransform();

    // The source here is a live object and not a template, so its second Linker, added by the
    // scene, must be copied too.
    gloam::SceneObject& copy = gloam::Instantiate(original, gloam::Vec3(0, 3, 0), gloam::kIdentity, &parent);
    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.Name(), "Left Crate");
    EXPECT_EQ(copy.GetTransform().Parent(), &parent);
    EXPECT_EQ(copy.GetTransform().Position(), gloam::Vec3(0, 3, 0));
    gloam::Transform* lid = copy.GetTransform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    auto linkers = copy.GetComponents<Linker>();
    ASSERT_EQ(linkers.size(), 2u);
    EXPECT_EQ(linkers[0]->self.Get(), &copy);
    EXPECT_EQ(linkers[0]->lid.Get(), &lid->Owner());
    EXPECT_EQ(linkers[0]->hinge.Get(), lid);
    // The shelf is not part of the copied tree, so this reference still points at the original
    // shelf; the data asset below is shared in the same way.
    EXPECT_EQ(linkers[1]->outside.Get(), world.Find("Shelf"));
    EXPECT_EQ(linkers[0]->settings.Get(), original.GetComponent<Linker>()->settings.Get());
    // The copy's other fields match the original's.
    gloam::Json a = DumpObject(original)["components"];
    gloam::Json b = DumpObject(copy)["components"];
    // These three references point inside each tree and so must differ between the two dumps. They
    // are removed from both, and whatever is left, "outside" and "settings" included, has to be
    // equal.
    for (gloam::Json* c : {&a, &b})
        for (auto& component : *c)
            for (const char* ref : {"self", "lid", "hinge"}) component["fields"].erase(ref);
    EXPECT_EQ(a, b);
}

TEST_F(SceneLoading, ResourcesLoadsDataAssetsByNameAndType) {
    gloam::Runtime runtime(OptionsFor(FixtureContent()));
    ASSERT_TRUE(runtime.LoadScene("cellar"));
    gloam::LogCapture log;

    ProbeSettings* lamp = gloam::Resources::Load<ProbeSettings>("lamp_settings");
    ASSERT_NE(lamp, nullptr);
    // Loading by name gives the very object that the scene's lamp refers to, not a second copy.
    EXPECT_EQ(lamp, runtime.GetWorld().Find("Cellar Lamp")->GetComponent<Visitor>()->settings.Get());
    OtherAsset* heavy = gloam::Resources::Load<OtherAsset>("heavy");
    ASSERT_NE(heavy, nullptr);
    EXPECT_EQ(heavy->weight, 80.0f);
    EXPECT_EQ(gloam::Resources::Load<OtherAsset>("heavy"), heavy);
    // Loads that succeed log nothing, so the three lines read below belong to the three failures,
    // in the order of the calls.
    EXPECT_TRUE(log.Lines().empty());

    // This asset exists and is already loaded; asking for it as another type gives null and an
    // error, not a wrongly typed pointer.
    EXPECT_EQ(gloam::Resources::Load<OtherAsset>("lamp_settings"), nullptr);
    EXPECT_EQ(gloam::Resources::Load<ProbeSettings>("candles"), nullptr);
    EXPECT_EQ(gloam::Resources::Load<ProbeSettings>("broken_settings"), nullptr);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "assets/lamp_settings.json: the data asset is a ProbeSettings, not the type asked for");
    EXPECT_EQ(log.Lines()[1].text, "assets/candles.json: no such data asset");
    EXPECT_EQ(log.Lines()[2].text, "assets/broken_settings.json:4: ProbeSettings.visits: expected an integer");
}

}  // namespace
}  // namespace content_test
