// Finding objects by name, path, tag and component type: active objects only.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/content.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

// Carries no behaviour; it only gives the type queries something to find.
class Marker : public Component {};

// Climbs from the object to its root, putting each parent's name in front, as in
// "House/Kitchen/Lamp". Null becomes "(none)", so a failed search can be compared as text like any
// other result.
std::string PathOf(const SceneObject* o) {
    if (!o) return "(none)";
    std::string path = o->Name();
    for (const Transform* t = o->GetTransform().Parent(); t; t = t->Parent()) path = t->Owner().Name() + "/" + path;
    return path;
}

// Keeps the order of the results. A component is shown by its owner's path, so two components on
// one object give the same path twice.
template <class T>
std::vector<std::string> PathsOf(const std::vector<T*>& found) {
    std::vector<std::string> out;
    for (const T* f : found) {
        if constexpr (std::is_same_v<T, SceneObject>) out.push_back(PathOf(f));
        else out.push_back(PathOf(&f->Owner()));
    }
    return out;
}

// Ghost (tag Player, inactive), Player (tag Player, Marker)
// Attic (inactive) / Lamp (tag Light, Marker)
// House / Kitchen / Lamp (tag Light, Marker disabled)
// Cellar / Lamp (inactive)
class FindTest : public gloam::test::CoreTest {
protected:
    // The inactive matches are created before the active ones: Ghost before Player, the attic's
    // lamp before the kitchen's. A search that ignored activity would therefore return the wrong
    // object first and fail the tests.
    FindTest() {
        SceneObject& ghost = MakeInactive("Ghost");
        ghost.SetTag("Player");
        ghost.AddComponent<Marker>();
        player = &Make("Player");
        player->SetTag("Player");
        player->AddComponent<Marker>();
        attic = &MakeInactive("Attic");
        // This lamp is never switched off itself; it is inactive only through its parent.
        SceneObject& atticLamp = Make("Lamp", attic);
        atticLamp.SetTag("Light");
        atticLamp.AddComponent<Marker>();
        house = &Make("House");
        SceneObject& kitchen = Make("Kitchen", house);
        SceneObject& lamp = Make("Lamp", &kitchen);
        lamp.SetTag("Light");
        lamp.AddComponent<Marker>().SetEnabled(false);
        // The reverse of the attic: an active parent with a child that is switched off itself.
        MakeInactive("Lamp", &Make("Cellar"));
    }
    SceneObject* player = nullptr;
    SceneObject* attic = nullptr;
    SceneObject* house = nullptr;
};

TEST_F(FindTest, FindsByNameAndPathAmongActiveObjects) {
    // A bare name matches at any depth, and a path may start at any level. A leading slash ties it
    // to a root, so "/House/Kitchen" is found and "/Kitchen" is not. Levels cannot be skipped,
    // which is why "House/Lamp" finds nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"Lamp", "House/Kitchen/Lamp"},
        {"Kitchen/Lamp", "House/Kitchen/Lamp"},
        {"House/Kitchen/Lamp", "House/Kitchen/Lamp"},
        {"/House/Kitchen", "House/Kitchen"},
        {"/Kitchen", "(none)"},
        {"Attic/Lamp", "(none)"},
        {"Cellar/Lamp", "(none)"},
        {"Ghost", "(none)"},
        {"House/Lamp", "(none)"},
        {"Basement", "(none)"},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(PathOf(SceneObject::Find(query)), expected) << query;
}

TEST_F(FindTest, FindsByTagAndTypeAmongActiveObjects) {
    EXPECT_EQ(SceneObject::FindWithTag("Player"), player);
    EXPECT_EQ(PathsOf(SceneObject::FindAllWithTag("Light")), (std::vector<std::string>{"House/Kitchen/Lamp"}));
    EXPECT_EQ(SceneObject::FindWithTag("Monster"), nullptr);
    // Disabled components of active objects count; components of inactive objects do not.
    EXPECT_EQ(PathsOf(FindObjectsOfType<Marker>()), (std::vector<std::string>{"Player", "House/Kitchen/Lamp"}));
    EXPECT_EQ(PathOf(&FindObjectOfType<Marker>()->Owner()), "Player");
}

TEST_F(FindTest, FindingFollowsActivation) {
    // Swaps which objects are active: the attic's lamp comes in while the kitchen's lamp and the
    // player drop out. Ghost stays inactive, so no object tagged Player is left to find.
    attic->SetActive(true);
    house->SetActive(false);
    player->SetActive(false);
    EXPECT_EQ(PathOf(SceneObject::Find("Lamp")), "Attic/Lamp");
    EXPECT_EQ(SceneObject::Find("Kitchen"), nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), nullptr) << "an inactive player is not found";
    EXPECT_EQ(PathsOf(SceneObject::FindAllWithTag("Light")), (std::vector<std::string>{"Attic/Lamp"}));
    EXPECT_EQ(PathsOf(FindObjectsOfType<Marker>()), (std::vector<std::string>{"Attic/Lamp"}));

    // Looking down a tree skips inactive objects too, unless asked to include them.
    EXPECT_EQ(house->GetComponentInChildren<Marker>(), nullptr);
    // The house has to be active again for the last check of this test, which expects its lamp's
    // component.
    house->SetActive(true);
    SceneObject& cellar = *SceneObject::Find("Cellar");
    // Child 0 is the cellar's inactive lamp. It is reached through the transform because Find
    // would not return it.
    cellar.GetTransform().Child(0)->Owner().AddComponent<Marker>();
    EXPECT_EQ(cellar.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(cellar.GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(PathsOf(house->GetComponentsInChildren<Marker>()), (std::vector<std::string>{"House/Kitchen/Lamp"}));
}

// The finding indexes against a plain scan: each case changes a small scene, then every tag and type
// query is compared with a walk over every object made so far, in creation order, keeping the
// committed, active, not yet destroyed ones.
class SubMarker : public Marker {};

struct IndexScene;
// Lets a Spawner reach the scene under test from inside its callback. It is set before a case runs
// and cleared before that scene goes away.
IndexScene* spawnScene = nullptr;

// Copies its original once, from inside its OnFrame.
class Spawner : public Component {
public:
    Ref<SceneObject> original;
    void OnFrame() override;
    // Limits the spawner to one copy, however many frames are run.
    bool done = false;
};

// A (Enemy, Marker), B (inactive) / B1 (Enemy, SubMarker), C (Enemy, Marker disabled) / C1 (Marker),
// D (Item), E (Enemy, Marker, SubMarker)
struct IndexScene {
    Runtime runtime{gloam::test::EmptyContent()};
    World& world = runtime.GetWorld();
    // Holds the objects in creation order, which is the order the queries are compared against.
    // Refs are used because a destroyed object then reads as null, while the plain pointers below
    // must not be used once their object is gone.
    std::vector<Ref<SceneObject>> made;
    SceneObject *a, *b, *b1, *c, *c1, *d, *e;

    // The types are registered again for each scene, since the registry is global and outlives it.
    // B is switched off before B1 is made, so B1 has never been active when a case first activates
    // its parent.
    IndexScene() {
        TypeRegistry::Global().AddComponent<Marker>("FindTestMarker");
        TypeRegistry::Global().AddComponent<SubMarker>("FindTestSubMarker");
        a = &Make("A", nullptr, "Enemy");
        a->AddComponent<Marker>();
        b = &Make("B");
        b->SetActive(false);
        b1 = &Make("B1", b, "Enemy");
        b1->AddComponent<SubMarker>();
        c = &Make("C", nullptr, "Enemy");
        c->AddComponent<Marker>().SetEnabled(false);
        c1 = &Make("C1", c);
        c1->AddComponent<Marker>();
        d = &Make("D", nullptr, "Item");
        e = &Make("E", nullptr, "Enemy");
        e->AddComponent<Marker>();
        e->AddComponent<SubMarker>();
    }
    // Objects for the scan have to be made here, or be added to the list by hand as the Spawner
    // does; otherwise the world finds an object that the scan does not know.
    SceneObject& Make(std::string name, SceneObject* parent = nullptr, std::string tag = kUntagged) {
        SceneObject& o = world.CreateObject(std::move(name), parent ? &parent->GetTransform() : nullptr);
        o.SetTag(std::move(tag));
        made.emplace_back(o);
        return o;
    }
    void Step(int frames = 1) { runtime.RunFrames(frames, 0.02f); }

    // The base of the scans: skips destroyed and inactive objects, including those inactive
    // through a parent, and keeps creation order.
    std::vector<SceneObject*> Live() const {
        std::vector<SceneObject*> out;
        for (const auto& r : made)
            if (SceneObject* o = r.Get(); o && o->ActiveInHierarchy()) out.push_back(o);
        return out;
    }
    std::vector<SceneObject*> ScanTag(std::string_view tag) const {
        std::vector<SceneObject*> out;
        for (SceneObject* o : Live())
            if (o->CompareTag(tag)) out.push_back(o);
        return out;
    }
    // Components of derived types count as well, so E gives two entries for Marker, its Marker and
    // its SubMarker.
    template <class T>
    std::vector<T*> ScanType() const {
        std::vector<T*> out;
        for (SceneObject* o : Live())
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    // Components of exactly type T, as finding by registered name sees them.
    template <class T>
    std::vector<Component*> ScanExactType() const {
        // Applied to the object behind the pointer, typeid gives its real type, so a SubMarker
        // does not pass for a Marker here.
        std::vector<Component*> out;
        for (SceneObject* o : Live())
            for (const auto& component : o->Components())
                if (typeid(*component) == typeid(T) && !Destroying(*component)) out.push_back(component.get());
        return out;
    }
    // Recognises a component being destroyed by its absence from GetComponents. Since only Markers
    // are listed, this works for Marker and types derived from it; another type would be reported
    // as being destroyed.
    static bool Destroying(const Component& c) {
        // A component being destroyed is no longer found, though it is still on its object.
        for (Marker* m : c.Owner().GetComponents<Marker>())
            if (m == &c) return false;
        return true;
    }
    // Every query asked once, so the indexes exist before a case changes the scene.
    void Query() const {
        // The results are thrown away; only the asking matters. "Nobody" is left out, so that tag
        // is first asked for after the change.
        for (const char* tag : {"Enemy", "Item", "Untagged"}) (void)world.FindAllWithTag(tag);
        (void)world.FindObjectsOfType<Marker>();
        (void)world.FindObjectsOfType<SubMarker>();
        (void)world.FindObjectsOfTypeName("FindTestMarker");
        (void)world.FindObjectsOfTypeName("FindTestSubMarker");
    }
    // Checks the tag, type and type name queries against the scans, in content and in order. The
    // single-object queries must return the first entry of the matching list, or null when it is
    // empty.
    void ExpectMatchesScan(const std::string& label) const {
        for (const char* tag : {"Enemy", "Item", "Untagged", "Nobody"}) {
            const auto expected = ScanTag(tag);
            // Paths come first because they make a readable failure message; the pointers compared
            // next prove that these are the same objects.
            EXPECT_EQ(PathsOf(world.FindAllWithTag(tag)), PathsOf(expected)) << label << ", tag " << tag;
            EXPECT_EQ(world.FindAllWithTag(tag), expected) << label << ", tag " << tag;
            EXPECT_EQ(world.FindWithTag(tag), expected.empty() ? nullptr : expected.front()) << label << ", tag " << tag;
        }
        const auto markers = ScanType<Marker>();
        EXPECT_EQ(PathsOf(world.FindObjectsOfType<Marker>()), PathsOf(markers)) << label << ", Marker";
        EXPECT_EQ(world.FindObjectsOfType<Marker>(), markers) << label << ", Marker";
        EXPECT_EQ(world.FindObjectOfType<Marker>(), markers.empty() ? nullptr : markers.front()) << label;
        const auto subs = ScanType<SubMarker>();
        EXPECT_EQ(world.FindObjectsOfType<SubMarker>(), subs) << label << ", SubMarker";
        EXPECT_EQ(world.FindObjectOfType<SubMarker>(), subs.empty() ? nullptr : subs.front()) << label;
        const auto exactMarkers = ScanExactType<Marker>();
        EXPECT_EQ(world.FindObjectsOfTypeName("FindTestMarker"), exactMarkers) << label << ", by name";
        EXPECT_EQ(world.FindObjectOfTypeName("FindTestMarker"), exactMarkers.empty() ? nullptr : exactMarkers.front())
            << label << ", by name";
        EXPECT_EQ(world.FindObjectsOfTypeName("FindTestSubMarker"), ScanExactType<SubMarker>()) << label << ", by name";
    }
};

// Defined down here because it needs the complete IndexScene. The copy is not made through Make,
// so it is added to the list by hand; without that the scan would miss it. The original must still
// exist, as the result of Get is dereferenced unchecked.
void Spawner::OnFrame() {
    if (done) return;
    done = true;
    SceneObject& copy = Instantiate(*original.Get());
    spawnScene->made.emplace_back(copy);
}

// Finding by registered type name, the way components find controllers that may not exist yet.
class LateController : public Component {};

TEST_F(FindTest, FindsByRegisteredTypeNameExactlyAndQuietlyWhenUnregistered) {
    TypeRegistry::Global().AddComponent<Marker>("FindTestMarker");
    TypeRegistry::Global().AddComponent<SubMarker>("FindTestSubMarker");
    // The player now has its Marker from the fixture followed by this SubMarker, so an exact
    // search and one that accepts derived types give different answers.
    SubMarker& sub = player->AddComponent<SubMarker>();

    // Exactly the named type: the SubMarker is a Marker to FindObjectsOfType<Marker>, not by name.
    EXPECT_EQ(PathsOf(world.FindObjectsOfTypeName("FindTestMarker")),
              (std::vector<std::string>{"Player", "House/Kitchen/Lamp"}));
    EXPECT_EQ(world.FindObjectsOfTypeName("FindTestSubMarker"), (std::vector<Component*>{&sub}));
    EXPECT_EQ(player->GetComponentByTypeName("FindTestSubMarker"), &sub);
    // The front component is the Marker that the fixture added first.
    EXPECT_EQ(player->GetComponentByTypeName("FindTestMarker"), player->Components().front().get());
    // Goes down from House to Kitchen to Lamp, whose Marker is disabled.
    EXPECT_TRUE(house->GetTransform().Child(0)->Owner().GetTransform().Child(0)->Owner().HasComponentOfTypeName(
        "FindTestMarker"))
        << "a disabled component is still had";
    // The lamp below the house has one, but only the object's own components are asked.
    EXPECT_FALSE(house->HasComponentOfTypeName("FindTestMarker"));

    // A name nobody registered (yet) finds nothing and logs nothing; once registered, it is found.
    const char* later = "FindTestLateController";
    // The registry is shared by the whole test binary, so this name must not have been registered
    // before this point.
    EXPECT_TRUE(world.FindObjectsOfTypeName(later).empty());
    EXPECT_EQ(world.FindObjectOfTypeName(later), nullptr);
    EXPECT_FALSE(player->HasComponentOfTypeName(later));
    LateController& controller = house->AddComponent<LateController>();
    EXPECT_TRUE(world.FindObjectsOfTypeName(later).empty()) << "added but not registered under that name";
    // The component already exists and the name has already been looked up in vain, so neither the
    // earlier empty answer nor the late registration may hide it.
    TypeRegistry::Global().AddComponent<LateController>(later);
    EXPECT_EQ(world.FindObjectsOfTypeName(later), (std::vector<Component*>{&controller}));
    EXPECT_EQ(house->GetComponentByTypeName(later), &controller);
    EXPECT_TRUE(log.Lines().empty());

    // A destroyed component is gone from both once the frame has ended.
    Destroy(sub);
    // Destruction is completed at the end of a frame, so one has to run before the checks.
    Step();
    EXPECT_EQ(player->GetComponentByTypeName("FindTestSubMarker"), nullptr);
    EXPECT_TRUE(world.FindObjectsOfTypeName("FindTestSubMarker").empty());
}

// Each case runs twice. With the indexes made first, they have to follow the change; with the
// indexes made after, they are first asked for on the changed scene. Both must equal the scan.
TEST(FindIndexTest, IndexesAgreeWithAScanInCreationOrder) {
    const std::pair<const char*, std::function<void(IndexScene&)>> cases[] = {
        {"unchanged", [](IndexScene&) {}},
        {"deactivate a parent", [](IndexScene& s) { s.c->SetActive(false); }},
        {"deactivate and activate again", [](IndexScene& s) {
             // A and C leave and return, and must take their old places ahead of E instead of
             // being put at the end.
             s.a->SetActive(false);
             s.c->SetActive(false);
             s.a->SetActive(true);
             s.c->SetActive(true);
         }},
        {"activate a never-active parent", [](IndexScene& s) { s.b->SetActive(true); }},
        {"disable a component", [](IndexScene& s) { s.a->GetComponent<Marker>()->SetEnabled(false); }},
        {"enable a component", [](IndexScene& s) { s.c->GetComponent<Marker>()->SetEnabled(true); }},
        {"retag an active object", [](IndexScene& s) {
             // A changes to Item and back, so it has to stand before C among the enemies again,
             // while E ends up after D among the items.
             s.e->SetTag("Item");
             s.a->SetTag("Item");
             s.a->SetTag("Enemy");
         }},
        {"retag an inactive object, then activate it", [](IndexScene& s) {
             // The tag changes while B1 is inactive, so once activated it must appear under Item
             // and not under its first tag.
             s.b1->SetTag("Item");
             s.b->SetActive(true);
         }},
        {"reparent under an inactive object", [](IndexScene& s) { s.e->GetTransform().SetParent(&s.b->GetTransform()); }},
        {"destroy an object with a child", [](IndexScene& s) {
             // C1 goes with its parent, so both have to disappear from the results.
             Destroy(*s.c);
             s.Step();
         }},
        {"a destroyed object is found until the frame ends", [](IndexScene& s) { Destroy(*s.a); }},
        {"destroy a component", [](IndexScene& s) {
             // E keeps its SubMarker, so it is still found as a Marker by type but no longer by
             // the exact name.
             Destroy(*s.e->GetComponent<Marker>());
             s.Step();
         }},
        {"add components to earlier objects", [](IndexScene& s) {
             // The components are added to objects made before E, yet the results must follow the
             // order of the objects and not that of the additions. B1 gets its Marker while still
             // inactive.
             s.a->AddComponent<SubMarker>();
             s.b1->AddComponent<Marker>();
             s.d->AddComponent<Marker>();
             s.b->SetActive(true);
         }},
        {"instantiate during a frame", [](IndexScene& s) {
             // D copies E in the middle of a frame. Switching E off afterwards leaves the copy to
             // be found on its own.
             s.d->AddComponent<Spawner>().original = s.e;
             s.Step();
             s.e->SetActive(false);
         }},
        {"many objects come and go", [](IndexScene& s) {
             std::vector<SceneObject*> crowd;
             for (int i = 0; i < 200; ++i) {
                 // Even numbers are items and odd ones enemies, so both tag lists grow with their
                 // entries interleaved in creation order.
                 crowd.push_back(&s.Make("N" + std::to_string(i), nullptr, i % 2 ? "Enemy" : "Item"));
                 crowd.back()->AddComponent<Marker>();
             }
             // Of the 200 objects, 67 are destroyed, 67 switched off and 66 left alone.
             for (int i = 0; i < 200; ++i)
                 if (i % 3 == 0) Destroy(*crowd[static_cast<std::size_t>(i)]);
                 else if (i % 3 == 1) crowd[static_cast<std::size_t>(i)]->SetActive(false);
             s.Step();
             // Steps through 1, 7, 13 and so on, each of which leaves 1 when divided by 3. So it
             // touches only objects that were switched off, never a destroyed one, and brings 34
             // of them back.
             for (int i = 1; i < 200; i += 6) crowd[static_cast<std::size_t>(i)]->SetActive(true);
         }},
    };
    for (const bool warm : {true, false}) {
        for (const auto& [name, change] : cases) {
            // A new scene for each run, because the changes are not undone.
            IndexScene scene;
            // Has to be set before the change, since a case may run frames in which a Spawner uses
            // it.
            spawnScene = &scene;
            if (warm) scene.Query();
            change(scene);
            scene.ExpectMatchesScan(std::string(name) + (warm ? " (indexes made first)" : " (indexes made after)"));
            // Cleared while the scene still exists, so the pointer never outlives it.
            spawnScene = nullptr;
        }
    }
}

}  // namespace
