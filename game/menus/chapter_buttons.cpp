/*
 * Ends clicks, pointer releases and frame updates in the same call: HandOff passes the background
 * number and scene name to ChapterLoadingNew, which stores them and loads the loading scene. The
 * two clickable classes play their sound first and go through HandOffAndReport, while LoadLevelNew
 * calls the plain HandOff.
 */
#include "game/menus/chapter_buttons.h"

#include "engine/core/scene_object.h"
#include "game/framework/global_data.h"
#include "game/menus/chapter_loading.h"
#include "game/menus/menu_clicks.h"

void ChapterHandOff::Describe(gloam::Schema& s) {
    s.Field("BackGround_Int", BackGround_Int);
    s.Field("Load_Level", Load_Level);
    s.ReachesScene({"Load_Level", Load_Level});
}

void ChapterHandOff::HandOff() const { ChapterLoadingNew::HandOff(BackGround_Int, Load_Level); }

void ChapterHandOff::HandOffAndReport() const {
    HandOff();
    // The load requested by HandOff takes effect at the end of the frame, so this object and its
    // Load_Level still exist for the report.
    CorvaneFramework::GlobalData::Analytics().SendDesignEvent("start_level", {{"start_level", Load_Level}});
}

void ChapterScene_ChapterButton::Describe(gloam::Schema& s) {
    ChapterHandOff::Describe(s);
    s.Field("ClickMenuButtonSource", ClickMenuButtonSource);
    s.Field("ClickSound", ClickSound);
    s.State("startButton", startButton);
}

void ChapterScene_ChapterButton::OnStart() {
    startButton = Owner().GetComponent<gloam::Button>();
    // Without a Button on this object, startButton stays empty and no listener is added.
    if (gloam::Button* button = startButton.Get()) button->onClick.AddListener(*this, &ChapterScene_ChapterButton::StartGame);
}

void ChapterScene_ChapterButton::StartGame() {
    Menus::PlayClick(ClickMenuButtonSource, ClickSound);
    HandOffAndReport();
}

void Skarrow_LoadLevelNew::Describe(gloam::Schema& s) {
    ChapterHandOff::Describe(s);
    s.Field("ClickMenuButtonSource", ClickMenuButtonSource);
    s.Field("ClickSound", ClickSound);
}

void Skarrow_LoadLevelNew::OnPointerRelease() {
    Menus::PlayClick(ClickMenuButtonSource, ClickSound);
    HandOffAndReport();
}

void LoadLevelNew::OnFrame() { HandOff(); }
