/*
 * Registers the scene-flow, pause and screen-setting components, each under a string equal to its
 * class name without any namespace. ChapterLoadingNew and SettingSSave also register a static
 * reset, because values in static members belong to no single component and do not go away with
 * one.
 */
#include "engine/core/type_registry.h"
#include "game/menus/chapter_buttons.h"
#include "game/menus/chapter_loading.h"
#include "game/menus/chapter_select_menu.h"
#include "game/menus/info_screens.h"
#include "game/menus/internet_check.h"
#include "game/menus/menus_module.h"
#include "game/menus/pause_menus.h"
#include "game/menus/pause_screen.h"
#include "game/menus/screen_settings.h"

// The chapter select, the chapter hand-off and loading scene, the scene loaders, the information
// screens, the pause screens and the screen settings.
void RegisterSceneFlow(gloam::TypeRegistry& registry) {
    // The string is given separately from the type, so renaming a class leaves its registered name
    // as it was.
    registry.AddComponent<ChapterLoadingNew>("ChapterLoadingNew");
    registry.AddComponent<ChapterScene_ChapterButton>("ChapterScene_ChapterButton");
    registry.AddComponent<Skarrow_LoadLevelNew>("Skarrow_LoadLevelNew");
    registry.AddComponent<LoadLevelNew>("LoadLevelNew");
    registry.AddComponent<ChapterSelectMenuManagerNew>("ChapterSelectMenuManagerNew");
    registry.AddComponent<VisibleGameObjectChapterSelectMenu>("VisibleGameObjectChapterSelectMenu");
    registry.AddComponent<InvisibleGameObjectChapterSelectMenu>("InvisibleGameObjectChapterSelectMenu");
    registry.AddComponent<InfoManagerNew>("InfoManagerNew");
    registry.AddComponent<InfoManagerInternetCheckV>("InfoManagerInternetCheckV");
    registry.AddStaticReset([] { ChapterLoadingNew::ResetStatics(); });

    registry.AddComponent<Tesslar::UI::UIPauseMenuScreen>("UIPauseMenuScreen");
    registry.AddComponent<PauseMenuTwo>("PauseMenuTwo");
    registry.AddComponent<PauseMenu>("PauseMenu");
    registry.AddComponent<SettingSSave>("SettingSSave");
    registry.AddComponent<ScreenResolutionSelector>("ScreenResolutionSelector");
    registry.AddComponent<RunTime>("RunTime");
    registry.AddComponent<Tesslar::Scripts::Debug::EnableLogger>("EnableLogger");
    // Sets the requested size back to 0 by 0, which means no request, so that one still waiting is
    // not carried past a reset.
    registry.AddStaticReset([] { SettingSSave::ResetStatics(); });
}
