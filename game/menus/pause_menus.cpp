/*
 * Runs two pause menus that are drawn afresh in each GUI pass from three flags: menu opens one,
 * options_on and graphics choose its page. The base class draws the pages and acts on their
 * buttons, while the derived classes supply menu_on and menu_off, the changes made to the game
 * around the menu. The time scale is held at 0 from OnGui rather than from menu_on, so a menu
 * whose flag is simply set on its object stops the game too. CloseKeepingPages lets time run again
 * and then calls menu_off.
 */
#include "game/menus/pause_menus.h"

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/first_person_controller.h"
#include "engine/platform/display.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "game/framework/scene_switches.h"
#include "game/menus/screen_settings.h"

using CorvaneFramework::SetActiveIfAny;
using CorvaneFramework::SetEnabledIfAny;

namespace {

// The video page's three quality levels and three resolutions. "1280х720" and "800х480" are written
// with the Cyrillic letter U+0445 between the numbers, as the menu has always shown them.
constexpr int kUltimate = 5, kMedium = 2, kMinimum = 0;
// These labels are for show: DrawVideo passes each size separately as numbers, so a changed label
// needs its numbers changed with it.
constexpr const char* k1280Label = "1280\u0445720";
constexpr const char* k800Label = "800\u0445480";

gloam::GuiRect Rect(int x, int y, int width, int height) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
}

// Kept apart from DescribeStyles because both menus describe their own object fields between the
// two calls.
void DescribeMenuFlags(gloam::Schema& s, ImmediatePauseMenu& m) {
    s.Field("menu", m.menu);
    s.Field("options_on", m.options_on);
    s.Field("graphics", m.graphics);
    s.Field("level_Name", m.level_Name);
    s.ReachesScene({"level_Name", m.level_Name});
}

void DescribeStyles(gloam::Schema& s, ImmediatePauseMenu& m) {
    s.Field("Font", m.Font);
    s.Field("FontGlav", m.FontGlav);
    s.Field("FontBack", m.FontBack);
}

}  // namespace

void ImmediatePauseMenu::OnGui(gloam::Gui& gui) {
    if (!menu) return;
    // Set again in each pass while the menu is open, so a time scale changed elsewhere lasts no
    // longer than the next pass.
    gloam::Time::SetTimeScale(0.0f);
    pressedThisPass_ = false;
    const int w = gui.ScreenWidth() / 2;
    const int h = gui.ScreenHeight() / 2;
    // A page switched to in this pass is drawn in it too, right after the page that switched.
    if (!options_on) DrawMain(gui, w, h);
    // Continue may have closed the menu inside DrawMain, and then no further page may be drawn in
    // this pass.
    if (!menu) return;
    if (options_on && !graphics) DrawSettings(gui, w, h);
    if (graphics) DrawVideo(gui, w, h);
}

// The button is drawn before the flag is looked at, so it stays visible even when its click is
// refused. For example, a release at (w - 100, h - 130) presses Video on the settings page; the
// video page is drawn in the same pass with Ultimate over that point, and without the flag the
// same release could also set the quality level.
bool ImmediatePauseMenu::Pressed(gloam::Gui& gui, gloam::GuiRect rect, const char* label, const gloam::GuiStyle& style) {
    const bool clicked = gui.Button(rect, label, &style);
    if (!clicked || pressedThisPass_) return false;
    pressedThisPass_ = true;
    return true;
}

void ImmediatePauseMenu::DrawTitle(gloam::Gui& gui, int w, int h, const char* title) {
    // The box reaches from h - 200 to h + 100 and is drawn before the buttons, so a column of
    // 280-wide buttons lies on top of it with 10 to spare on either side.
    gui.Box(Rect(w - 150, h - 200, 300, 300), title, &FontGlav);
}

void ImmediatePauseMenu::DrawMain(gloam::Gui& gui, int w, int h) {
    DrawTitle(gui, w, h, "Pause menu");
    if (Pressed(gui, Rect(w - 140, h - 170, 280, 80), " Continue", Font)) CloseKeepingPages();
    if (Pressed(gui, Rect(w - 140, h - 85, 280, 80), " Settings", Font)) options_on = true;
    if (Pressed(gui, Rect(w - 140, h, 280, 80), wording_.quit, Font)) {
        // Quitting does not go through menu_off, so time and audio are set going here before the
        // load.
        gloam::Time::SetTimeScale(1.0f);
        gloam::AudioListener::SetPaused(false);
        gloam::Scenes::Load(level_Name);
    }
}

void ImmediatePauseMenu::DrawSettings(gloam::Gui& gui, int w, int h) {
    DrawTitle(gui, w, h, "  Settings");
    if (wording_.sensitivityLabel) gui.Box(Rect(w - 300, h - 50, 280, 80), "                Sensitivity", &Font);
    if (Pressed(gui, Rect(w - 140, h - 170, 280, 80), "    Video", Font)) graphics = true;
    if (Pressed(gui, Rect(w - 140, h, 280, 80), " Back", FontBack)) options_on = false;
}

// A quality level is set at once, while a resolution is only left as a request, which SettingSSave
// stores and applies in its OnFrame.
void ImmediatePauseMenu::DrawVideo(gloam::Gui& gui, int w, int h) {
    DrawTitle(gui, w, h, "    Video:");
    if (Pressed(gui, Rect(w - 300, h - 150, 280, 40), "   Ultimate", Font)) gloam::QualitySettings::SetQualityLevel(kUltimate);
    if (Pressed(gui, Rect(w - 300, h - 100, 280, 40), wording_.medium, Font)) gloam::QualitySettings::SetQualityLevel(kMedium);
    if (Pressed(gui, Rect(w - 300, h - 50, 280, 40), "   Minimum", Font)) gloam::QualitySettings::SetQualityLevel(kMinimum);
    if (Pressed(gui, Rect(w + 50, h - 150, 280, 40), "1920x1080", Font)) SettingSSave::Request(1920, 1080);
    if (Pressed(gui, Rect(w + 50, h - 100, 280, 40), k1280Label, Font)) SettingSSave::Request(1280, 720);
    if (Pressed(gui, Rect(w + 50, h - 50, 280, 40), k800Label, Font)) SettingSSave::Request(800, 480);
    if (Pressed(gui, Rect(w - 140, h, 280, 80), " Back", FontBack)) graphics = false;
}

// Clearing menu is what really ends the pause: were it still set, the next OnGui pass would put
// the time scale back to 0.
void ImmediatePauseMenu::CloseKeepingPages() {
    menu = false;
    gloam::Time::SetTimeScale(1.0f);
    menu_off();
}

void ImmediatePauseMenu::ShowOverGame(gloam::SceneObject* mainCamera, gloam::SceneObject* ui, bool open) {
    if (mainCamera) SetEnabledIfAny(mainCamera->GetComponent<gloam::Blur>(), open);
    gloam::AudioListener::SetPaused(open);
    SetActiveIfAny(ui, open);
}

void PauseMenuTwo::Describe(gloam::Schema& s) {
    DescribeMenuFlags(s, *this);
    s.Field("MainCamera", MainCamera);
    s.Field("UI", UI);
    s.Field("UIChoiceSelect", UIChoiceSelect);
    DescribeStyles(s, *this);
}

void PauseMenuTwo::OnFrame() {
    if (!gloam::Input::GetButtonDown("Exit") && !gloam::Input::TouchButtonPressed("PauseMenuButton")) return;
    if (!menu) {
        // A game already stopped by something else (the pause screen, an open ad) keeps its own way
        // out: opened on top, this menu's close would set the game running under it.
        if (gloam::Time::TimeScale() == 0.0f) return;
        menu = true;
        menu_on();
        return;
    }
    // Unlike Continue, the button closes the menu from whichever page is open. Without the two
    // resets below, a menu closed on its video page would open there again.
    CloseKeepingPages();
    options_on = false;
    graphics = false;
}

void PauseMenuTwo::menu_on() {
    ShowOverGame(MainCamera.Get(), UI.Get(), true);
    SetActiveIfAny(UIChoiceSelect.Get(), false);
}

void PauseMenuTwo::menu_off() {
    ShowOverGame(MainCamera.Get(), UI.Get(), false);
    SetActiveIfAny(UIChoiceSelect.Get(), true);
}

void PauseMenu::Describe(gloam::Schema& s) {
    DescribeMenuFlags(s, *this);
    s.Field("Player", Player);
    s.Field("MainCamera", MainCamera);
    s.Field("UI", UI);
    s.Field("PlayerRaven", PlayerRaven);
    s.Field("Hand", Hand);
    DescribeStyles(s, *this);
}

void PauseMenu::menu_on() {
    ShowOverGame(MainCamera.Get(), UI.Get(), true);
    if (gloam::SceneObject* player = Player.Get()) SetEnabledIfAny(player->GetComponent<gloam::FirstPersonController>(), false);
}

// CloseKeepingPages has already set the time scale to 1 when this runs, so the controller comes
// back to a running game.
void PauseMenu::menu_off() {
    gloam::Preferences::Save();
    if (gloam::SceneObject* player = Player.Get()) SetEnabledIfAny(player->GetComponent<gloam::FirstPersonController>(), true);
    ShowOverGame(MainCamera.Get(), UI.Get(), false);
}
