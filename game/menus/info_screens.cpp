/*
 * Tints a mesh entry under the pointer and, on release, carries out one of three roles. The
 * switches pick between quitting, swapping screens inside the scene and loading another scene.
 */
#include "game/menus/info_screens.h"

#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "game/framework/scene_switches.h"
#include "game/menus/menu_clicks.h"

using CorvaneFramework::SetActiveIfAny;

void InfoManagerNew::Describe(gloam::Schema& s) {
    s.Field("isContinueButton", isContinueButton);
    s.Field("isQuitButton", isQuitButton);
    s.Field("isGoToLoadScreen", isGoToLoadScreen);
    s.Field("ClickMenuButtonSound", ClickMenuButtonSound);
    s.Field("ClickSound", ClickSound);
    s.Field("UseObject", UseObject);
    s.Field("SensitivityTip", SensitivityTip);
    s.Field("NextButton", NextButton);
    s.Field("ThisScreen", ThisScreen);
    s.Field("LevelName", LevelName);
    s.ReachesScene({"LevelName", LevelName});
}

void InfoManagerNew::OnPointerEnter() { Menus::TintRenderer(Owner(), Menus::kGrey); }

void InfoManagerNew::OnPointerLeave() { Menus::TintRenderer(Owner(), Menus::kWhite); }

void InfoManagerNew::OnPointerRelease() {
    Menus::PlayClick(ClickMenuButtonSound, ClickSound);
    // Quit is tested before continue although the fields are declared the other way round: with
    // both on, the entry quits. With no switch on, only the click plays and UseObject keeps its
    // collider.
    if (isQuitButton) {
        Menus::DisableBoxCollider(UseObject.Get());
        gloam::Application::Quit();
    } else if (isContinueButton) {
        Menus::DisableBoxCollider(UseObject.Get());
        SetActiveIfAny(SensitivityTip.Get(), true);
        SetActiveIfAny(NextButton.Get(), true);
        SetActiveIfAny(ThisScreen.Get(), false);
        // Hides this entry too, even when it is not part of ThisScreen.
        Owner().SetActive(false);
    } else if (isGoToLoadScreen) {
        Menus::DisableBoxCollider(UseObject.Get());
        gloam::Scenes::Load(LevelName);
    }
}
