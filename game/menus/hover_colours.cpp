/*
 * Maps each pointer event straight to a label colour, with no stored state: the last event alone
 * decides what is seen.
 */
#include "game/menus/hover_colours.h"

#include "game/menus/menu_actions.h"

using Menus::kRed;
using Menus::kWhite;
using Menus::TintText;

void ThreeDTextColorChange::Describe(gloam::Schema& s) { s.Field("TextMesh", TextMesh); }
void ThreeDTextColorChange::OnPointerEnter() { TintText(TextMesh, kRed); }
void ThreeDTextColorChange::OnPointerLeave() { TintText(TextMesh, kWhite); }
// If the pointer is still over the label after a release, it stays white until the next enter.
void ThreeDTextColorChange::OnPointerRelease() { TintText(TextMesh, kWhite); }

void ThreeDTextColorChangeTwoV::Describe(gloam::Schema& s) { s.Field("TextMesh", TextMesh); }
void ThreeDTextColorChangeTwoV::OnPointerEnter() { TintText(TextMesh, kWhite); }
void ThreeDTextColorChangeTwoV::OnPointerLeave() { TintText(TextMesh, kRed); }
// White is also this class's hover colour, so a release under the pointer changes nothing visible,
// and the next leave brings back red.
void ThreeDTextColorChangeTwoV::OnPointerRelease() { TintText(TextMesh, kWhite); }

void UITextColorChange::Describe(gloam::Schema& s) { s.Field("UIText", UIText); }
void UITextColorChange::OnPointerEnter() { TintText(UIText, kRed); }
void UITextColorChange::OnPointerLeave() { TintText(UIText, kWhite); }
void UITextColorChange::OnPointerRelease() { TintText(UIText, kWhite); }
