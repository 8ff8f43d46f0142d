// The death scene template on the game's content: spikes laid under the player of PlayerRoom kill
// the player, the scene shows its camera, sound and caption, and its end reloads the level with the
// player back in play. The run logs no warning or error (a missing clip, state or field would).

#include <gtest/gtest.h>

#include "engine/assets/content.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "game/story/death_triggers.h"
#include "tests/game/scripted_scene.h"

namespace death_scene_test {
namespace {

using gloam::Ref;
using gloam::SceneObject;

class DeathScene : public scripted_scene::ScriptedScene {
protected:
    DeathScene() : ScriptedScene("death-scene") {}

    static bool On(const Ref<SceneObject>& o) { return o && o->ActiveInHierarchy(); }
    static Ref<SceneObject> Child(const Ref<SceneObject>& root, const char* path) {
        gloam::Transform* t = root->GetTransform().Find(path);
        return t ? Ref<SceneObject>(t->Owner()) : Ref<SceneObject>();
    }
};

TEST_F(DeathScene, SpikesPlayTheDeathSceneWhichReloadsTheLevel) {
    Play("PlayerRoom", "");
    RunTo(0.5);
    Ref<SceneObject> player = SceneObject::FindWithTag("Player");
    ASSERT_TRUE(player);
    const gloam::Vec3 at = player->GetTransform().Position();

    Ref<SceneObject> scene = runtime_->GetContent().InstantiateOrThrow("DeathScene", at, gloam::kIdentity);
    scene->SetActive(false);
    SceneObject& spikes = World().CreateObject("Spikes");
    spikes.GetTransform().SetPosition(at);
    auto& box = spikes.AddComponent<gloam::BoxCollider>();
    box.size = {2, 3, 2};
    box.isTrigger = true;
    auto& trigger = spikes.AddComponent<Skarrow_DeadBySpikesTrigger>();
    trigger.Player = player;
    trigger.DeadCut = scene;
    Ref<SceneObject> marker = World().CreateObject("Marker");  // made at run time: a reload drops it

    RunTo(0.6);
    EXPECT_FALSE(On(player));
    ASSERT_TRUE(On(scene));
    EXPECT_TRUE(On(Child(scene, "Death Camera")));
    Ref<SceneObject> sound = Child(scene, "Death Sound");
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->GetComponent<gloam::AudioSource>()->IsPlaying());
    EXPECT_FALSE(On(Child(scene, "Death Caption")));

    RunTo(2.5);
    EXPECT_TRUE(On(Child(scene, "Death Caption")));
    EXPECT_TRUE(marker);

    // The scene ends at 4 s after the death, and its reload comes half a second later.
    RunTo(4.9);
    EXPECT_TRUE(marker);
    RunTo(5.3);
    EXPECT_FALSE(marker);
    EXPECT_EQ(gloam::Scenes::ActiveName(), "PlayerRoom");
    EXPECT_TRUE(On(SceneObject::FindWithTag("Player")));
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace death_scene_test
