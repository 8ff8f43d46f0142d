/*
 * Runs the on-screen pause screen, which switches between a main page and a settings page inside
 * one content object. OnCreate connects the HUD, close and quality buttons once, while ShowMain
 * and HideMain add and remove the handlers of the main page's three buttons. Show stops the game,
 * and Close or Quit sets it going again, all through SetGamePaused, so that time and audio change
 * together. A button reference that is empty skips its step.
 */
#include "game/menus/pause_screen.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/display.h"
#include "game/framework/global_data.h"
#include "game/framework/scene_switches.h"
#include "game/services/analytic_events.h"

namespace Tesslar::UI {

namespace {

using CorvaneFramework::SetActiveIfAny;

// Switches the object that carries the button, so the button disappears instead of staying visible
// without effect.
void SetButtonActive(const gloam::Ref<gloam::Button>& button, bool active) {
    if (gloam::Button* b = button.Get()) b->Owner().SetActive(active);
}

template <class M>
void Listen(const gloam::Ref<gloam::Button>& button, UIPauseMenuScreen& screen, M method) {
    if (gloam::Button* b = button.Get()) b->onClick.AddListener(screen, method);
}

// Has to be given the same screen and method as the matching Listen call, since that pair is what
// identifies the handler.
template <class M>
void StopListening(const gloam::Ref<gloam::Button>& button, UIPauseMenuScreen& screen, M method) {
    if (gloam::Button* b = button.Get()) b->onClick.RemoveListener(screen, method);
}

// Game time and all audio stop together while the screen is open, and come back together.
void SetGamePaused(bool paused) {
    // Resuming sets the scale to 1; an earlier value is not remembered.
    gloam::Time::SetTimeScale(paused ? 0.0f : 1.0f);
    gloam::AudioListener::SetPaused(paused);
}

}  // namespace

void QualityButton::Describe(gloam::Schema& s) {
    s.Field("button", button);
    s.Field("level", level);
}

void UIPauseMenuScreen::Describe(gloam::Schema& s) {
    s.Field("hudButton", hudButton);
    s.Field("closeButton", closeButton);
    s.Field("content", content);
    s.Field("mainContent", mainContent);
    s.Field("continueButton", continueButton);
    s.Field("settingButton", settingButton);
    s.Field("quitButton", quitButton);
    s.Field("settingsContent", settingsContent);
    s.Field("qualityButtons", qualityButtons);
    s.Field("selectedQualityColorBlock", selectedQualityColorBlock);
    s.Field("defaultQualityColorBlock", defaultQualityColorBlock);
    s.State("_selectedQualityButton", _selectedQualityButton);
    s.Method("Show", &UIPauseMenuScreen::Show);
    s.Method("Close", &UIPauseMenuScreen::Close);
    s.ReachesScene(kQuitScene);
}

void UIPauseMenuScreen::OnCreate() {
    SetButtonActive(hudButton, true);
    Listen(hudButton, *this, &UIPauseMenuScreen::Show);
    Listen(closeButton, *this, &UIPauseMenuScreen::Close);
    // Read once, when the screen is created; afterwards the highlight follows the clicks on these
    // buttons. If no entry has this level, nothing is highlighted until the first click.
    const int current = gloam::QualitySettings::GetQualityLevel();
    for (const QualityButton& entry : qualityButtons) {
        gloam::Button* button = entry.button.Get();
        if (!button) continue;
        // Each entry needs a level of its own: of two that match the current one, both would be
        // coloured but only the later one remembered.
        if (entry.level == current) {
            button->colors = selectedQualityColorBlock;
            _selectedQualityButton = *button;
        } else {
            button->colors = defaultQualityColorBlock;
        }
        // The handler runs long after this loop, so it takes its own copies of the reference and
        // the level, and looks the button up again when clicked.
        const gloam::Ref<gloam::Button> ref = *button;
        const std::int32_t level = entry.level;
        button->onClick.AddListener(
            [this, ref, level] {
                if (gloam::Button* b = ref.Get()) OnQualityButtonClicked(*b, level);
            },
            this);
    }
}

void UIPauseMenuScreen::Show() {
    // Shut while the game is stopped by something else (the immediate-mode pause menu, an open ad),
    // the screen stays shut: its close would set the game running under that pause. Open, Show only
    // goes back to the main page.
    const gloam::SceneObject* page = content.Get();
    if (gloam::Time::TimeScale() == 0.0f && !(page && page->ActiveSelf())) return;
    SetButtonActive(hudButton, false);
    SetGamePaused(true);
    SetActiveIfAny(content.Get(), true);
    ShowMain();
}

void UIPauseMenuScreen::ShowMain() {
    SetActiveIfAny(settingsContent.Get(), false);
    SetActiveIfAny(mainContent.Get(), true);
    Listen(settingButton, *this, &UIPauseMenuScreen::ShowSettings);
    Listen(quitButton, *this, &UIPauseMenuScreen::Quit);
    Listen(continueButton, *this, &UIPauseMenuScreen::Close);
}

// Has to take off the same three handlers that ShowMain puts on; one left out here would still be
// on its button when ShowMain adds it the next time.
void UIPauseMenuScreen::HideMain() {
    SetActiveIfAny(mainContent.Get(), false);
    StopListening(settingButton, *this, &UIPauseMenuScreen::ShowSettings);
    StopListening(quitButton, *this, &UIPauseMenuScreen::Quit);
    StopListening(continueButton, *this, &UIPauseMenuScreen::Close);
}

void UIPauseMenuScreen::ShowSettings() {
    HideMain();
    SetActiveIfAny(settingsContent.Get(), true);
}

// Works from either page, as both are switched off along with the content, whichever was showing.
void UIPauseMenuScreen::Close() {
    SetButtonActive(hudButton, true);
    SetActiveIfAny(content.Get(), false);
    SetGamePaused(false);
    // When continue was clicked, this takes off the very handler that is running, so onClick has
    // to allow a removal while it calls its listeners.
    HideMain();
    SetActiveIfAny(settingsContent.Get(), false);
}

void UIPauseMenuScreen::OnQualityButtonClicked(gloam::Button& button, std::int32_t level) {
    // The old highlight has to be cleared before the new one is set. Clicking the button already
    // selected makes both the same object: it turns plain, then highlighted, and in the opposite
    // order it would end up plain.
    if (gloam::Button* previous = _selectedQualityButton.Get()) previous->colors = defaultQualityColorBlock;
    _selectedQualityButton = button;
    button.colors = selectedQualityColorBlock;
    gloam::QualitySettings::SetQualityLevel(level);
}

void UIPauseMenuScreen::Quit() {
    // Taken before the load, so that the event and the ad name the level being left. A scene
    // called "Cave" would give "LEVEL_QUIT_Cave".
    const std::string scene = gloam::Scenes::ActiveName();
    CorvaneFramework::GlobalData::Analytics().SendDesignEvent("finish_level",
                                                              CorvaneFramework::FinishLevelParameters(scene, false));
    CorvaneFramework::GlobalData::Ads().ShowSmart("LEVEL_QUIT_" + scene);
    // Close does not run on this way out, so the pause is lifted here, after the ad has been asked
    // for and before the scene changes.
    SetGamePaused(false);
    gloam::Scenes::Load(kQuitScene);
}

}  // namespace Tesslar::UI
