// The chapter hand-off, the loading scene, the chapter-select and information-screen entries, over
// small scenes written by the test: "ChapterSelect" with a chapter button, "LoadingChapterS" with six
// backgrounds and six hint panels, and a chapter "Sewers".

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/platform/application.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "game/menus/chapter_buttons.h"
#include "game/menus/chapter_loading.h"
#include "game/menus/chapter_select_menu.h"
#include "game/menus/info_screens.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using gloam::SceneObject;

// Follows a chapter from its starter to its level. A starter leaves a background number and a
// level name in the statics of ChapterLoadingNew, the loading scene shows the pictures for that
// number, and the next frame opens the named level. The fixture writes the scenes once, the tests
// load them or build entries by hand, and Step runs the frames in which requested scene changes
// happen. All twelve pictures below start inactive, so whatever Shown reports was switched on by
// the loading component through its b1 to h6 references.
constexpr const char* kLoadingScene = R"({"objects": [
  {"name": "Loading", "components": [{"type": "ChapterLoadingNew", "fields": {
    "BackGround_1": "b1", "BackGround_2": "b2", "BackGround_3": "b3", "BackGround_4": "b4", "BackGround_5": "b5",
    "BackGround_6": "b6", "Help_1": "h1", "Help_2": "h2", "Help_3": "h3", "Help_4": "h4", "Help_5": "h5",
    "Help_6": "h6"}}]},
  {"id": "b1", "name": "BackGround_1", "active": false}, {"id": "b2", "name": "BackGround_2", "active": false},
  {"id": "b3", "name": "BackGround_3", "active": false}, {"id": "b4", "name": "BackGround_4", "active": false},
  {"id": "b5", "name": "BackGround_5", "active": false}, {"id": "b6", "name": "BackGround_6", "active": false},
  {"id": "h1", "name": "Help_1", "active": false}, {"id": "h2", "name": "Help_2", "active": false},
  {"id": "h3", "name": "Help_3", "active": false}, {"id": "h4", "name": "Help_4", "active": false},
  {"id": "h5", "name": "Help_5", "active": false}, {"id": "h6", "name": "Help_6", "active": false}]})";

// Three ways into a chapter, each handing off background 3 and "Sewers".
constexpr const char* kChapterSelect = R"({"objects": [
  {"name": "Chapter Button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "ChapterScene_ChapterButton", "fields": {"BackGround_Int": 3, "Load_Level": "Sewers"}}]},
  {"name": "Chapter Mesh", "components": [
    {"type": "Skarrow_LoadLevelNew", "fields": {"BackGround_Int": 3, "Load_Level": "Sewers"}}]},
  {"name": "Chapter Without Click", "components": [
    {"type": "LoadLevelNew", "enabled": false, "fields": {"BackGround_Int": 3, "Load_Level": "Sewers"}}]}]})";

class ChapterFlow : public GameTest {
public:
    // The scenes are written once, before the first Start. Tests that call Start again for each
    // case still load ChapterSelect by name, so the content has to outlive a restart.
    ChapterFlow() {
        Scene("LoadingChapterS", kLoadingScene);
        Scene("ChapterSelect", kChapterSelect);
        // This level holds one object without components, so nothing in it asks for another scene
        // and a run that arrives here stays here.
        Scene("Sewers", R"({"objects": [{"name": "Sewer Pipe"}]})");
        Start();
    }
    // The time scale is static, so a value left behind by one test would carry over into the next
    // one in the same process.
    ~ChapterFlow() override { gloam::Time::SetTimeScale(1.0f); }

    std::string ActiveScene() { return World().ActiveScene().name; }
    // The loading scene's pictures that are shown, by name.
    std::string Shown() {
        // Find passes over inactive objects, which is what makes it a test for "shown": all twelve
        // pictures exist in the loading scene whether or not they are on. With none on, the result
        // is an empty string.
        std::string shown;
        // The fixed order puts the background ahead of the hint, so expectations can be plain
        // strings such as "BackGround_2 Help_3".
        for (const char* name : {"BackGround_1", "BackGround_2", "BackGround_3", "BackGround_4", "BackGround_5",
                                 "BackGround_6", "Help_1", "Help_2", "Help_3", "Help_4", "Help_5", "Help_6"})
            if (World().Find(name)) shown += std::string(shown.empty() ? "" : " ") + name;
        return shown;
    }
    // The world owns the object. The returned reference is good only while the object lives, so a
    // test whose entry destroys its target must hold a Ref instead.
    SceneObject& Object(const std::string& name, bool active = true) {
        SceneObject& o = World().CreateObject(name);
        o.SetActive(active);
        return o;
    }
};

TEST_F(ChapterFlow, EachChapterStarterHandsOffThroughTheLoadingSceneAndOnlyClicksReport) {
    const struct {
        const char* name;
        // A plain function pointer can capture nothing, so each starter looks its object up in the
        // world it is given. That suits the loop, which loads the scene afresh for each case.
        void (*start)(gloam::World&);
        std::vector<std::string> events;
    } cases[] = {
        {"the on-screen chapter button, clicked",
         [](gloam::World& w) { w.Find("Chapter Button")->GetComponent<gloam::Button>()->Press(); },
         {R"(design start_level {"start_level":"Sewers"})"}},
        {"the chapter mesh, released on",
         [](gloam::World& w) { w.Find("Chapter Mesh")->GetComponent<Skarrow_LoadLevelNew>()->OnPointerRelease(); },
         {R"(design start_level {"start_level":"Sewers"})"}},
        {"the hand-off without a click, enabled",
         [](gloam::World& w) { w.FindObjectOfType<LoadLevelNew>()->SetEnabled(true); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The statics survive scene loads and all three starters hand over the same values.
        // Without this reset the second and third case could pass on what the first one left.
        ChapterLoadingNew::ResetStatics();
        ASSERT_TRUE(runtime->LoadScene("ChapterSelect"));
        Step();  // the chapter button takes its click before its first frame
        // Drops whatever was reported up to here, so that the Take after the hand-off sees only
        // what the starter caused.
        Take();
        c.start(World());
        Step();
        ASSERT_EQ(ActiveScene(), "LoadingChapterS");
        // Number 3 does not mean BackGround_3: the loading scene pairs it with the second
        // background and the third hint.
        EXPECT_EQ(Shown(), "BackGround_2 Help_3");
        EXPECT_EQ(ChapterLoadingNew::BackGround, 3);
        EXPECT_EQ(ChapterLoadingNew::Level_Name, "Sewers");
        Step();
        EXPECT_EQ(ActiveScene(), "Sewers");
        // Compared after both scene changes, so the whole trip must yield exactly the one click
        // event, or nothing for the starter that was merely enabled.
        EXPECT_EQ(Take(), c.events);
        // The hand-off outlives the chapter's load: a later visit of the loading scene shows it again.
        ASSERT_TRUE(runtime->LoadScene("LoadingChapterS"));
        // No Step is needed first: the pictures are already on when LoadScene returns.
        EXPECT_EQ(Shown(), "BackGround_2 Help_3");
    }
}

// Hint n goes with number n, but the backgrounds are shuffled: 1 to 6 show pictures 1, 4, 2, 5, 3,
// 6. The values 0 and 7 lie just outside the range and show nothing.
TEST_F(ChapterFlow, TheLoadingSceneShowsThePicturesOfItsTable) {
    const struct {
        int backGround;
        const char* shown;
    } cases[] = {
        {1, "BackGround_1 Help_1"}, {2, "BackGround_4 Help_2"}, {3, "BackGround_2 Help_3"},
        {4, "BackGround_5 Help_4"}, {5, "BackGround_3 Help_5"}, {6, "BackGround_6 Help_6"},
        {0, ""},                    {7, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backGround);
        // The statics are written directly, in place of a starter. Shown is read before any frame
        // runs, so the loading scene has not yet moved on to the level.
        ChapterLoadingNew::BackGround = c.backGround;
        ChapterLoadingNew::Level_Name = "Sewers";
        ASSERT_TRUE(runtime->LoadScene("LoadingChapterS"));
        EXPECT_EQ(Shown(), c.shown);
    }
}

// Nothing here sets or resets the hand-off, so the test needs the statics at their initial values.
// Having no hand-off differs from handing over 0: here picture 6 shows, there none does.
TEST_F(ChapterFlow, WithoutAHandOffTheLoadingSceneShowsTheLastPictureAndGoesBackToTheChapterSelect) {
    ASSERT_TRUE(runtime->LoadScene("LoadingChapterS"));
    EXPECT_EQ(Shown(), "BackGround_6 Help_6");
    Step();
    EXPECT_EQ(ActiveScene(), "ChapterSelect");
    // The total count and the count by text belong together: one warning in all, and it is this
    // one. Its last word matches the name of the object that carries the component.
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "No chapter was handed to the loading scene; back to ChapterSelect: Loading"), 1);
}

// The state of the chapter-select menu's targets after a release, from a start where the main
// camera and the chapter camera are on, everything else off, and the music fade disabled.
TEST_F(ChapterFlow, AChapterSelectEntryDoesTheStepOfItsFirstSwitch) {
    const char* untouched = "back=off main=on camera=on cameraBack=off loadMove=off fade=off";
    // Each row turns on its own switch and all those after it, which pins the order back, select,
    // accept, cancel. In the accept row, cancel is on too, yet cameraBack stays off.
    const struct {
        const char* name;
        bool back, select, accept, cancel;
        const char* after;
    } cases[] = {
        {"back to the menu", true, true, true, true, "back=on main=on camera=on cameraBack=off loadMove=off fade=on"},
        {"chapter select", false, true, true, true, "back=off main=off camera=on cameraBack=off loadMove=off fade=off"},
        {"accept", false, false, true, true, "back=off main=on camera=gone cameraBack=off loadMove=on fade=on"},
        {"cancel", false, false, false, true, "back=off main=on camera=off cameraBack=on loadMove=off fade=off"},
        {"no switch", false, false, false, false, untouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh world: the objects reuse the same names, and the accept row
        // destroys its camera.
        Start();
        SceneObject& entry = Object("Entry");
        auto& menu = entry.AddComponent<ChapterSelectMenuManagerNew>();
        menu.isBackToMenu = c.back;
        menu.isChapterSelect = c.select;
        menu.isChapterSelectAccept = c.accept;
        menu.isChapterSelectCancel = c.cancel;
        SceneObject& back = Object("BackToMenu", false);
        SceneObject& main = Object("CameraMain");
        // Held as a Ref because the accept row destroys this object. The Ref then tests false,
        // where a plain reference would dangle.
        const gloam::Ref<SceneObject> camera = Object("CameraAnimation");
        SceneObject& cameraBack = Object("CameraAnimationBack", false);
        SceneObject& loadMove = Object("CameraLoadChapterAnimation", false);
        auto& fade = Object("Music").AddComponent<gloam::AudioSource>();
        // Off at first, so that "fade=on" can only come from the release.
        fade.SetEnabled(false);
        menu.BackToMenu = back;
        menu.CameraMain = main;
        menu.CameraAnimation = camera;
        menu.CameraAnimationBack = cameraBack;
        menu.CameraLoadChapterAnimation = loadMove;
        menu.MusicFade = fade;
        menu.OnPointerRelease();
        // Gives a frame to anything the release put off, such as the camera's destruction, before
        // the state is read.
        Step();
        auto on = [](bool b) { return b ? "on" : "off"; };
        // One string covers all six targets, so a failure shows the whole state at once. The
        // camera is tested for existence before its active flag is read.
        const std::string after = std::string("back=") + on(back.ActiveSelf()) + " main=" + on(main.ActiveSelf()) +
                                  " camera=" + (camera ? on(camera->ActiveSelf()) : "gone") +
                                  " cameraBack=" + on(cameraBack.ActiveSelf()) + " loadMove=" + on(loadMove.ActiveSelf()) +
                                  " fade=" + on(fade.Enabled());
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(ChapterFlow, MeshEntriesTurnGreyUnderThePointerAndWhiteWhenItLeaves) {
    SceneObject& select = Object("Select");
    select.AddComponent<gloam::MeshRenderer>();
    auto& selectEntry = select.AddComponent<ChapterSelectMenuManagerNew>();
    SceneObject& info = Object("Info");
    info.AddComponent<gloam::MeshRenderer>();
    auto& infoEntry = info.AddComponent<InfoManagerNew>();
    const gloam::Color grey{0.5f, 0.5f, 0.5f, 1.0f}, white{1, 1, 1, 1};
    // Both entries are driven through the base Component pointer, so one loop body serves two
    // unrelated scripts. Only the first pair spells out its type; the second is converted to it.
    for (auto [entry, object] : {std::pair<gloam::Component*, SceneObject*>{&selectEntry, &select}, {&infoEntry, &info}}) {
        SCOPED_TRACE(object->Name());
        // A colour that is neither grey nor white makes both handlers prove that they write. It
        // also shows that leaving sets plain white and does not bring back the earlier colour.
        object->GetComponent<gloam::MeshRenderer>()->material.color = {0.2f, 0.3f, 0.4f, 1.0f};
        entry->OnPointerEnter();
        EXPECT_EQ(object->GetComponent<gloam::MeshRenderer>()->material.color, grey);
        entry->OnPointerLeave();
        EXPECT_EQ(object->GetComponent<gloam::MeshRenderer>()->material.color, white);
    }
}

// The first two rows each have a later switch on as well: quit beats continue, and continue beats
// load.
TEST_F(ChapterFlow, AnInformationEntryQuitsGoesOnOrLoadsByItsFirstSwitch) {
    const struct {
        const char* name;
        bool quit, next, load;
        bool quits;
        const char* scene;
        bool movedOn;
    } cases[] = {
        {"quit wins over continue", true, true, false, true, "ChapterSelect", false},
        {"continue", false, true, true, false, "ChapterSelect", true},
        {"go to the load screen", false, false, true, false, "Sewers", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row leaves the application quitting, and the rows after it expect that it is
        // not.
        Start();
        ASSERT_TRUE(runtime->LoadScene("ChapterSelect"));
        SceneObject& screen = Object("This Screen");
        SceneObject& entryObject = Object("Entry");
        auto& entry = entryObject.AddComponent<InfoManagerNew>();
        SceneObject& use = Object("Use");
        auto& box = use.AddComponent<gloam::BoxCollider>();
        SceneObject& tip = Object("Tip", false);
        SceneObject& next = Object("Next", false);
        entry.isQuitButton = c.quit;
        entry.isContinueButton = c.next;
        entry.isGoToLoadScreen = c.load;
        entry.UseObject = use;
        entry.SensitivityTip = tip;
        entry.NextButton = next;
        entry.ThisScreen = screen;
        entry.LevelName = "Sewers";
        entry.OnPointerRelease();
        // The collider is off right after the release, before any frame, whichever switch is on.
        EXPECT_FALSE(box.Enabled());
        EXPECT_EQ(gloam::Application::IsQuitting(), c.quits);
        // True only when all four changes took place: tip and next button on, this screen and the
        // entry itself off.
        EXPECT_EQ(tip.ActiveSelf() && next.ActiveSelf() && !screen.ActiveSelf() && !entryObject.ActiveSelf(), c.movedOn);
        // The scene change asked for by the release is looked for after this frame; the quit and
        // the switching were already visible before it.
        runtime->RunFrames(1, 0.02f);
        EXPECT_EQ(ActiveScene(), c.scene);
    }
}

}  // namespace
}  // namespace game_test
