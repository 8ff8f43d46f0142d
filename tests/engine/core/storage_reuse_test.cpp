// Creatures made from a template and destroyed over and over: storage that a destroyed instance
// leaves is taken by the next one, and nothing of the old instance may show through it: its Refs
// stay empty, its pending calls stay its own, and the new one starts from the template with every
// callback. The lists the frame reuses hold while callbacks start the same work again inside it.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/content.h"
#include "engine/core/block_pool.h"
#include "tests/engine/assets/content_test_support.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using gloam::test::Journal;
using gloam::test::Recorder;
using Lines = std::vector<std::string>;

class Beast : public Recorder {
public:
    float health = 100.0f;
    std::string call;
    std::vector<float> steps;
    int bites = 0;     ///< not described: only construction resets it
    int breaths = 0;   ///< counted by the Breathe routine, started in OnStart

    void Describe(Schema& s) override {
        s.Field("health", health);
        s.Field("call", call);
        s.Field("steps", steps);
        s.Method("Roar", &Beast::Roar);
        s.Routine("Breathe", &Beast::Breathe);
    }
    void OnStart() override {
        Recorder::OnStart();
        StartRoutine("Breathe");
    }
    void Roar() { Note("Roar"); }
    Routine Breathe() {
        for (;;) {
            co_await NextFrame();
            ++breaths;
        }
    }
};

// Destroys its object's creature and makes the next one in the same OnFrame, when told to.
class Keeper : public Component {
public:
    Ref<SceneObject> current;
    bool replaceNow = false;
    bool oldReadableAfterDestroy = false;

    void OnFrame() override {
        if (!replaceNow) return;
        replaceNow = false;
        current->SetName("Old");  // tells the old creature's callbacks from the new one's
        Destroy(*current);
        oldReadableAfterDestroy = current && current->Name() == "Old";
        current = Instantiate(TemplateRef{"Beast"}, Vec3(0.0f), kIdentity);
    }
};

// Makes a new creature from its OnDestroy, in the middle of the destruction of its own tree.
class Phoenix : public Recorder {
public:
    void OnDestroy() override {
        Recorder::OnDestroy();
        Instantiate(TemplateRef{"Beast"}, Vec3(0.0f), kIdentity);
    }
};

// Activates another object from its OnDisable, in the middle of the deactivation of its own tree.
class Waker : public Recorder {
public:
    Ref<SceneObject> sleeper;
    void OnDisable() override {
        Recorder::OnDisable();
        if (sleeper) sleeper->SetActive(true);
    }
};

constexpr const char* kBeast = R"({
  "name": "Beast", "tag": "Enemy",
  "components": [{"type": "Beast", "fields": {"health": 30, "call": "a long cry that needs the heap",
                                              "steps": [1, 2]}}],
  "children": [{"name": "Eyes", "components": [{"type": "Beast", "fields": {"health": 5}}]}]
})";

class StorageReuse : public ::testing::Test {
protected:
    StorageReuse() : runtime(Options()), world(runtime.GetWorld()) {
        TypeRegistry& registry = TypeRegistry::Global();
        registry.AddComponent<Beast>("Beast");
        registry.AddComponent<Keeper>("Keeper");
        registry.AddComponent<Phoenix>("Phoenix");
        registry.AddComponent<Waker>("Waker");
        Journal::Clear();
    }

    gloam::RuntimeOptions Options() {
        content.Write("templates/Beast.json", kBeast);
        gloam::RuntimeOptions options = content_test::OptionsFor(content.Path());
        options.fixedDeltaTime = 0.02f;
        return options;
    }

    SceneObject& Spawn() {
        SceneObject* made = Instantiate(TemplateRef{"Beast"}, Vec3(0.0f), kIdentity);
        if (!made) throw std::runtime_error("the Beast template did not instantiate");
        return *made;
    }
    void Step(int frames = 1) { runtime.RunFrames(frames, 0.02f); }

    content_test::TempFolder content{"storage-reuse"};
    Runtime runtime;
    World& world;
};

TEST_F(StorageReuse, TheNextInstanceStartsFromTheTemplateAndTheOldOnesRefsStayEmpty) {
    SceneObject& first = Spawn();
    Beast& firstBeast = *first.GetComponent<Beast>();
    Step();
    firstBeast.health = 1.0f;
    firstBeast.call = "hoarse";
    firstBeast.steps.push_back(9.0f);
    firstBeast.bites = 7;
    firstBeast.CallLater("Roar", 0.1f);  // still pending when the creature is destroyed
    const Ref<SceneObject> oldObject = first;
    const Ref<Beast> oldBeast = firstBeast;
    const void* oldStorage = &first;
    Destroy(first);
    Step();
    Journal::Clear();

    SceneObject& second = Spawn();
    if constexpr (BlockPool::kReuses) {
        EXPECT_EQ(static_cast<const void*>(&second), oldStorage);
    }
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldBeast);
    EXPECT_EQ(oldBeast.Get(), nullptr);
    EXPECT_NE(Ref<SceneObject>(second), oldObject);

    Beast& beast = *second.GetComponent<Beast>();
    EXPECT_EQ(beast.health, 30.0f);
    EXPECT_EQ(beast.call, "a long cry that needs the heap");
    EXPECT_EQ(beast.steps, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(beast.bites, 0);
    EXPECT_EQ(second.Tag(), "Enemy");
    // Made active: OnCreate and OnEnable at once, the root's before its child's.
    EXPECT_EQ(Journal::Take(), (Lines{"Beast.OnCreate", "Beast.OnEnable", "Eyes.OnCreate", "Eyes.OnEnable"}));

    Step(10);  // 0.2 s: the old creature's roar would have been due
    const Lines lines = Journal::Take();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ((Lines{lines[0], lines[1], lines[2], lines[3]}),
              (Lines{"Beast.OnStart", "Eyes.OnStart", "Beast.OnFrame", "Eyes.OnFrame"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Beast.Roar"), 0);
    EXPECT_GT(beast.breaths, 0);
}

TEST_F(StorageReuse, ACreatureReplacedInsideAFrameStaysReadableToTheFramesEnd) {
    SceneObject& keeperObject = world.CreateObject("Keeper");
    Keeper& keeper = keeperObject.AddComponent<Keeper>();
    keeper.current = Spawn();
    Step();
    const Ref<SceneObject> old = keeper.current;
    Journal::Clear();

    keeper.replaceNow = true;
    Step();
    EXPECT_TRUE(keeper.oldReadableAfterDestroy);
    EXPECT_FALSE(old);
    ASSERT_TRUE(keeper.current);
    EXPECT_NE(keeper.current, old);
    // The new one was made during the frame's OnFrame pass: created and enabled at once, started
    // in the next frame; the old one had its turn in the pass and was destroyed at the frame's end.
    EXPECT_EQ(Journal::Take(), (Lines{"Beast.OnCreate", "Beast.OnEnable", "Eyes.OnCreate", "Eyes.OnEnable", "Old.OnFrame",
                                      "Eyes.OnFrame", "Old.OnDisable", "Eyes.OnDisable", "Old.OnDestroy",
                                      "Eyes.OnDestroy"}));
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Beast.OnStart", "Eyes.OnStart", "Beast.OnFrame", "Eyes.OnFrame"}));
}

TEST_F(StorageReuse, WorkStartedAgainFromItsOwnCallbacksFinishesTheOuterWork) {
    // Destroying a tree whose root makes a new creature in OnDestroy: the rest of the tree is still
    // destroyed, and the new creature is made whole.
    SceneObject& nest = world.CreateObject("Nest");
    SceneObject& egg = world.CreateObject("Egg", &nest.GetTransform());
    nest.AddComponent<Phoenix>();
    egg.AddComponent<Recorder>();
    Step();
    Journal::Clear();
    Destroy(nest);
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Nest.OnFrame", "Egg.OnFrame", "Nest.OnDisable", "Egg.OnDisable", "Nest.OnDestroy",
                                      "Beast.OnCreate", "Beast.OnEnable", "Eyes.OnCreate", "Eyes.OnEnable",
                                      "Egg.OnDestroy"}));
    EXPECT_EQ(world.Find("Egg"), nullptr);
    ASSERT_NE(world.Find("Beast"), nullptr);
    EXPECT_NE(world.Find("Beast/Eyes"), nullptr);

    // Deactivating a tree whose first child wakes another tree from OnDisable: the second child is
    // still disabled, and the woken tree comes alive whole.
    SceneObject& camp = world.CreateObject("Camp");
    SceneObject& guard = world.CreateObject("Guard", &camp.GetTransform());
    SceneObject& cook = world.CreateObject("Cook", &camp.GetTransform());
    SceneObject& barracks = world.CreateObject("Barracks");
    SceneObject& sleeper = world.CreateObject("Sleeper", &barracks.GetTransform());
    guard.AddComponent<Waker>().sleeper = barracks;
    cook.AddComponent<Recorder>();
    barracks.AddComponent<Recorder>();
    sleeper.AddComponent<Recorder>();
    barracks.SetActive(false);
    Step();
    Journal::Clear();
    camp.SetActive(false);
    EXPECT_EQ(Journal::Take(), (Lines{"Guard.OnDisable", "Barracks.OnEnable", "Sleeper.OnEnable", "Cook.OnDisable"}));
}

}  // namespace
