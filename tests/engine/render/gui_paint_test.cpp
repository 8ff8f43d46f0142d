// The GUI draw list painted over the frame: text inside its rectangle at its pixel place (origin top
// left), the default skin's boxes and buttons, styles, textures and solid rectangles.

#include <functional>

#include "engine/assets/texture.h"
#include "engine/render/screen_label.h"
#include "engine/ui/gui.h"
#include "tests/engine/render/render_test_support.h"

namespace render_test {
namespace {

using gloam::Color;
using gloam::GuiRect;

// Draws whatever the test gives it in each GUI pass.
class GuiScript : public gloam::Component {
public:
    std::function<void(gloam::Gui&)> draw;
    void OnGui(gloam::Gui& gui) override {
        if (draw) draw(gui);
    }
};

class GuiPaintTest : public RenderTest {
protected:
    GuiScript& Script(std::function<void(gloam::Gui&)> draw) {
        auto& s = world.CreateObject("GUI").AddComponent<GuiScript>();
        s.draw = std::move(draw);
        return s;
    }
    // A grey backdrop, so that dark boxes show against it.
    void GreyScreen() {
        auto& c = *camera->GetComponent<gloam::Camera>();
        c.clearFlags = gloam::CameraClear::SolidColor;
        c.backgroundColor = Color{0.5f, 0.5f, 0.5f, 1.0f};
    }
};

TEST_F(GuiPaintTest, ALabelDrawsItsTextInsideItsRectangleCountedFromTheTopLeft) {
    auto& label = world.CreateObject("Caption").AddComponent<gloam::ScreenLabel>();
    label.text = "HHHH";
    label.x = 10;
    label.y = 8;
    label.width = 60;
    label.height = 24;
    label.style.fontSize = 16;

    const gloam::Picture p = Render();
    const int inside = BrightPixels(p, 10, 8, 70, 32);
    EXPECT_GT(inside, 40);
    // Nothing outside the rectangle: the bottom of the screen (where a bottom-left origin would put
    // it) stays dark.
    EXPECT_EQ(BrightPixels(p, 0, 0, kWidth, kHeight), inside);
    EXPECT_EQ(BrightPixels(p, 0, 88, kWidth, kHeight), 0);

    // Text longer than the rectangle is cut at its edge.
    label.text = "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH";
    const gloam::Picture clipped = Render();
    EXPECT_GT(BrightPixels(clipped, 60, 8, 70, 32), 0);
    EXPECT_EQ(BrightPixels(clipped, 70, 0, kWidth, kHeight), 0);
}

TEST_F(GuiPaintTest, StylesSetSizeColourAndAlignment) {
    gloam::GuiStyle right;
    right.fontSize = 12;
    right.alignment = gloam::TextAnchor::MiddleRight;
    right.normalTextColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
    gloam::GuiStyle big;
    big.fontSize = 30;
    Script([&](gloam::Gui& gui) {
        gui.Label(GuiRect{0, 0, 160, 40}, "II", &right);
        gui.Label(GuiRect{0, 60, 160, 60}, "II", &big);
    });
    const gloam::Picture p = Render();
    // Right-aligned red text sits in the right end of its row, at its middle.
    EXPECT_EQ(BrightPixels(p, 0, 0, 120, 40, 0.1f), 0);
    EXPECT_GT(BrightPixels(p, 140, 10, 160, 30, 0.1f), 5);
    const Mean red = MeanOf(p, 140, 10, 160, 30);
    EXPECT_GT(red.r, 10.0f * (red.g + red.b) + 0.01f);
    // A bigger font covers more pixels with the same text.
    EXPECT_GT(BrightPixels(p, 0, 60, 160, 120, 0.3f), 2 * BrightPixels(p, 0, 0, 160, 40, 0.1f));
}

TEST_F(GuiPaintTest, BoxesAndButtonsHaveADarkTranslucentSkin) {
    GreyScreen();
    Script([](gloam::Gui& gui) {
        gui.Box(GuiRect{0, 0, 80, 60}, "");
        gui.Button(GuiRect{80, 0, 80, 60}, "");
    });
    const gloam::Picture p = Render();
    const float backdrop = MeanOf(p, 0, 70, 160, 120).Luma();
    const float box = MeanOf(p, 5, 5, 75, 55).Luma();
    const float button = MeanOf(p, 85, 5, 155, 55).Luma();
    EXPECT_NEAR(backdrop, 0.5f, 0.02f);
    // Darker than the backdrop but not black: the backdrop shows through.
    EXPECT_LT(box, backdrop - 0.15f);
    EXPECT_GT(box, 0.05f);
    EXPECT_LT(button, backdrop - 0.15f);
    EXPECT_GT(button, 0.02f);
}

TEST_F(GuiPaintTest, TexturesStretchOverTheirRectangleAndAnEmptyOneIsASolidColour) {
    gloam::Texture& picture = AddAsset<gloam::Texture>("Pic");
    picture.Fill(2, 2, Color{0.0f, 1.0f, 0.0f, 1.0f});
    Script([&](gloam::Gui& gui) {
        gui.DrawTexture(GuiRect{0, 0, 40, 30}, gloam::Ref<gloam::Texture>(picture));
        gui.color = Color{0.0f, 0.0f, 1.0f, 1.0f};
        gui.DrawTexture(GuiRect{100, 80, 60, 40}, nullptr);
    });
    const gloam::Picture p = Render();
    EXPECT_GT(MeanOf(p, 0, 0, 40, 30).g, 0.95f);
    EXPECT_LT(MeanOf(p, 40, 0, 100, 30).Luma(), 0.01f);
    const Mean solid = MeanOf(p, 100, 80, 160, 120);
    EXPECT_GT(solid.b, 0.95f);
    EXPECT_LT(solid.r + solid.g, 0.02f);
}

TEST_F(GuiPaintTest, AMissingFontIsReportedOnceByFileAndFieldAndTheDefaultIsUsed) {
    gloam::GuiStyle style;
    style.font = "Gothic";
    style.fontSize = 16;
    Script([&](gloam::Gui& gui) { gui.Label(GuiRect{0, 0, 160, 40}, "HHHH", &style); });
    EXPECT_GT(BrightPixels(Render(), 0, 0, 160, 40), 20);
    Render();
    int reports = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("fonts/Gothic.ttf: no such font file (GuiStyle.font)") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace render_test
