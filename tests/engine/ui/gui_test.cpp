/*
 * Drives a Gui by hand, one BeginPass per frame with the screen size, pointer position and press
 * and release flags, then checks what its elements return and record. The button test carries one
 * Gui through three passes, because a click depends on a press remembered from an earlier pass.
 */
#include <gtest/gtest.h>

#include "engine/ui/gui.h"

namespace {

using gloam::Gui;
using gloam::GuiRect;

constexpr GuiRect kButton{100, 50, 80, 20};

TEST(GuiButton, IsClickedOnlyByAPressAndReleaseBothOverIt) {
    struct Case {
        const char* name;
        gloam::Vec2 pressAt;
        gloam::Vec2 releaseAt;
        bool clicked;
    };
    // The button spans x 100 to 180 and y 50 to 70, so (110, 55) and (170, 65) are two different
    // points inside it.
    const Case cases[] = {
        {"press and release inside", {110, 55}, {170, 65}, true},
        {"press outside, release inside", {10, 10}, {110, 55}, false},
        {"press inside, release outside", {110, 55}, {300, 300}, false},
    };
    for (const Case& c : cases) {
        // A fresh Gui for each case keeps a remembered press from leaking into the next one.
        Gui gui;
        gui.BeginPass(800, 600, c.pressAt, true, false);
        EXPECT_FALSE(gui.Button(kButton, "Go")) << c.name << ": clicked on the press";
        gui.BeginPass(800, 600, c.releaseAt, false, true);
        EXPECT_EQ(gui.Button(kButton, "Go"), c.clicked) << c.name;
        // The click belongs to one pass only.
        gui.BeginPass(800, 600, c.releaseAt, false, false);
        EXPECT_FALSE(gui.Button(kButton, "Go")) << c.name << ": clicked again";
    }
}

TEST(GuiPass, RecordsElementsInDrawOrderWithTheColourOfTheirMoment) {
    Gui gui;
    gui.BeginPass(640, 480, {5, 5}, false, false);
    gui.Box({0, 0, 640, 480}, "Paused");
    gui.color = {1, 0, 0, 1};
    gui.Label({0, 0, 10, 10}, "Resume");
    ASSERT_EQ(gui.Commands().size(), 2u);
    EXPECT_EQ(gui.Commands()[0].kind, gloam::GuiCommand::Kind::Box);
    EXPECT_EQ(gui.Commands()[0].color, (gloam::Color{1, 1, 1, 1}));
    EXPECT_EQ(gui.Commands()[1].color, (gloam::Color{1, 0, 0, 1}));
    // The pointer at (5, 5) lies inside the label's 10 x 10 rectangle.
    EXPECT_TRUE(gui.Commands()[1].hovered);
    EXPECT_EQ(gui.Find("Resume").size(), 1u);
    // A new pass starts empty and white.
    gui.BeginPass(640, 480, {5, 5}, false, false);
    EXPECT_TRUE(gui.Commands().empty());
    EXPECT_EQ(gui.color, (gloam::Color{1, 1, 1, 1}));
}

}  // namespace
