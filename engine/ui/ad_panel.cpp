/*
 * Paints an open ad as ordinary commands in the GUI's draw list and passes button clicks straight
 * back to the SDK. It keeps no state between passes: each call rereads the ad and lays the panel
 * out from the screen size. The caller's tint is put back at the end.
 */
#include "engine/ui/ad_panel.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/platform/ad_mediation_sdk.h"
#include "engine/ui/gui.h"

namespace gloam {

namespace {

// A button in the panel's own font: its plate as a solid rectangle, as a styled button draws none.
bool PanelButton(Gui& gui, const GuiRect& rect, std::string_view text, const GuiStyle* style) {
    const bool hovered = rect.Contains(gui.Pointer());
    gui.color = hovered ? Color{0.45f, 0.47f, 0.55f, 1.0f} : Color{0.3f, 0.32f, 0.38f, 1.0f};
    gui.DrawTexture(rect, {});
    // Reset before the button, whose command would otherwise record the plate's colour.
    gui.color = Color{};
    return gui.Button(rect, text, style);
}

}  // namespace

void DrawAdPanel(Gui& gui, AdMediationSdk& sdk) {
    const auto& open = sdk.Open();
    if (!open) return;
    const float w = static_cast<float>(gui.ScreenWidth());
    const float h = static_cast<float>(gui.ScreenHeight());
    const Color tint = gui.color;

    gui.color = Color{0.08f, 0.09f, 0.12f, 1.0f};
    gui.DrawTexture({0, 0, w, h}, {});
    gui.color = Color{};

    GuiStyle title;
    title.fontSize = static_cast<int>(std::lround(h / 14));
    title.alignment = TextAnchor::MiddleCenter;
    const bool rewarded = open->kind == AdMediationSdk::FullScreenKind::RewardedVideo;
    gui.Label({0, h * 0.2f, w, h * 0.15f}, rewarded ? "Rewarded video" : "Advertisement", gui.KeepStyle(title));

    GuiStyle note = title;
    note.fontSize = static_cast<int>(std::lround(h / 28));
    // Commands store only a pointer to their style, so a local one must be kept by the GUI to
    // outlive this call.
    const GuiStyle* noteStyle = gui.KeepStyle(note);
    gui.Label({0, h * 0.36f, w, h * 0.08f}, "A simulated ad of the local mediation service", noteStyle);
    if (PanelButton(gui, {w * 0.3f, h * 0.5f, w * 0.4f, h * 0.1f}, open->clicked ? "Visited" : "Visit the advertiser",
                    noteStyle))
        sdk.ClickOpenAd();

    // Rounded up: 4.2 seconds left shows 5.
    const int left = static_cast<int>(std::ceil(open->secondsLeft));
    gui.Label({0, h * 0.64f, w, h * 0.08f}, "Closes by itself in " + std::to_string(left) + " s", noteStyle);
    // Closing comes after the last read of `open`, which is a reference into the SDK.
    if (PanelButton(gui, {w - h * 0.3f, h * 0.03f, h * 0.27f, h * 0.08f}, "Close  X", noteStyle)) sdk.CloseOpenAd();
    gui.color = tint;
}

}  // namespace gloam
