#!/usr/bin/env python3
"""Makes the pictures of the chapter select, the loading scene and the pause screens: six loading
backgrounds (one mood per chapter: sewer green, catacomb ochre, swamp teal, valley dusk, cave blue,
ash grey), the hint panel, the chapter cards (open and locked), the pause screen's panel and the
immediate-mode menu's button. Drawn with the standard library alone from fixed seeds, with the
writers of make_player_assets.py, so running it again writes the same bytes.

Run it from anywhere: it writes content/textures/*.png (only the files it makes) and prints each
file's name."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_player_assets import smoothstep, value_noise, write_png  # noqa: E402
from make_story_assets import rounded_panel  # noqa: E402


def loading_background(seed, top, bottom, glow):
    """A dark vertical gradient with drifting fog and a faint glow low in the middle."""
    fog = value_noise(seed, 8)
    def pixel(x, y):
        u, v = x / 256.0, y / 144.0
        base = [t * (1 - v) + b * v for t, b in zip(top, bottom)]
        mist = fog(u, v * 0.6) * 0.35 + fog(u * 2 % 1.0, v * 1.2 % 1.0) * 0.15
        d = math.hypot((u - 0.5) * 1.6, (v - 0.78) * 2.2)
        light = (1 - smoothstep(0.0, 0.7, d)) * 0.5
        rgb = [c * (0.7 + mist) + g * light for c, g in zip(base, glow)]
        vignette = 1 - smoothstep(0.45, 0.95, math.hypot(u - 0.5, v - 0.5) * 1.3)
        return tuple(max(0.0, min(1.0, c * (0.35 + 0.65 * vignette))) for c in rgb) + (1.0,)
    return pixel


def locked_card(x, y):
    """The open card's panel, greyed, with a padlock in the middle."""
    base = rounded_panel(160, 96, 8, (0.07, 0.07, 0.08, 0.85), (0.35, 0.35, 0.35, 0.9))(x, y)
    u, v = (x - 80) / 16.0, (y - 44) / 16.0
    shackle = abs(math.hypot(u, v + 0.35) - 0.55) < 0.12 and v < -0.35
    body = abs(u) < 0.75 and -0.35 <= v < 0.6
    if shackle or body:
        return (0.55, 0.55, 0.55, 0.95)
    return base


def pictures():
    moods = [
        ((0.05, 0.09, 0.06), (0.01, 0.03, 0.02), (0.25, 0.45, 0.2)),
        ((0.1, 0.08, 0.05), (0.03, 0.02, 0.01), (0.55, 0.4, 0.2)),
        ((0.04, 0.09, 0.09), (0.01, 0.03, 0.03), (0.2, 0.45, 0.45)),
        ((0.12, 0.07, 0.1), (0.03, 0.02, 0.04), (0.6, 0.3, 0.25)),
        ((0.04, 0.05, 0.1), (0.01, 0.01, 0.04), (0.2, 0.3, 0.6)),
        ((0.08, 0.08, 0.08), (0.02, 0.02, 0.02), (0.4, 0.4, 0.4)),
    ]
    for n, (top, bottom, glow) in enumerate(moods, 1):
        write_png("LoadingBackground%d" % n, 256, 144, loading_background(100 + n, top, bottom, glow))
    write_png("HintPanel", 450, 70, rounded_panel(450, 70, 10, (0.02, 0.02, 0.03, 0.78), (0.75, 0.7, 0.55, 0.85)))
    write_png("ChapterCard", 160, 96, rounded_panel(160, 96, 8, (0.08, 0.07, 0.06, 0.9), (0.85, 0.75, 0.5, 0.95)))
    write_png("ChapterCardLocked", 160, 96, locked_card)
    write_png("PausePanel", 192, 256, rounded_panel(192, 256, 12, (0.03, 0.03, 0.04, 1.0), (0.7, 0.65, 0.5, 0.9)))
    write_png("MenuButton", 128, 40, rounded_panel(128, 40, 6, (0.12, 0.11, 0.1, 0.92), (0.8, 0.72, 0.5, 0.95)))
    write_png("MenuButtonHover", 128, 40, rounded_panel(128, 40, 6, (0.3, 0.26, 0.18, 0.95), (1.0, 0.9, 0.6, 1.0)))


if __name__ == "__main__":
    pictures()
