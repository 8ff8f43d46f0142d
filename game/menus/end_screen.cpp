/*
 * Tints a label as the pointer comes and goes, and loads a scene on release. The three handlers
 * share TintLabel, so the choice between the two label kinds is made in one place.
 */
#include "game/menus/end_screen.h"

#include "engine/core/world.h"
#include "game/menus/menu_actions.h"

void Skarrow_TheEndsButton::Describe(gloam::Schema& s) {
    s.Field("UIText", UIText);
    s.Field("TextMesh", TextMesh);
    s.Field("LevelName", LevelName);
    s.Field("ClickMenuButtonSource", ClickMenuButtonSource);
    s.Field("ClickSound", ClickSound);
    s.ReachesScene({"LevelName", LevelName});
}

void Skarrow_TheEndsButton::OnPointerEnter() { TintLabel(Menus::kRed); }

void Skarrow_TheEndsButton::OnPointerLeave() { TintLabel(Menus::kWhite); }

void Skarrow_TheEndsButton::OnPointerRelease() {
    Menus::PlayClick(ClickMenuButtonSource, ClickSound);
    // Takes the red off without waiting for a leave event.
    TintLabel(Menus::kWhite);
    gloam::Scenes::Load(LevelName);
}

void Skarrow_TheEndsButton::TintLabel(gloam::Color color) {
    // With both labels set, only UIText is tinted.
    if (UIText) Menus::TintText(UIText, color);
    else Menus::TintText(TextMesh, color);
}
