#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/gui.h"

// The immediate-mode pause menus, drawn in the GUI pass while `menu` is on: a main page (continue,
// settings, quit), a settings page and a video page with three quality levels and three screen
// resolutions. While a menu is drawn the time scale is held at 0. One release of the pointer presses
// at most one of a menu's buttons, even where a page opened by it lies over the button.
class ImmediatePauseMenu : public gloam::Component {
public:
    bool menu = false;        ///< the menu is open
    bool options_on = false;  ///< the settings page (or, with graphics, the video page)
    bool graphics = false;    ///< the video page
    std::string level_Name;   ///< the scene loaded on quit
    gloam::GuiStyle Font, FontGlav, FontBack;  ///< buttons, page titles, back buttons

    void OnGui(gloam::Gui& gui) override;

protected:
    // What the two menus word differently.
    struct Wording {
        const char* quit;
        const char* medium;
        bool sensitivityLabel;  ///< the settings page shows a "Sensitivity" label
    };
    explicit ImmediatePauseMenu(Wording wording) : wording_(wording) {}

    virtual void menu_on() = 0;
    virtual void menu_off() = 0;
    // The main page's continue: closed and running again, the page flags left as they are.
    void CloseKeepingPages();
    // Blur on MainCamera, all audio and the backdrop UI, as the menu opens (true) or closes.
    static void ShowOverGame(gloam::SceneObject* mainCamera, gloam::SceneObject* ui, bool open);

private:
    void DrawMain(gloam::Gui& gui, int w, int h);
    void DrawSettings(gloam::Gui& gui, int w, int h);
    void DrawVideo(gloam::Gui& gui, int w, int h);
    void DrawTitle(gloam::Gui& gui, int w, int h, const char* title);
    // A button that is pressed only when no other button of this pass was.
    bool Pressed(gloam::Gui& gui, gloam::GuiRect rect, const char* label, const gloam::GuiStyle& style);

    Wording wording_;
    bool pressedThisPass_ = false;
};

// Opened and closed with the "Exit" button (Escape) or the touch button "PauseMenuButton". Open, it
// blurs the camera, pauses all audio, shows its backdrop and hides the play-time controls. It does not
// open over a game that something else already stopped (time scale 0: the pause screen, an open ad).
class PauseMenuTwo : public ImmediatePauseMenu {
public:
    gloam::Ref<gloam::SceneObject> MainCamera;      ///< carries the Blur effect
    gloam::Ref<gloam::SceneObject> UI;              ///< the menu's backdrop
    gloam::Ref<gloam::SceneObject> UIChoiceSelect;  ///< the play-time controls

    PauseMenuTwo() : ImmediatePauseMenu({" Quit", "    Medium", false}) {}
    void Describe(gloam::Schema& s) override;
    void OnFrame() override;

protected:
    void menu_on() override;
    void menu_off() override;
};

// The older menu: it has no toggle and is drawn while its `menu` flag is set on the object. Its
// continue writes the preference store out and gives the player's controller back.
class PauseMenu : public ImmediatePauseMenu {
public:
    gloam::Ref<gloam::SceneObject> Player;  ///< carries the first-person controller
    gloam::Ref<gloam::SceneObject> MainCamera, UI;
    gloam::Ref<gloam::SceneObject> PlayerRaven, Hand;  ///< kept for the scenes that set them; unused

    PauseMenu() : ImmediatePauseMenu({"    Quit", "   Medium", true}) {}
    void Describe(gloam::Schema& s) override;

protected:
    void menu_on() override;
    void menu_off() override;
};
