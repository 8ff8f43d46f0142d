// The debug overlay: shapes collected per frame while it is on, toggled by its key, and drawn over
// the picture with the frame rate in the corner.

#include <string>
#include <vector>

#include "engine/render/debug_draw.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/engine/render/render_test_support.h"

namespace render_test {
namespace {

using gloam::Color;
using gloam::DebugDraw;
using gloam::Vec3;

// Draws the same shapes every frame, whether or not the overlay is on.
class Sketcher : public gloam::Component {
public:
    Vec3 at{0.0f, 0.0f, 5.0f};
    bool text = true;
    void OnFrame() override {
        DebugDraw& draw = *DebugDraw::Current();
        draw.Line(at, at + Vec3(1, 0, 0), Color{1, 0, 0, 1});
        const Vec3 path[] = {at, at + Vec3(0, 1, 0), at + Vec3(1, 1, 0)};
        draw.Polyline(path, Color{0, 1, 0, 1});
        draw.Polyline(path, Color{0, 0, 1, 1}, true);
        draw.WireSphere(at, 1.5f, Color{1, 1, 0, 1});
        if (text) draw.Text(at + Vec3(0, 2, 0), "Pursuing");
    }
};

class DebugDrawTest : public gloam::test::CoreTest {
protected:
    void PressToggle(std::int64_t frame) {
        gloam::ScriptedEvent down;
        down.frame = frame;
        down.key = DebugDraw::kToggleKey;
        gloam::ScriptedEvent up = down;
        up.kind = gloam::ScriptedEvent::Kind::KeyUp;
        up.frame = frame + 1;
        script.push_back(down);
        script.push_back(up);
    }
    std::vector<gloam::ScriptedEvent> script;
};

TEST_F(DebugDrawTest, CollectsOneFrameOfShapesOnlyWhileTheKeyHasItOn) {
    Make("Sketch").AddComponent<Sketcher>();
    DebugDraw& draw = *world.GetSystem<DebugDraw>();
    PressToggle(3);
    PressToggle(6);
    runtime.GetInput().SetScript(script);

    Step(2);
    EXPECT_FALSE(draw.On());
    EXPECT_TRUE(draw.Lines().empty() && draw.Spheres().empty() && draw.Texts().empty()) << "off: nothing kept";

    Step(1);
    ASSERT_TRUE(draw.On()) << "the key's press turns it on";
    // One line, an open polyline of two segments and a closed one of three.
    ASSERT_EQ(draw.Lines().size(), 6u);
    EXPECT_EQ(draw.Lines()[0].to, Vec3(1, 0, 5));
    EXPECT_EQ(draw.Lines()[2].from, Vec3(0, 1, 5));
    EXPECT_EQ(draw.Lines()[5].from, Vec3(1, 1, 5));
    EXPECT_EQ(draw.Lines()[5].to, Vec3(0, 0, 5));
    EXPECT_EQ(draw.Lines()[5].color, (Color{0, 0, 1, 1}));
    ASSERT_EQ(draw.Spheres().size(), 1u);
    EXPECT_EQ(draw.Spheres()[0].radius, 1.5f);
    ASSERT_EQ(draw.Texts().size(), 1u);
    EXPECT_EQ(draw.Texts()[0].text, "Pursuing");
    EXPECT_EQ(draw.Texts()[0].at, Vec3(0, 2, 5));

    Step(2);
    EXPECT_EQ(draw.Lines().size(), 6u) << "each frame starts empty";
    EXPECT_EQ(draw.Spheres().size(), 1u);

    Step(1);
    EXPECT_FALSE(draw.On()) << "pressed again, it goes off";
    EXPECT_TRUE(draw.Lines().empty() && draw.Spheres().empty() && draw.Texts().empty());
}

// The frame times (in seconds, exact in binary so that window ends do not hang on rounding) played
// through the overlay's clock, and the line it shows after them. Each figure is the mean over a
// window of at least half a second and holds until the next window is complete.
TEST_F(DebugDrawTest, TheFrameRateIsTheMeanOfEachHalfSecondOfWallTime) {
    struct Frames {
        int count;
        double seconds;
        double alternate = 0.0;  ///< when set, every other frame takes this long instead
        bool afterLoad = false;  ///< a scene loads first, and the pause of the load lasts 3 s
    };
    struct Case {
        const char* what;
        std::vector<Frames> frames;
        std::string line;
    };
    const Case cases[] = {
        {"under half a second: no figures yet", {{16, 1.0 / 64}}, ""},
        {"steady frames", {{32, 1.0 / 64}}, "64 fps  15.6 ms"},
        {"uneven frames give their mean", {{32, 1.0 / 128, 3.0 / 128}}, "64 fps  15.6 ms"},
        {"slow frames part way into a window leave the last figures", {{32, 1.0 / 64}, {3, 1.0 / 8}}, "64 fps  15.6 ms"},
        {"the next window shows them", {{32, 1.0 / 64}, {4, 1.0 / 8}}, "8.0 fps  125.0 ms"},
        {"one frame longer than a window is a window", {{1, 2.0}}, "0.5 fps  2000.0 ms"},
        {"a scene's load is not a frame", {{16, 1.0 / 64}, {16, 1.0 / 64, 0.0, true}}, "64 fps  15.6 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DebugDraw draw(world);
        double now = 100.0;
        draw.SetWallClock([&now] { return now; });
        draw.SampleInput();
        for (const Frames& f : c.frames) {
            if (f.afterLoad) {
                draw.SceneLoaded();
                now += 3.0;
                draw.SampleInput();
            }
            for (int i = 0; i < f.count; ++i) {
                now += f.alternate > 0.0 && i % 2 == 1 ? f.alternate : f.seconds;
                draw.SampleInput();
            }
        }
        EXPECT_FALSE(draw.On()) << "timed with the overlay off";
        EXPECT_EQ(draw.FrameRateLine(), c.line);
    }
}

TEST_F(RenderTest, TheOverlayDrawsOverThePictureOnlyWhileOn) {
    world.CreateObject("Sketch").AddComponent<Sketcher>().text = false;
    DebugDraw& draw = *world.GetSystem<DebugDraw>();
    // Half a second a frame: every frame completes a window and the rate line stays "2.0 fps  500.0 ms".
    double now = 0.0;
    draw.SetWallClock([&now] { return now += 0.5; });
    EXPECT_EQ(BrightPixels(Render(), 0, 0, kWidth, kHeight, 0.1f), 0) << "off: the black scene stays black";

    draw.SetOn(true);
    const gloam::Picture shapes = Render();
    ASSERT_EQ(draw.FrameRateLine(), "2.0 fps  500.0 ms");
    // The sphere, 1.5 m round a point 5 m ahead, reaches well off the picture's middle.
    const int lit = BrightPixels(shapes, 0, 0, kWidth, kHeight, 0.1f);
    EXPECT_GT(lit, 100);
    EXPECT_GT(BrightPixels(shapes, 0, 12, kWidth / 3, kHeight, 0.1f), 10) << "the sphere's left side";
    EXPECT_GT(BrightPixels(shapes, 0, 0, kWidth / 2, 10, 0.1f), 10) << "the rate line at the top left";
    EXPECT_EQ(BrightPixels(shapes, kWidth / 2, 0, kWidth, 10, 0.1f), 0) << "nothing else reaches the top edge";

    // A label adds its glyphs above its point.
    world.FindObjectOfType<Sketcher>()->text = true;
    EXPECT_GT(BrightPixels(Render(), 0, 0, kWidth, kHeight, 0.1f), lit + 20);

    draw.SetOn(false);
    EXPECT_EQ(BrightPixels(Render(), 0, 0, kWidth, kHeight, 0.1f), 0);
}

}  // namespace
}  // namespace render_test
