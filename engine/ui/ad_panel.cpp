#include "engine/ui/ad_panel.h"

#include <cmath>
#include <string>

#include "engine/platform/ad_mediation_sdk.h"
#include "engine/ui/gui.h"

namespace gloam {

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
    const GuiStyle* noteStyle = gui.KeepStyle(note);
    gui.Label({0, h * 0.36f, w, h * 0.08f}, "A simulated ad of the local mediation service", noteStyle);
    if (gui.Button({w * 0.35f, h * 0.5f, w * 0.3f, h * 0.1f}, open->clicked ? "Visited" : "Visit the advertiser"))
        sdk.ClickOpenAd();

    const int left = static_cast<int>(std::ceil(open->secondsLeft));
    gui.Label({0, h * 0.64f, w, h * 0.08f}, "Closes by itself in " + std::to_string(left) + " s", noteStyle);
    if (gui.Button({w - h * 0.3f, h * 0.03f, h * 0.27f, h * 0.08f}, "Close  X")) sdk.CloseOpenAd();
    gui.color = tint;
}

}  // namespace gloam
