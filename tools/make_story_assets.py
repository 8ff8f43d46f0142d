#!/usr/bin/env python3
"""Makes the pictures and sounds of the story level: the dialog bubble's panel, the objective panel,
the locked door's rattle, the door's creak, the fuse-box switch, the terminal's beeps and the
cutscene's low drone. Drawn or synthesised with the standard library alone from a fixed seed, with
the writers of make_player_assets.py, so running it again writes the same bytes.

Run it from anywhere: it writes content/textures/*.png and content/sounds/*.wav (only the files it
makes) and prints each file's name."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_player_assets import RATE, lowpass, normalise, smoothstep, write_png, write_wav  # noqa: E402


# ---------------------------------------------------------------------------------------------
# Pictures.

def rounded_panel(width, height, radius, fill, edge):
    """A rounded rectangle: `fill` inside, a one-and-a-half-pixel `edge` line, clear outside."""
    def pixel(x, y):
        # Distance outside the rectangle shrunk by the radius: <= radius is inside the rounded shape.
        dx = max(radius - x - 0.5, 0, x + 0.5 - (width - radius))
        dy = max(radius - y - 0.5, 0, y + 0.5 - (height - radius))
        d = math.hypot(dx, dy) - radius
        inside = 1 - smoothstep(-0.5, 0.5, d)
        line = 1 - smoothstep(0.5, 1.5, abs(d + 1.5))
        r, g, b, a = [f * (1 - line) + e * line for f, e in zip(fill, edge)]
        return (r, g, b, a * inside)
    return pixel


def pictures():
    write_png("DialogBubble", 128, 48, rounded_panel(128, 48, 12, (0.05, 0.05, 0.06, 0.72), (0.85, 0.82, 0.7, 0.9)))
    write_png("ObjectivePanel", 128, 64, rounded_panel(128, 64, 6, (0.02, 0.02, 0.03, 0.55), (0.5, 0.48, 0.4, 0.6)))


# ---------------------------------------------------------------------------------------------
# Sounds.

def envelope(t, attack, decay):
    return min(1.0, t / attack) * math.exp(-t / decay) if attack > 0 else math.exp(-t / decay)


def door_locked(rng):
    """Three metallic knocks of a latch that does not give."""
    out = [0.0] * int(RATE * 0.9)
    for start in (0.0, 0.22, 0.47):
        s0 = int(start * RATE)
        for i in range(int(RATE * 0.25)):
            t = i / RATE
            tone = sum(math.sin(2 * math.pi * f * t) / k for k, f in enumerate((410, 1030, 1730), 1))
            out[s0 + i] += (tone * 0.6 + rng.uniform(-1, 1) * 0.4) * envelope(t, 0.002, 0.04)
    return normalise(out)


def door_open(rng):
    """A slow creak: a rough tone that slides down, under hinge noise."""
    n = int(RATE * 1.4)
    phase, out = 0.0, []
    for i in range(n):
        t = i / RATE
        f = 240 - 90 * t + 25 * math.sin(2 * math.pi * 3.1 * t)
        phase += 2 * math.pi * f / RATE
        rough = math.copysign(abs(math.sin(phase)) ** 0.4, math.sin(phase))
        out.append((rough * 0.5 + rng.uniform(-1, 1) * 0.25) * smoothstep(0, 0.15, t) * (1 - smoothstep(1.0, 1.4, t)))
    return normalise(lowpass(out, 0.35), 0.6)


def fuse_switch(rng):
    """A heavy switch thrown: a click, a thud and a short electric hum."""
    n = int(RATE * 0.8)
    out = []
    for i in range(n):
        t = i / RATE
        click = rng.uniform(-1, 1) * envelope(t, 0.0005, 0.01)
        thud = math.sin(2 * math.pi * 70 * t) * envelope(t, 0.002, 0.08)
        hum = (math.sin(2 * math.pi * 100 * t) + 0.5 * math.sin(2 * math.pi * 200 * t)) * 0.25 * smoothstep(0.05, 0.15, t) * (1 - smoothstep(0.5, 0.8, t))
        out.append(click + thud + hum)
    return normalise(out)


def terminal_beep(rng):
    """Two short beeps, the second higher: the card is accepted."""
    out = []
    for f, length in ((880, 0.12), (0, 0.06), (1320, 0.18)):
        for i in range(int(RATE * length)):
            t = i / RATE
            out.append(math.sin(2 * math.pi * f * t) * smoothstep(0, 0.005, t) * (1 - smoothstep(length - 0.02, length, t)))
    return normalise(out, 0.5)


def cut_drone(rng):
    """Four seconds of a low, beating drone with wind-like noise, faded in and out."""
    n = int(RATE * 4.0)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.05)
    out = []
    for i in range(n):
        t = i / RATE
        tone = math.sin(2 * math.pi * 55 * t) + 0.7 * math.sin(2 * math.pi * 55.7 * t) + 0.3 * math.sin(2 * math.pi * 110.4 * t)
        out.append((tone * 0.4 + noise[i] * 2.0) * smoothstep(0, 0.8, t) * (1 - smoothstep(3.2, 4.0, t)))
    return normalise(out, 0.6)


def sounds():
    rng = random.Random(1414)
    for name, make in (("DoorLocked", door_locked), ("DoorOpen", door_open), ("FuseSwitch", fuse_switch),
                       ("TerminalBeep", terminal_beep), ("CutDrone", cut_drone)):
        write_wav(name, make(rng))


if __name__ == "__main__":
    pictures()
    sounds()
