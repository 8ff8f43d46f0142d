// Finding objects by name, path, tag and component type: active objects only.

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

class Marker : public Component {};

std::string PathOf(const SceneObject* o) {
    if (!o) return "(none)";
    std::string path = o->Name();
    for (const Transform* t = o->GetTransform().Parent(); t; t = t->Parent()) path = t->Owner().Name() + "/" + path;
    return path;
}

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
    FindTest() {
        SceneObject& ghost = MakeInactive("Ghost");
        ghost.SetTag("Player");
        ghost.AddComponent<Marker>();
        player = &Make("Player");
        player->SetTag("Player");
        player->AddComponent<Marker>();
        attic = &MakeInactive("Attic");
        SceneObject& atticLamp = Make("Lamp", attic);
        atticLamp.SetTag("Light");
        atticLamp.AddComponent<Marker>();
        house = &Make("House");
        SceneObject& kitchen = Make("Kitchen", house);
        SceneObject& lamp = Make("Lamp", &kitchen);
        lamp.SetTag("Light");
        lamp.AddComponent<Marker>().SetEnabled(false);
        MakeInactive("Lamp", &Make("Cellar"));
    }
    SceneObject* player = nullptr;
    SceneObject* attic = nullptr;
    SceneObject* house = nullptr;
};

TEST_F(FindTest, FindsByNameAndPathAmongActiveObjects) {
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
    house->SetActive(true);
    SceneObject& cellar = *SceneObject::Find("Cellar");
    cellar.GetTransform().Child(0)->Owner().AddComponent<Marker>();
    EXPECT_EQ(cellar.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(cellar.GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(PathsOf(house->GetComponentsInChildren<Marker>()), (std::vector<std::string>{"House/Kitchen/Lamp"}));
}

}  // namespace
