// The sewer as the player sees it along the scripted walk: `gloam run` shoots the walk offscreen at
// each of its steps, and every shot's 3-D view (the picture less the HUD's boxes) must be lit above
// the level's murk, show contrast between walls, edges and floor, and still be a dark place. The
// figures are those of tools/shot_levels.py, which prints them for any shot.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/run_gloam.h"
#include "tests/engine/assets/content_test_support.h"

namespace sewers_look_test {
namespace {

namespace fs = std::filesystem;
using app_test::RunGloam;
using content_test::TempFolder;

// Luma on 0..255, as the tool reports it.
struct Levels {
    double mean = 0;
    double spread = 0;
};

// Where the player's HUD draws, as fractions (left, top, right, bottom) of a 16:9 screen: the
// objective display, the pause button, the touch pad with the run button, the buttons at the right.
struct Box {
    double l, t, r, b;
};
constexpr Box kHud[] = {{0.0, 0.0, 0.275, 0.19}, {0.465, 0.0, 0.535, 0.1}, {0.0, 0.64, 0.29, 1.0}, {0.84, 0.7, 1.0, 1.0}};

bool UnderHud(int x, int y, int w, int h) {
    for (const Box& box : kHud)
        if (x >= static_cast<int>(w * box.l) && x < static_cast<int>(std::ceil(w * box.r)) &&
            y >= static_cast<int>(h * box.t) && y < static_cast<int>(std::ceil(h * box.b)))
            return true;
    return false;
}

Levels ViewLevels(const fs::path& file) {
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 3);
    if (!pixels) {
        ADD_FAILURE() << "no picture at " << file;
        return {};
    }
    std::vector<double> lumas;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (UnderHud(x, y, w, h)) continue;
            const stbi_uc* p = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
            lumas.push_back(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]);
        }
    stbi_image_free(pixels);
    Levels out;
    for (double v : lumas) out.mean += v;
    out.mean /= static_cast<double>(lumas.size());
    for (double v : lumas) out.spread += (v - out.mean) * (v - out.mean);
    out.spread = std::sqrt(out.spread / static_cast<double>(lumas.size()));
    return out;
}

// The fog colour alone gives a mean of about 14 and the darkest texel about 9: 18 is clearly above
// a view of nothing but murk. Above 100 the sewer would no longer be dark, even with the power back.
constexpr double kMinMean = 18;
constexpr double kMaxMean = 100;
constexpr double kMinSpread = 8;

struct Shot {
    int frame;
    const char* where;
};

TEST(SewersLook, EveryStepOfTheWalkIsLitReadableAndDark) {
    const Shot shots[] = {
        {400, "up the first tunnel, the hand lamp on"},
        {1000, "from the iron door to the cistern's tunnel"},
        {1500, "waiting in the tunnel, facing the cistern"},
        {2000, "at the key by the east wall"},
        {2600, "along the east wall behind the pillar"},
        {3700, "in the alcove, watching the cistern"},
        {4300, "in the alcove while the monster passes"},
        {5400, "out of the cistern behind it"},
        {5900, "at the open iron door"},
        {6500, "the pump room with the power back"},
        {7000, "the gas corridor, cleared, to the shaft"},
        {7500, "the upper gallery"},
    };
    TempFolder out("sewers-look");
    std::string frames;
    for (const Shot& s : shots) frames += (frames.empty() ? "" : ",") + std::to_string(s.frame);
    std::string err;
    ASSERT_EQ(RunGloam({"gloam", "run", "--content", GLOAM_SOURCE_CONTENT, "--data-dir", out.Path().string(), "--config-dir",
                        out.Path().string(), "--scene", "ChapterSelect", "--input",
                        std::string(GLOAM_SOURCE_CONTENT) + "/sewers_playthrough_input.json", "--seconds", "151",
                        "--screenshot", (out.Path() / "shot.png").string(), "--screenshot-frames", frames},
                       err),
              0)
        << err;
    // The walk clicks the chapter card where the default screen has it; a step not done in time
    // says so, and the shots would show somewhere else.
    ASSERT_EQ(err.find("warning"), std::string::npos) << err;
    for (const Shot& s : shots) {
        char name[32];
        std::snprintf(name, sizeof name, "shot_%06d.png", s.frame);
        const Levels levels = ViewLevels(out.Path() / name);
        SCOPED_TRACE(std::string(s.where) + " (frame " + std::to_string(s.frame) + ")");
        EXPECT_GE(levels.mean, kMinMean) << "black";
        EXPECT_LE(levels.mean, kMaxMean) << "no longer dark";
        EXPECT_GE(levels.spread, kMinSpread) << "flat";
    }
}

}  // namespace
}  // namespace sewers_look_test
