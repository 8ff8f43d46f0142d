// The use convention with the game's own player: in the flashlight room (its template, its layers,
// the player's layer ignoring "Ignore Raycast"), a door's use trigger on the default layer arms the
// door when the player walks in, and a press at the middle of the screen goes from the player's camera
// through the volume and the player's own colliders to the door.

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/runtime/runtime.h"
#include "game/interaction/use_components.h"
#include "game/interaction/use_triggers.h"
#include "game/player/use.h"
#include "tests/engine/assets/content_test_support.h"

namespace game_test {
namespace {

TEST(UseWithPlayerTemplate, TheDoorArmsAroundTheRealPlayerAndOpensOnAPressAtTheScreensMiddle) {
    content_test::TempFolder out{"use-player"};
    gloam::LogCapture log;
    gloam::RuntimeOptions options = content_test::OptionsFor(GLOAM_SOURCE_CONTENT);
    options.configDir = out.Path() / "config";
    options.dataDir = out.Path() / "data";
    options.bootHooks = true;
    gloam::Runtime runtime(options);
    runtime.Boot();
    ASSERT_TRUE(runtime.LoadScene("PlayerRoom"));
    gloam::World& world = runtime.GetWorld();
    auto frame = [&](int n = 1) { runtime.RunFrames(n, 0.02f); };
    frame(5);

    gloam::SceneObject& player = *world.FindWithTag("Player");
    gloam::SceneObject& camera = *world.FindWithTag("MainCamera");
    Use& use = *player.GetComponent<Use>();

    // The door stands 1.5 m ahead of where the camera will be, inside a volume 3 m deep.
    const gloam::Vec3 inside = player.GetTransform().Position() + gloam::Vec3{0, 0, 2};
    gloam::SceneObject& door = world.CreateObject("Door");
    door.GetTransform().SetPosition(camera.GetTransform().Position() + gloam::Vec3{0, 0, 3.5f});
    door.AddComponent<gloam::BoxCollider>().size = {1, 1, 0.2f};
    auto& doorUse = door.AddComponent<DoorUse>();
    doorUse.SetEnabled(false);
    gloam::SceneObject& volume = world.CreateObject("DoorTrigger");
    volume.GetTransform().SetPosition(inside + gloam::Vec3{0, 0.5f, 0.5f});
    auto& box = volume.AddComponent<gloam::BoxCollider>();
    box.size = {3, 3, 3};
    box.isTrigger = true;
    volume.AddComponent<DoorUseTrigger>().Door = door;
    doorUse.DoorTrigger = volume;
    runtime.GetInput().FeedPointerMove({640, 360});
    frame();
    ASSERT_FALSE(doorUse.Enabled());

    player.GetTransform().SetPosition(inside);
    frame(3);
    EXPECT_TRUE(doorUse.Enabled());
    EXPECT_TRUE(use.Enabled());

    const gloam::Ref<DoorUse> alive = doorUse;
    runtime.GetInput().FeedPointerButton(true);
    frame();
    runtime.GetInput().FeedPointerButton(false);
    frame(6);
    EXPECT_EQ(world.Find("DoorTrigger"), nullptr) << "the press reached the door";
    EXPECT_FALSE(alive);
    EXPECT_FALSE(use.Enabled());
}

}  // namespace
}  // namespace game_test
