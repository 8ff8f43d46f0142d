// The mediation stand-in's open ad painted over the frame: an opaque panel with its title, its
// countdown and a close button that the pointer presses.

#include <cstdlib>

#include "engine/input/input.h"
#include "engine/platform/ad_mediation_sdk.h"
#include "engine/ui/gui.h"
#include "tests/engine/render/render_test_support.h"

namespace render_test {
namespace {

// Fixture that reaches the ad SDK, GUI and input systems through the test world, so a test can
// open an ad, find what was drawn and press it.
class AdPanel : public RenderTest {
protected:
    gloam::AdMediationSdk& Sdk() { return *world.GetSystem<gloam::AdMediationSdk>(); }
    // With no load delay, the single frame between load and show is enough for the ad to be ready.
    // The 10 s show time is the figure the test expects in the countdown text.
    void OpenAnInterstitial() {
        gloam::AdMediationConfig config;
        config.interstitial.loadDelay = 0.0f;
        config.interstitial.showSeconds = 10.0f;
        Sdk().Configure(config);
        for (const char* s : {"key", gloam::AdMediationSdk::kInterstitial}) Sdk().Init(s);
        Sdk().LoadInterstitial();
        runtime.Frame(0.02f);
        Sdk().ShowInterstitial();
    }
    // Searches the last GUI pass only, so a frame must have run since the state being checked
    // changed.
    std::vector<const gloam::GuiCommand*> Drawn(const char* text) {
        return world.GetSystem<gloam::GuiSystem>()->LastPass().Find(text);
    }
    // GUI rects count y down from the top and the pointer counts it up from the bottom, so y = 10
    // is fed as kHeight - 10. Press and release each get their own frame.
    void Click(gloam::Vec2 topLeft) {
        auto& input = *world.GetSystem<gloam::InputSystem>();
        input.FeedPointerMove({topLeft.x, static_cast<float>(kHeight) - topLeft.y});
        input.FeedPointerButton(true);
        runtime.Frame(0.02f);
        input.FeedPointerButton(false);
        runtime.Frame(0.02f);
    }
};

TEST_F(AdPanel, AnOpenAdCoversTheFrameUntilItsCloseButtonIsPressed) {
    auto& c = *camera->GetComponent<gloam::Camera>();
    c.clearFlags = gloam::CameraClear::SolidColor;
    c.backgroundColor = gloam::Color{0.9f, 0.9f, 0.9f, 1.0f};
    EXPECT_GT(MeanOf(Render(), 0, 60, 20, 80).Luma(), 0.8f) << "no ad: the bright scene";

    OpenAnInterstitial();
    const gloam::Picture open = Render();
    // Setting the variable to a path saves the picture for viewing; the checks are unaffected.
    if (const char* file = std::getenv("GLOAM_AD_PANEL_PNG")) gloam::WritePng(open, file);
    EXPECT_LT(MeanOf(open, 0, 60, 20, 80).Luma(), 0.15f) << "the panel is opaque over the whole screen";
    EXPECT_EQ(Drawn("Advertisement").size(), 1u);
    EXPECT_EQ(Drawn("Closes by itself in 10 s").size(), 1u);
    const auto close = Drawn("Close  X");
    ASSERT_EQ(close.size(), 1u);

    // The scene under the panel gets no pointer while the ad is open.
    EXPECT_TRUE(world.GetSystem<gloam::InputSystem>()->PointerCovered());

    // Copied before Click runs further frames, which draw new GUI passes.
    const gloam::GuiRect r = close[0]->rect;
    Click({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_FALSE(Sdk().Open().has_value());
    EXPECT_GT(MeanOf(Render(), 0, 60, 20, 80).Luma(), 0.8f);
    EXPECT_TRUE(Drawn("Advertisement").empty());
    EXPECT_FALSE(world.GetSystem<gloam::InputSystem>()->PointerCovered());
}

}  // namespace
}  // namespace render_test
