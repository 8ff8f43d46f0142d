/*
 * Turns pointer events on menu meshes into camera switches, and forces objects shown or hidden
 * frame by frame. One class serves four kinds of entry: its role switches decide which objects a
 * release activates, deactivates or destroys. The two frame-driven classes are linked, since the
 * hiding one also disables the showing one on its target.
 */
#include "game/menus/chapter_select_menu.h"

#include "engine/core/world.h"
#include "game/framework/scene_switches.h"
#include "game/menus/menu_clicks.h"

using CorvaneFramework::SetActiveIfAny;
using CorvaneFramework::SetEnabledIfAny;

void ChapterSelectMenuManagerNew::Describe(gloam::Schema& s) {
    s.Field("isBackToMenu", isBackToMenu);
    s.Field("isChapterSelect", isChapterSelect);
    s.Field("isChapterSelectAccept", isChapterSelectAccept);
    s.Field("isChapterSelectCancel", isChapterSelectCancel);
    s.Field("BackToMenu", BackToMenu);
    s.Field("MusicFade", MusicFade);
    s.Field("CameraMain", CameraMain);
    s.Field("CameraAnimation", CameraAnimation);
    s.Field("CameraAnimationBack", CameraAnimationBack);
    s.Field("CameraLoadChapterAnimation", CameraLoadChapterAnimation);
    s.Field("ClickMenuButtonSource", ClickMenuButtonSource);
    s.Field("ClickSound", ClickSound);
}

void ChapterSelectMenuManagerNew::OnPointerEnter() { Menus::TintRenderer(Owner(), Menus::kGrey); }

void ChapterSelectMenuManagerNew::OnPointerLeave() { Menus::TintRenderer(Owner(), Menus::kWhite); }

void ChapterSelectMenuManagerNew::OnPointerRelease() {
    Menus::PlayClick(ClickMenuButtonSource, ClickSound);
    // The first switch that is on wins: with isBackToMenu and isChapterSelect both set, only the
    // menu step runs. With none set, a release just plays the click.
    if (isBackToMenu) {
        SetActiveIfAny(BackToMenu.Get(), true);
        SetEnabledIfAny(MusicFade.Get(), true);
    } else if (isChapterSelect) {
        // The next camera object is activated before the current one is switched off, so there is
        // no gap with both inactive.
        SetActiveIfAny(CameraAnimation.Get(), true);
        SetActiveIfAny(CameraMain.Get(), false);
    } else if (isChapterSelectAccept) {
        // Destroyed here, whereas the cancel step only deactivates it and so leaves it available
        // for another showing.
        CorvaneFramework::DestroyIfAny(CameraAnimation.Get());
        SetActiveIfAny(CameraLoadChapterAnimation.Get(), true);
        SetEnabledIfAny(MusicFade.Get(), true);
    } else if (isChapterSelectCancel) {
        SetActiveIfAny(CameraAnimationBack.Get(), true);
        SetActiveIfAny(CameraAnimation.Get(), false);
    }
}

void VisibleGameObjectChapterSelectMenu::Describe(gloam::Schema& s) { s.Field("VisibleThis", VisibleThis); }

void VisibleGameObjectChapterSelectMenu::OnFrame() { SetActiveIfAny(VisibleThis.Get(), true); }

void InvisibleGameObjectChapterSelectMenu::Describe(gloam::Schema& s) { s.Field("InvisibleThis", InvisibleThis); }

void InvisibleGameObjectChapterSelectMenu::OnFrame() {
    gloam::SceneObject* target = InvisibleThis.Get();
    if (!target) return;
    // The keeper is disabled before its object goes inactive, so it will not activate its
    // VisibleThis again if the object comes back; nothing here re-enables it.
    SetEnabledIfAny(target->GetComponent<VisibleGameObjectChapterSelectMenu>(), false);
    target->SetActive(false);
}
