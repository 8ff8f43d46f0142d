#!/usr/bin/env python3
"""Makes the pictures and sounds of the start scene and the credits: the menu boards' worn metal,
the disclaimer's backdrop, the menu's low music, the camera's whoosh between pages and the link
chime. Drawn or synthesised with the standard library alone from a fixed seed, with the writers of
make_player_assets.py, so running it again writes the same bytes.

Run it from anywhere: it writes content/textures/*.png and content/sounds/*.wav (only the files it
makes) and prints each file's name."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_player_assets import RATE, lowpass, normalise, smoothstep, value_noise, write_png, write_wav  # noqa: E402


def menu_board():
    """A 128 x 64 plate of dark, scratched metal with a lighter rim: the face of a mesh entry."""
    coarse = value_noise(31, 8)
    rng = random.Random(32)
    scratches = [(rng.uniform(0, 128), rng.uniform(0, 64), rng.uniform(-0.4, 0.4)) for _ in range(14)]
    def pixel(x, y):
        k = 0.22 + 0.12 * coarse(x / 128, y / 64)
        for sx, sy, slope in scratches:
            if abs((y - sy) - slope * (x - sx)) < 0.6 and abs(x - sx) < 18:
                k += 0.1
        rim = 1 - smoothstep(2, 5, min(x, y, 127 - x, 63 - y))
        k = k * (1 - rim) + 0.6 * rim
        return (k, k * 0.96, k * 0.9, 1.0)
    return pixel


def disclaimer_backdrop():
    """A 256 x 144 near-black field with a faint red glow low in the middle."""
    coarse = value_noise(41, 6)
    def pixel(x, y):
        u, v = x / 256, y / 144
        glow = math.exp(-((u - 0.5) ** 2 * 6 + (v - 0.8) ** 2 * 10))
        k = 0.03 + 0.03 * coarse(u, v)
        return (k + 0.18 * glow, k + 0.02 * glow, k + 0.02 * glow, 1.0)
    return pixel


def pictures():
    write_png("MenuBoard", 128, 64, menu_board())
    write_png("DisclaimerBackdrop", 256, 144, disclaimer_backdrop())


def menu_music(rng):
    """Eight seconds that loop: a low minor drone under a slow, breathing swell and soft wind."""
    n = int(RATE * 8.0)
    wind = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.02)
    out = []
    for i in range(n):
        t = i / RATE
        swell = 0.6 + 0.4 * math.sin(2 * math.pi * t / 8.0)  # one whole period: the loop joins
        tone = (math.sin(2 * math.pi * 55 * t) + 0.5 * math.sin(2 * math.pi * 65.4 * t)
                + 0.35 * math.sin(2 * math.pi * 82.4 * t) + 0.15 * math.sin(2 * math.pi * 110 * t))
        out.append(tone * 0.35 * swell + wind[i] * 3.0)
    return normalise(out, 0.5)


def whoosh(rng):
    """The camera moving between pages: noise swept up and down under a bell envelope."""
    n = int(RATE * 1.2)
    out, y = [], 0.0
    for i in range(n):
        t = i / n
        k = 0.02 + 0.2 * math.sin(math.pi * t)
        y += k * (rng.uniform(-1, 1) - y)
        out.append(y * math.sin(math.pi * t) ** 2)
    return normalise(out, 0.5)


def chime(rng):
    """A link opening: two soft bell tones a fifth apart."""
    n = int(RATE * 0.8)
    out = []
    for i in range(n):
        t = i / RATE
        a = math.sin(2 * math.pi * 660 * t) * math.exp(-t / 0.25)
        b = math.sin(2 * math.pi * 990 * t) * math.exp(-max(0.0, t - 0.12) / 0.25) * (t > 0.12)
        out.append(a + b + rng.uniform(-0.01, 0.01))
    return normalise(out, 0.6)


def sounds():
    rng = random.Random(2718)
    for name, make in (("MenuMusic", menu_music), ("MenuWhoosh", whoosh), ("LinkChime", chime)):
        write_wav(name, make(rng))


if __name__ == "__main__":
    pictures()
    sounds()
