#!/usr/bin/env python3
"""Makes the sound of the death scene: a sharp metallic sting over a low, falling groan that fades
into silence, synthesised with the standard library alone from a fixed seed, with the writers of
make_player_assets.py, so running it again writes the same bytes.

Run it from anywhere: it writes content/sounds/DeathSting.wav (only that file) and prints its name."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_player_assets import RATE, lowpass, normalise, smoothstep, write_wav  # noqa: E402


def death_sting(rng):
    """Three seconds: a struck, detuned chord that decays fast, and under it a groan sliding from
    90 Hz down to 40 Hz with breathy noise, faded out by the end."""
    n = int(RATE * 3.0)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.08)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        strike = sum(math.sin(2 * math.pi * f * t) for f in (311.0, 329.6, 466.2, 987.8)) * math.exp(-t / 0.35)
        freq = 40.0 + 50.0 * math.exp(-t / 0.9)
        phase += 2 * math.pi * freq / RATE
        groan = (math.sin(phase) + 0.4 * math.sin(2 * phase)) * smoothstep(0.0, 0.3, t)
        fade = 1 - smoothstep(2.0, 3.0, t)
        out.append((strike * 0.35 + groan * 0.6 + noise[i] * 1.5) * fade)
    return normalise(out, 0.7)


if __name__ == "__main__":
    write_wav("DeathSting", death_sting(random.Random(6161)))
