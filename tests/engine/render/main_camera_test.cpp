// Camera::Main: the first live camera on the active objects tagged "MainCamera", in the order the
// objects were made and, on one object, in the order of its components.

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

// One object to make: its tag, whether it is active, and its cameras (true: enabled).
struct Made {
    std::string tag;
    bool active;
    std::vector<bool> cameras;
};

struct MainCase {
    const char* name;
    std::vector<Made> objects;
    int expectedObject;  ///< index into objects, -1: no main camera
    int expectedCamera;  ///< index into that object's cameras
};

class MainCameraTest : public gloam::test::CoreTest {};

TEST_F(MainCameraTest, FindsTheFirstLiveTaggedCamera) {
    const std::vector<MainCase> cases = {
        {"no tagged object", {{"Untagged", true, {true}}}, -1, 0},
        {"tagged object without a camera", {{"MainCamera", true, {}}}, -1, 0},
        {"the first tagged camera", {{"MainCamera", true, {true}}, {"MainCamera", true, {true}}}, 0, 0},
        {"a disabled camera before a live one", {{"MainCamera", true, {false, true}}}, 0, 1},
        {"the first tagged object's camera disabled",
         {{"MainCamera", true, {false}}, {"MainCamera", true, {true}}},
         1,
         0},
        {"the first tagged object without a camera", {{"MainCamera", true, {}}, {"MainCamera", true, {true}}}, 1, 0},
        {"the first tagged object inactive", {{"MainCamera", false, {true}}, {"MainCamera", true, {true}}}, 1, 0},
        {"only disabled cameras", {{"MainCamera", true, {false}}, {"MainCamera", true, {false}}}, -1, 0},
    };
    for (const MainCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SceneObject*> objects;
        std::vector<std::vector<Camera*>> cameras;
        for (const Made& m : c.objects) {
            SceneObject& o = Make("Eye");
            o.SetTag(m.tag);
            cameras.emplace_back();
            for (bool enabled : m.cameras) {
                Camera& camera = o.AddComponent<Camera>();
                camera.SetEnabled(enabled);
                cameras.back().push_back(&camera);
            }
            o.SetActive(m.active);
            objects.push_back(&o);
        }
        Step();
        Camera* expected = c.expectedObject < 0 ? nullptr : cameras[c.expectedObject][c.expectedCamera];
        EXPECT_EQ(Camera::Main(), expected);
        for (SceneObject* o : objects) world.Destroy(*o);
        Step();
        EXPECT_EQ(Camera::Main(), nullptr);
    }
}

}  // namespace
