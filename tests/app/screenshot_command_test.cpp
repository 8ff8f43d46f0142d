// `gloam run --screenshot` renders a scene of the game's content offscreen and writes the last frame.

#include <stb/stb_image.h>

#include "tests/app/run_gloam.h"
#include "tests/engine/assets/content_test_support.h"

namespace screenshot_test {
namespace {

namespace fs = std::filesystem;
using app_test::RunGloam;
using content_test::TempFolder;

TEST(ScreenshotCommand, WritesThePictureOfAContentScene) {
    TempFolder out("screenshot");
    const fs::path file = out.Path() / "showcase.png";
    std::string err;
    ASSERT_EQ(RunGloam({"gloam", "run", "--content", GLOAM_SOURCE_CONTENT, "--data-dir", out.Path().string(), "--config-dir",
                   out.Path().string(), "--scene", "Showcase", "--frames", "2", "--screenshot", file.string(), "--size",
                   "200x120"},
                  err),
              0)
        << err;
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no picture at " << file;
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 120);
    const auto luma = [&](int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const stbi_uc* p = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
                sum += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
            }
        return sum / ((x1 - x0) * (y1 - y0));
    };
    // The caption at the top left, the lit floor under the spot and a dark sky above it.
    EXPECT_GT(luma(12, 10, 60, 30), luma(140, 10, 190, 30) + 0.05);
    EXPECT_GT(luma(80, 65, 120, 80), 3 * luma(0, 100, 20, 120) + 0.05);
    stbi_image_free(pixels);
}

TEST(ScreenshotCommand, BadSizesAndUnwritableFilesFail) {
    TempFolder out("screenshot-bad");
    const auto args = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = {"gloam", "run", "--content", GLOAM_SOURCE_CONTENT, "--data-dir", out.Path().string(),
                                      "--config-dir", out.Path().string(), "--scene", "Showcase"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    std::string err;
    EXPECT_EQ(RunGloam(args({"--frames", "1", "--screenshot", (out.Path() / "a.png").string(), "--size", "big"}), err), 2);
    EXPECT_NE(err.find("--size must be WIDTHxHEIGHT"), std::string::npos) << err;
    // No frame drawn, nothing to write.
    EXPECT_EQ(RunGloam(args({"--frames", "0", "--screenshot", (out.Path() / "b.png").string(), "--size", "32x32"}), err), 1);
    EXPECT_NE(err.find("no frame has been drawn"), std::string::npos) << err;
    // A folder that is not there (or is a file) is an error before the run, and no folder is made.
    out.Write("taken", "a file, not a folder");
    for (const fs::path& folder : {out.Path() / "taken", out.Path() / "missing" / "deeper"}) {
        SCOPED_TRACE(folder.string());
        const fs::path file = folder / "c.png";
        EXPECT_EQ(RunGloam(args({"--frames", "1", "--screenshot", file.string(), "--size", "32x32"}), err), 1);
        EXPECT_EQ(err, "gloam: cannot write the screenshot " + file.string() + ": " + folder.string() + " is not a folder\n");
    }
    EXPECT_FALSE(fs::exists(out.Path() / "missing"));
}

// A scene without a camera draws black; the run says so once, naming the scene. With a camera,
// nothing is said.
TEST(ScreenshotCommand, ASceneWithoutACameraIsReportedOnce) {
    TempFolder out("screenshot-no-camera");
    const std::pair<const char*, const char*> cases[] = {
        {"TriggerWalk", "warning: scene \"TriggerWalk\" has no live camera: only the GUI is drawn, over black\n"},
        {"Showcase", ""},
    };
    for (const auto& [scene, warning] : cases) {
        SCOPED_TRACE(scene);
        std::string err;
        ASSERT_EQ(RunGloam({"gloam", "run", "--content", GLOAM_SOURCE_CONTENT, "--data-dir", out.Path().string(),
                            "--config-dir", out.Path().string(), "--scene", scene, "--frames", "3", "--screenshot",
                            (out.Path() / "shot.png").string(), "--size", "32x32"},
                           err),
                  0)
            << err;
        EXPECT_EQ(err, warning);
    }
}

}  // namespace
}  // namespace screenshot_test
