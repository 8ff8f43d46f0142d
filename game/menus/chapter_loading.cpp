/*
 * Carries a chapter choice across a scene change and turns it into a picture and a second load.
 * HandOff fills the two statics and loads the loading scene; there OnCreate reads BackGround to
 * pick the panels and OnStart reads Level_Name to pick the next scene.
 */
#include "game/menus/chapter_loading.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/framework/scene_switches.h"

std::int32_t ChapterLoadingNew::BackGround = 6;
std::string ChapterLoadingNew::Level_Name;

// Repeats the initial values above, so a change to one set has to be made in the other.
void ChapterLoadingNew::ResetStatics() {
    BackGround = 6;
    Level_Name.clear();
}

void ChapterLoadingNew::HandOff(std::int32_t backGround, const std::string& levelName) {
    // Both values are stored before the load is requested, because the component in the new scene
    // has no other source for them.
    BackGround = backGround;
    Level_Name = levelName;
    gloam::Scenes::Load(kLoadingScene);
}

void ChapterLoadingNew::Describe(gloam::Schema& s) {
    s.Field("BackGround_1", BackGround_1);
    s.Field("BackGround_2", BackGround_2);
    s.Field("BackGround_3", BackGround_3);
    s.Field("BackGround_4", BackGround_4);
    s.Field("BackGround_5", BackGround_5);
    s.Field("BackGround_6", BackGround_6);
    s.Field("Help_1", Help_1);
    s.Field("Help_2", Help_2);
    s.Field("Help_3", Help_3);
    s.Field("Help_4", Help_4);
    s.Field("Help_5", Help_5);
    s.Field("Help_6", Help_6);
    s.ReachesScene(kNoChapterScene);
}

void ChapterLoadingNew::OnCreate() {
    // The pictures do not follow the chapter numbers: chapter 2 shows the fourth background, 3 the
    // second, 4 the fifth and 5 the third.
    struct Pair {
        gloam::Ref<gloam::SceneObject> ChapterLoadingNew::*background;
        gloam::Ref<gloam::SceneObject> ChapterLoadingNew::*help;
    };
    // Row n - 1 serves chapter n; member pointers let one static table name the fields of
    // whichever instance runs. BackGround 2 takes row 1, which pairs BackGround_4 with Help_2.
    static constexpr Pair kShown[] = {
        {&ChapterLoadingNew::BackGround_1, &ChapterLoadingNew::Help_1},
        {&ChapterLoadingNew::BackGround_4, &ChapterLoadingNew::Help_2},
        {&ChapterLoadingNew::BackGround_2, &ChapterLoadingNew::Help_3},
        {&ChapterLoadingNew::BackGround_5, &ChapterLoadingNew::Help_4},
        {&ChapterLoadingNew::BackGround_3, &ChapterLoadingNew::Help_5},
        {&ChapterLoadingNew::BackGround_6, &ChapterLoadingNew::Help_6},
    };
    // Keeps the index inside the six rows: 0 or 7 shows no panel, yet OnStart still loads the
    // chapter.
    if (BackGround < 1 || BackGround > 6) return;
    const Pair& shown = kShown[BackGround - 1];
    CorvaneFramework::SetActiveIfAny((this->*shown.background).Get(), true);
    CorvaneFramework::SetActiveIfAny((this->*shown.help).Get(), true);
}

void ChapterLoadingNew::OnStart() {
    if (Level_Name.empty()) {
        gloam::Log::Warning(std::string("No chapter was handed to the loading scene; back to ") + kNoChapterScene +
                            ": " + Owner().Name());
        gloam::Scenes::Load(kNoChapterScene);
        // Keeps the empty name from reaching the load below.
        return;
    }
    gloam::Scenes::Load(Level_Name);
}
