/*
 * Carries out the start scene's menu entries: a UI start button, and clickable entries told apart
 * by the bool switches on their component. On release, a clickable entry plays its click, tests
 * its switches in a fixed order and acts on the first that is on, so the order matters once two
 * are set. The actions switch objects and cameras, play a named camera animation, set the quality
 * level or quit. Object references go through helpers that pass over an empty one.
 */
#include "game/menus/start_menu_entries.h"

#include "engine/platform/application.h"
#include "engine/platform/display.h"
#include "game/framework/global_data.h"
#include "game/framework/scene_switches.h"
#include "game/menus/menu_actions.h"

using CorvaneFramework::DestroyIfAny;
using CorvaneFramework::SetActiveIfAny;
using CorvaneFramework::SetEnabledIfAny;

namespace {

// Shared by StartScene_Menu and Skarrow_Menu, so that a start from either is reported under the
// same event name.
void SendStartGame() { CorvaneFramework::GlobalData::Analytics().SendDesignEvent("start_game"); }

}  // namespace

void StartScene_Menu::Describe(gloam::Schema& s) {
    s.Field("MenuEndCut", MenuEndCut);
    s.Field("MainCameraActive", MainCameraActive);
    s.Field("ClickMenuButtonSource", ClickMenuButtonSource);
    s.Field("ClickSound", ClickSound);
    s.Field("startButton", startButton);
    s.Method("StartGame", &StartScene_Menu::StartGame);
}

// The listener added here is taken off again by StartGame, with the same object and method.
void StartScene_Menu::OnStart() {
    if (gloam::Button* button = startButton.Get()) button->onClick.AddListener(*this, &StartScene_Menu::StartGame);
}

void StartScene_Menu::StartGame() {
    SendStartGame();
    Menus::PlayClick(ClickMenuButtonSource, ClickSound);
    SetActiveIfAny(MenuEndCut.Get(), true);
    SetActiveIfAny(MainCameraActive.Get(), false);
    // Taken off while its own click is being handled, so that a further click on the button does
    // not report and start the game a second time.
    if (gloam::Button* button = startButton.Get()) button->onClick.RemoveListener(*this, &StartScene_Menu::StartGame);
    // Comes last because it switches off the object this component sits on, once the other steps
    // are done.
    Owner().SetActive(false);
}

void Skarrow_Menu::Describe(gloam::Schema& s) {
    s.Field("isStartButton", isStartButton);
    s.Field("isAnotherButton", isAnotherButton);
    s.Field("isQuitButton", isQuitButton);
    s.Field("isQualityButtonFastest", isQualityButtonFastest);
    s.Field("isQualityButtonFast", isQualityButtonFast);
    s.Field("isQualityButtonGood", isQualityButtonGood);
    s.Field("isQualityButtonSimple", isQualityButtonSimple);
    s.Field("isQualityButtonBeautiful", isQualityButtonBeautiful);
    s.Field("isQualityButtonFantastic", isQualityButtonFantastic);
    s.Field("MenuTexts", MenuTexts);
    s.Field("MenuEndCut", MenuEndCut);
    s.Field("MainCameraActive", MainCameraActive);
    s.Field("CameraActive", CameraActive);
    s.Field("MainCameraInactive", MainCameraInactive);
    s.Field("CameraInactive", CameraInactive);
    s.Field("ClickMenuButtonSource", ClickMenuButtonSource);
    s.Field("ClickSound", ClickSound);
    s.Field("ThisButtonText", ThisButtonText);
}

void Skarrow_Menu::OnPointerEnter() { Menus::TintText(ThisButtonText, Menus::kRed); }

void Skarrow_Menu::OnPointerLeave() { Menus::TintText(ThisButtonText, Menus::kWhite); }

void Skarrow_Menu::OnPointerRelease() {
    Menus::PlayClick(ClickMenuButtonSource, ClickSound);
    // The tint is cleared here as well as on leave, since the press may hide the entry or change
    // the view before the pointer is seen to leave it.
    Menus::TintText(ThisButtonText, Menus::kWhite);
    // The order is start, another, quit, then quality. An entry with both start and quit on starts
    // the game and does not quit.
    if (isStartButton) {
        for (const auto& text : MenuTexts) SetActiveIfAny(text.Get(), false);
        SendStartGame();
        SetActiveIfAny(MenuEndCut.Get(), true);
        SetActiveIfAny(MainCameraActive.Get(), false);
        return;
    }
    // Active and Inactive in the field names describe the state before the press: the Inactive
    // side is switched on here and the Active side off. The sides are decided separately, so a
    // camera object on one can be paired with a bare camera on the other. The new view comes on
    // first, which avoids a moment with neither.
    if (isAnotherButton) {
        // Each side takes its camera object when it has one, else its bare camera.
        if (MainCameraInactive) SetActiveIfAny(MainCameraInactive.Get(), true);
        else SetEnabledIfAny(CameraInactive.Get(), true);
        if (MainCameraActive) SetActiveIfAny(MainCameraActive.Get(), false);
        else SetEnabledIfAny(CameraActive.Get(), false);
        return;
    }
    if (isQuitButton) {
        gloam::Application::Quit();
        return;
    }
    // The test asks whether there is a level, not whether it is nonzero: Fastest is level 0 and
    // still has to be set. With no quality switch on, the release does nothing beyond the click
    // and the tint.
    if (auto level = Menus::QualityOfSwitches(isQualityButtonFastest, isQualityButtonFast, isQualityButtonGood,
                                              isQualityButtonSimple, isQualityButtonBeautiful,
                                              isQualityButtonFantastic))
        gloam::QualitySettings::SetQualityLevel(*level);
}

// Does its work in its first frame and then removes itself, so it happens once. An object without
// an animation controller still loses this component.
void Skarrow_MenuCut::OnFrame() {
    if (auto* controller = Owner().GetComponent<gloam::AnimationController>()) gloam::Destroy(*controller);
    gloam::Destroy(*this);
}

void MenuManagerNew::Describe(gloam::Schema& s) {
    s.Field("isRealIntroButton", isRealIntroButton);
    s.Field("isRealIntroBackButton", isRealIntroBackButton);
    s.Field("isStartButton", isStartButton);
    s.Field("isOptionsButton", isOptionsButton);
    s.Field("isOptionsBackButton", isOptionsBackButton);
    s.Field("isDeveloperSButton", isDeveloperSButton);
    s.Field("isDeveloperSBackButton", isDeveloperSBackButton);
    s.Field("isInputInfoButton", isInputInfoButton);
    s.Field("isInputInfoBackButton", isInputInfoBackButton);
    s.Field("isQualityButtonFastest", isQualityButtonFastest);
    s.Field("isQualityButtonFast", isQualityButtonFast);
    s.Field("isQualityButtonGood", isQualityButtonGood);
    s.Field("isQualityButtonSimple", isQualityButtonSimple);
    s.Field("isQualityButtonBeautiful", isQualityButtonBeautiful);
    s.Field("isQualityButtonFantastic", isQualityButtonFantastic);
    s.Field("isQuitButton", isQuitButton);
    s.Field("CameraActive", CameraActive);
    s.Field("ButtonSActive", ButtonSActive);
    s.Field("CameraAnimationS", CameraAnimationS);
    s.Field("RealIntro", RealIntro);
    s.Field("MainTextSAndButtonS", MainTextSAndButtonS);
    s.Field("MusicFade", MusicFade);
    s.Field("ClickMenuButtonSource", ClickMenuButtonSource);
    s.Field("ClickSound", ClickSound);
    // Each switch that is on names the state its release plays, so these strings have to match the
    // ones in OnPointerRelease. The tests are independent: an entry with two switches on names
    // both states, though a release plays at most one.
    if (isStartButton) s.ReachesState("Start", CameraAnimationS);
    if (isOptionsButton) s.ReachesState("SettingS", CameraAnimationS);
    if (isOptionsBackButton) s.ReachesState("SettingSBack", CameraAnimationS);
    if (isDeveloperSButton) s.ReachesState("DeveloperS", CameraAnimationS);
    if (isDeveloperSBackButton) s.ReachesState("DeveloperSBack", CameraAnimationS);
    if (isInputInfoButton) s.ReachesState("InputInfo", CameraAnimationS);
    if (isInputInfoBackButton) s.ReachesState("InputInfoBack", CameraAnimationS);
}

void MenuManagerNew::OnPointerEnter() { Menus::TintRenderer(Owner(), Menus::kGrey); }

void MenuManagerNew::OnPointerLeave() { Menus::TintRenderer(Owner(), Menus::kWhite); }

// Quit and quality come before the page switches here, unlike in Skarrow_Menu, where start comes
// first. An entry with both isStartButton and isQualityButtonFast on sets level 1 and does not
// start the game.
void MenuManagerNew::OnPointerRelease() {
    Menus::PlayClick(ClickMenuButtonSource, ClickSound);
    if (isQuitButton) return gloam::Application::Quit();
    if (auto level = Menus::QualityOfSwitches(isQualityButtonFastest, isQualityButtonFast, isQualityButtonGood,
                                              isQualityButtonSimple, isQualityButtonBeautiful,
                                              isQualityButtonFantastic))
        return gloam::QualitySettings::SetQualityLevel(*level);
    // Both directions hide the old side before showing the new one, so the intro and the menu
    // texts do not overlap.
    if (isRealIntroButton) {
        SetActiveIfAny(MainTextSAndButtonS.Get(), false);
        SetActiveIfAny(RealIntro.Get(), true);
    } else if (isRealIntroBackButton) {
        SetActiveIfAny(RealIntro.Get(), false);
        SetActiveIfAny(MainTextSAndButtonS.Get(), true);
    } else if (isStartButton) {
        // Starting is one way, so these objects are destroyed where the other entries only switch
        // theirs off. If this entry lies under one of them, the destruction has to wait until this
        // method returns, because CameraAnimationS and MusicFade are still read below.
        DestroyIfAny(RealIntro.Get());
        DestroyIfAny(MainTextSAndButtonS.Get());
        DestroyIfAny(CameraActive.Get());
        CorvaneFramework::PlayIfAny(CameraAnimationS.Get(), "Start");
        SetEnabledIfAny(MusicFade.Get(), true);
    } else if (isOptionsButton) {
        MoveToPage("SettingS", true);
    } else if (isOptionsBackButton) {
        MoveToPage("SettingSBack", false);
    } else if (isDeveloperSButton) {
        MoveToPage("DeveloperS", true);
    } else if (isDeveloperSBackButton) {
        MoveToPage("DeveloperSBack", false);
    } else if (isInputInfoButton) {
        MoveToPage("InputInfo", true);
    } else if (isInputInfoBackButton) {
        MoveToPage("InputInfoBack", false);
    }
}

// Entries that open a page pass true, and the menu's camera goes off before the animation plays;
// the back entries pass false and leave CameraActive as it is. So "InputInfo" switches off both
// the camera and the buttons, and "InputInfoBack" the buttons alone. Nothing is switched on here,
// so whatever the page needs visible has to come on by other means.
void MenuManagerNew::MoveToPage(const char* state, bool leavesCamera) {
    if (leavesCamera) SetActiveIfAny(CameraActive.Get(), false);
    SetActiveIfAny(ButtonSActive.Get(), false);
    CorvaneFramework::PlayIfAny(CameraAnimationS.Get(), state);
}
