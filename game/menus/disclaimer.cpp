/*
 * Holds a panel back until an animation asks for it, then leaves the scene through its button.
 * OnCreate switches the panel's object off, which postpones OnStart; once ShowDisclamer activates
 * that object, OnStart subscribes ContinueClick, and the click loads LevelName.
 */
#include "game/menus/disclaimer.h"

#include "engine/core/world.h"
#include "game/framework/scene_switches.h"
#include "game/menus/menu_actions.h"

void StartScene_Disclamer::Describe(gloam::Schema& s) {
    s.Field("ClickMenuButtonSound", ClickMenuButtonSound);
    s.Field("ClickSound", ClickSound);
    s.Field("ContinueButton", ContinueButton);
    s.Field("LevelName", LevelName);
    s.Method("ContinueClick", &StartScene_Disclamer::ContinueClick);
    s.ReachesScene({"LevelName", LevelName});
}

void StartScene_Disclamer::OnCreate() { Owner().SetActive(false); }

void StartScene_Disclamer::OnStart() {
    if (gloam::Button* button = ContinueButton.Get())
        button->onClick.AddListener(*this, &StartScene_Disclamer::ContinueClick);
}

void StartScene_Disclamer::ContinueClick() {
    Menus::PlayClick(ClickMenuButtonSound, ClickSound);
    gloam::Scenes::Load(LevelName);
}

void MenuDisclamerAnimation::Describe(gloam::Schema& s) {
    s.Field("disclamer", disclamer);
    // Nothing here calls ShowDisclamer; registering it exposes it by name to the intro's animation
    // event.
    s.Method("ShowDisclamer", &MenuDisclamerAnimation::ShowDisclamer);
}

void MenuDisclamerAnimation::ShowDisclamer() { CorvaneFramework::SetActiveIfAny(disclamer.Get(), true); }
