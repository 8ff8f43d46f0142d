#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets.h"

namespace Tesslar::UI {

// One quality button of the pause screen's settings page and the quality level it stands for.
struct QualityButton {
    gloam::Ref<gloam::Button> button;
    std::int32_t level = 0;  ///< 0 Fastest, 1 Fast, 2 Simple, 3 Good, 4 Beautiful, 5 Fantastic

    void Describe(gloam::Schema& s);
};

// The on-screen pause screen. The HUD button opens it: the game stops (time scale 0, all audio
// paused) under its main page of continue, settings and quit. Close (the close button or continue)
// gives the game back. Quit reports the level as left unfinished, asks for the level-quit ad and goes
// back to the chapter select, unpaused. Each main-page button holds its handler only while the main
// page is shown, so opening and closing the screen any number of times leaves exactly one on each.
// The settings page's quality buttons show the current level highlighted; choosing one moves the
// highlight and selects its quality level. While shut it does not open over a game that something else
// already stopped (time scale 0: the immediate-mode pause menu, an open ad).
class UIPauseMenuScreen : public gloam::Component {
public:
    static constexpr const char* kQuitScene = "ChapterSelect";

    gloam::Ref<gloam::Button> hudButton;    ///< the pause button shown during play
    gloam::Ref<gloam::Button> closeButton;
    gloam::Ref<gloam::SceneObject> content;  ///< the whole pause screen
    gloam::Ref<gloam::SceneObject> mainContent;
    gloam::Ref<gloam::Button> continueButton;
    gloam::Ref<gloam::Button> settingButton;
    gloam::Ref<gloam::Button> quitButton;
    gloam::Ref<gloam::SceneObject> settingsContent;
    std::vector<QualityButton> qualityButtons;
    gloam::ColorBlock selectedQualityColorBlock;
    gloam::ColorBlock defaultQualityColorBlock;
    gloam::Ref<gloam::Button> _selectedQualityButton;

    void Describe(gloam::Schema& s) override;
    void OnCreate() override;

    // Public, so that a designer can wire them to more buttons (a way back from the settings page).
    void Show();
    void Close();

private:
    void ShowMain();
    void HideMain();
    void ShowSettings();
    void OnQualityButtonClicked(gloam::Button& button, std::int32_t level);
    void Quit();
};

}  // namespace Tesslar::UI
