#!/usr/bin/env python3
"""Makes the simple enemy's sounds: two dragging footsteps, two attack snarls and a death rattle (carried
by its template, not played). Everything is synthesised here from noise and tones with the standard
library alone, from a fixed seed, so running it again writes the same bytes.

Run it from anywhere: it writes content/sounds/SimpleEnemy*.wav (only the files it makes) and prints
each file's name."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_player_assets import RATE, SOUNDS, lowpass, normalise, smoothstep, write_wav  # noqa: E402


def scrape(rng, seconds, brightness):
    """A foot dragged over grit: filtered noise that swells and dies, with a soft knock at its start."""
    n = int(RATE * seconds)
    grit = lowpass([rng.uniform(-1, 1) for _ in range(n)], brightness)
    out = []
    for i, s in enumerate(grit):
        t = i / RATE
        swell = smoothstep(0, seconds * 0.3, t) * smoothstep(seconds, seconds * 0.5, t)
        knock = math.sin(2 * math.pi * 85 * t) * math.exp(-t * 30)
        out.append(s * swell * 1.5 + knock * 0.8)
    return normalise(out, 0.7)


def footstep(rng, first, second):
    """A limping pair of steps: a heavy one and a dragged one, then silence, about a second and a half."""
    out = [0.0] * int(RATE * 1.4)
    for start, sound, gain in ((0, first, 1.0), (int(RATE * 0.55), second, 0.7)):
        for i, s in enumerate(sound):
            if start + i < len(out):
                out[start + i] += s * gain
    return normalise(out, 0.7)


def snarl(rng, seconds, base):
    """A wet snarl: a harsh buzz whose pitch climbs and breaks, roughened by noise."""
    n = int(RATE * seconds)
    rasp = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.3)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = base * (1 + 0.6 * t / seconds) * (1 + 0.08 * math.sin(2 * math.pi * 11 * t))
        phase += 2 * math.pi * freq / RATE
        buzz = math.sin(phase) + 0.6 * math.sin(2 * phase + 0.4) + 0.4 * math.copysign(1, math.sin(3 * phase))
        env = smoothstep(0, 0.05, t) * smoothstep(seconds, seconds * 0.6, t)
        out.append((buzz * 0.6 + rasp[i] * 2.0) * env)
    return normalise(out, 0.8)


def rattle(rng):
    """The death rattle: a snarl that sinks and gurgles away."""
    n = int(RATE * 1.6)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 120 * (1 - 0.5 * t / 1.6) * (1 + 0.2 * math.sin(2 * math.pi * 6 * t))
        phase += 2 * math.pi * freq / RATE
        out.append((math.sin(phase) + 0.5 * rng.uniform(-1, 1)) * math.exp(-t * 1.8))
    return normalise(lowpass(out, 0.4), 0.7)


def main():
    os.makedirs(SOUNDS, exist_ok=True)
    rng = random.Random(84)
    write_wav("SimpleEnemyStep1", footstep(rng, scrape(rng, 0.3, 0.25), scrape(rng, 0.45, 0.15)))
    write_wav("SimpleEnemyStep2", footstep(rng, scrape(rng, 0.28, 0.3), scrape(rng, 0.5, 0.12)))
    write_wav("SimpleEnemyAttack1", snarl(rng, 0.9, 95))
    write_wav("SimpleEnemyAttack2", snarl(rng, 1.2, 75))
    write_wav("SimpleEnemyDeath", rattle(rng))


if __name__ == "__main__":
    main()
