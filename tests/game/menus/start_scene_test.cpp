// The start scene played with its scripted walk, as `gloam run` plays it: the options page and a
// quality level, the developers page and its link, the controls page, the story page, then the
// start, the end cut that shows the disclaimer, and its continue into the chapter select. The run
// logs no warning or error (a missing reference, state or method would).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/application.h"
#include "engine/platform/display.h"
#include "tests/engine/assets/content_test_support.h"
#include "tests/game/scripted_scene.h"

namespace start_scene_test {
namespace {

using gloam::Ref;
using gloam::SceneObject;

class StartScene : public scripted_scene::ScriptedScene {
protected:
    StartScene() : ScriptedScene("start-scene") {}

    // A root object or one below it by path, active or not.
    Ref<SceneObject> At(const std::string& root, const std::string& path = {}) {
        for (SceneObject* r : World().Roots()) {
            if (r->Name() != root) continue;
            if (path.empty()) return *r;
            if (gloam::Transform* t = r->GetTransform().Find(path)) return t->Owner();
        }
        throw std::runtime_error("no object " + root + "/" + path);
    }
    static bool On(const Ref<SceneObject>& o) { return o && o->ActiveInHierarchy(); }
};

TEST_F(StartScene, TheMenuWalksItsPagesAndItsStartLeadsThroughTheDisclaimerToTheChapterSelect) {
    Play("StartScene", "start_scene_input.json");
    auto* app = World().GetSystem<gloam::AppServices>();
    app->linkOpener.clear();
    const Ref<SceneObject> mainButtons = At("MenuRig", "MainPage/ButtonS"), mainLamp = At("MenuRig", "MainLamp"),
                           mainPage = At("MenuRig", "MainPage"), camera = At("MenuRig", "Camera"),
                           options = At("MenuRig", "OptionsPage/ButtonS"),
                           developers = At("MenuRig", "DevelopersPage/ButtonS"),
                           controls = At("MenuRig", "InputInfoPage/ButtonS"), story = At("MenuRig", "RealIntro"),
                           endCut = At("MenuEndCut"), disclaimer = At("Disclaimer");
    RunTo(0.5);
    EXPECT_TRUE(On(mainButtons));
    EXPECT_FALSE(On(options) || On(developers) || On(controls) || On(story) || On(disclaimer));

    RunTo(2.3);  // at the options page, its buttons shown at the end of the move
    EXPECT_TRUE(On(options));
    EXPECT_FALSE(On(mainButtons) || On(mainLamp));
    EXPECT_NEAR(camera->GetTransform().LocalPosition().x, 10.0f, 1e-3f);
    RunTo(2.9);
    EXPECT_EQ(gloam::QualitySettings::GetQualityLevel(), 3);  // Good
    RunTo(4.8);  // back
    EXPECT_TRUE(On(mainButtons) && On(mainLamp));
    EXPECT_FALSE(On(options));
    EXPECT_NEAR(camera->GetTransform().LocalPosition().x, 0.0f, 1e-3f);

    RunTo(7.2);
    EXPECT_TRUE(On(developers));
    EXPECT_EQ(app->OpenedLinks(), std::vector<std::string>{"https://gloam.example/"});
    RunTo(10.8);
    EXPECT_TRUE(On(controls));
    RunTo(13.2);
    EXPECT_TRUE(On(story));
    EXPECT_FALSE(On(mainPage));
    RunTo(14.2);
    EXPECT_TRUE(On(mainPage));
    EXPECT_FALSE(On(story));

    RunTo(15.0);  // started: the menu's texts and camera go, the end cut flies
    EXPECT_TRUE(On(endCut));
    EXPECT_FALSE(On(mainPage) || On(camera) || On(disclaimer));
    RunTo(17.5);
    EXPECT_TRUE(On(disclaimer));
    RunTo(19.0);
    EXPECT_EQ(gloam::Scenes::ActiveName(), "ChapterSelect");
    EXPECT_EQ(content_test::ReadText(EventsFile()), "{\"event\":\"start_game\"}\n");
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace start_scene_test
