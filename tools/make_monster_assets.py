#!/usr/bin/env python3
"""Makes the monster's sounds (alert roar, chase growl, detection screech, a sniff when it hears something,
idle breathing, a landing thud, the scan's snuffling, padding footsteps, the blow, the pain grunt, the
death groan, the spit and its splat, the gurgle of a reload, the whimper of a retreat and the wounded
breathing), the yard's noise maker (a rattling pipe), the yard's brick texture and the decals of the
spit and of the blood under a corpse. Everything is
synthesised here from noise and tones with the standard library alone, from a fixed seed, so running it
again writes the same bytes.

Run it from anywhere: it writes content/sounds/Monster*.wav, content/sounds/NoiseMaker.wav and
content/textures/YardBrick.png, MonsterSpitDecal.png and MonsterBlood.png (only the files it makes) and prints each file's name."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_player_assets import (RATE, SOUNDS, TEXTURES, lowpass, normalise, smoothstep,  # noqa: E402
                                value_noise, write_png, write_wav)


def growl(rng, seconds, base, rough, peak=0.7):
    """A throaty growl: a low buzz whose pitch wanders, rasped by noise, under an envelope of `seconds`."""
    n = int(RATE * seconds)
    rasp = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.2)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = base * (1 + 0.15 * math.sin(2 * math.pi * 3.1 * t) + 0.05 * math.sin(2 * math.pi * 7.7 * t))
        phase += 2 * math.pi * freq / RATE
        buzz = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase)
        out.append(buzz * (1 - rough) + rasp[i] * rough * 3)
    return out


def envelope(samples, attack, release):
    n = len(samples)
    seconds = n / RATE
    return [s * smoothstep(0, attack, i / RATE) * smoothstep(seconds, seconds - release, i / RATE)
            for i, s in enumerate(samples)]


def alert(rng):
    """The roar with which the monster calls the others: a long rising-falling growl."""
    out = growl(rng, 1.2, 70, 0.4)
    return normalise(envelope([s * (0.6 + 0.4 * math.sin(math.pi * i / len(out))) for i, s in enumerate(out)],
                              0.1, 0.4), 0.8)


def chase(rng):
    """The chase loop: a steady panting growl that joins end to start."""
    out = growl(rng, 1.0, 90, 0.5)
    return normalise([s * (0.7 + 0.3 * math.sin(2 * math.pi * 4 * i / RATE)) for i, s in enumerate(out)], 0.6)


def detection(rng):
    """The screech of first sight: a bright falling shriek."""
    n = int(RATE * 0.6)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (1400 - 900 * t / 0.6) / RATE
        out.append((math.sin(phase) + 0.4 * rng.uniform(-1, 1)) * math.exp(-t * 4))
    return normalise(envelope(out, 0.02, 0.2), 0.7)


def sniff(rng, count, spacing):
    """Short bursts of breathy noise: a sniff when it hears something, a snuffling when it scans."""
    n = int(RATE * spacing * count)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.35)
    out = []
    for i, s in enumerate(noise):
        t = (i / RATE) % spacing
        out.append(s * smoothstep(0, 0.03, t) * smoothstep(spacing * 0.6, spacing * 0.3, t))
    return normalise(out, 0.6)


def idle(rng):
    """Slow wet breathing, looped while the monster stands."""
    n = int(RATE * 2.0)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.06)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        out.append(s * (0.5 - 0.5 * math.cos(2 * math.pi * t / 2.0)) + 0.15 * math.sin(2 * math.pi * 55 * t))
    return normalise(out, 0.5)


def thud(rng, seconds, freq):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(math.sin(2 * math.pi * freq * (1 - t / seconds * 0.5) * t) * math.exp(-t * 12)
                   + rng.uniform(-1, 1) * math.exp(-t * 50) * 0.6)
    return normalise(lowpass(out, 0.3), 0.8)


def footsteps(rng):
    """Heavy padding steps, two a second, looped while it walks."""
    step = thud(rng, 0.25, 70)
    out = [0.0] * int(RATE * 1.0)
    for start in (0, int(RATE * 0.5)):
        for i, s in enumerate(step):
            out[start + i] += s * 0.7
    return out


def blow(rng):
    """A swipe: a whoosh of noise that ends in a knock."""
    n = int(RATE * 0.45)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    out = []
    for i in range(n):
        t = i / RATE
        k = 0.05 + 0.4 * smoothstep(0, 0.3, t)
        out.append(noise[i] * smoothstep(0, 0.25, t) * smoothstep(0.45, 0.3, t) * k)
    out = lowpass(out, 0.5)
    knock = thud(rng, 0.15, 140)
    start = int(RATE * 0.3)
    for i, s in enumerate(knock):
        if start + i < n:
            out[start + i] += s
    return normalise(out, 0.8)


def hurt(rng):
    """A short pain grunt."""
    return normalise(envelope(growl(rng, 0.35, 140, 0.3), 0.02, 0.15), 0.7)


def die(rng):
    """The death groan: a growl sinking in pitch and fading."""
    out = growl(rng, 1.4, 80, 0.35)
    return normalise([s * math.exp(-i / RATE * 1.5) for i, s in enumerate(out)], 0.7)


def rattle(rng):
    """The noise maker: a loose pipe rattling, metallic ticks at random, looped."""
    n = int(RATE * 1.0)
    out = [0.0] * n
    t = 0.0
    while t < 0.95:
        start = int(t * RATE)
        freq = rng.uniform(1800, 2600)
        for i in range(int(RATE * 0.04)):
            if start + i < n:
                u = i / RATE
                out[start + i] += math.sin(2 * math.pi * freq * u) * math.exp(-u * 120)
        t += rng.uniform(0.04, 0.12)
    return normalise(out, 0.6)


def spit(rng):
    """The ranged attack: a throaty hawk that ends in a wet burst."""
    n = int(RATE * 0.5)
    hawk = growl(rng, 0.3, 160, 0.6)
    out = [0.0] * n
    for i, s in enumerate(hawk):
        out[i] += s * smoothstep(0, 0.05, i / RATE) * 0.6
    burst = lowpass([rng.uniform(-1, 1) for _ in range(int(RATE * 0.2))], 0.6)
    start = int(RATE * 0.28)
    for i, s in enumerate(burst):
        if start + i < n:
            out[start + i] += s * math.exp(-i / RATE * 18)
    return normalise(out, 0.7)


def splat(rng):
    """Where the spit lands: a short wet slap."""
    n = int(RATE * 0.25)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.4)
    return normalise([s * math.exp(-i / RATE * 25) for i, s in enumerate(noise)], 0.6)


def gurgle(rng):
    """The reload: a long wet gurgle as it gathers the next load, bubbles over a low rumble."""
    n = int(RATE * 1.6)
    rumble = growl(rng, 1.6, 55, 0.5)
    out = []
    for i in range(n):
        t = i / RATE
        bubbles = math.sin(2 * math.pi * (300 + 200 * math.sin(2 * math.pi * 9 * t)) * t) * (0.5 + 0.5 * math.sin(2 * math.pi * 6 * t))
        out.append(rumble[i] * 0.6 + bubbles * 0.3)
    return normalise(envelope(out, 0.1, 0.3), 0.6)


def whimper(rng):
    """The retreat loop: a high broken whine over quick steps, joining end to start."""
    n = int(RATE * 1.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 420 + 80 * math.sin(2 * math.pi * 2 * t)
        phase += 2 * math.pi * freq / RATE
        out.append((math.sin(phase) + 0.3 * rng.uniform(-1, 1)) * (0.5 + 0.5 * math.sin(2 * math.pi * 4 * t)) * 0.5)
    step = thud(rng, 0.15, 80)
    for start in range(0, n, n // 4):
        for i, s in enumerate(step):
            if start + i < n:
                out[start + i] += s * 0.4
    return normalise(out, 0.6)


def wounded(rng):
    """The wounded idle: slow ragged breaths with a catch in each."""
    n = int(RATE * 2.5)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.08)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        breath = 0.5 - 0.5 * math.cos(2 * math.pi * t / 1.25)
        catch = 1.0 - 0.6 * smoothstep(0.5, 0.55, t % 1.25) * smoothstep(0.7, 0.65, t % 1.25)
        out.append(s * breath * catch + 0.1 * math.sin(2 * math.pi * 48 * t) * breath)
    return normalise(out, 0.5)


def splotch(seed, colour, lumps):
    """A round splash 64 x 64 with ragged edges and a few droplets, transparent around it."""
    rng = random.Random(seed)
    edge = value_noise(seed, 6)
    drops = [(rng.uniform(8, 56), rng.uniform(8, 56), rng.uniform(2, 4)) for _ in range(lumps)]
    def pixel(x, y):
        dx, dy = (x - 31.5) / 32, (y - 31.5) / 32
        r = math.hypot(dx, dy)
        limit = 0.55 + 0.3 * edge((math.atan2(dy, dx) / (2 * math.pi)) % 1.0, 0.5)
        a = smoothstep(limit, limit - 0.08, r)
        for cx, cy, cr in drops:
            a = max(a, smoothstep(cr, cr - 1, math.hypot(x - cx, y - cy)))
        k = 0.75 + 0.25 * edge(x / 64, y / 64)
        return (colour[0] * k, colour[1] * k, colour[2] * k, a * 0.9)
    return pixel


def brick(seed):
    """Dark red-brown brick courses with mortar lines, 128 x 128 and tileable."""
    coarse = value_noise(seed, 8)
    def pixel(x, y):
        row = y // 16
        offset = 16 if row % 2 else 0
        mortar = y % 16 < 2 or (x + offset) % 32 < 2
        k = 0.6 + 0.35 * coarse(x / 128, y / 128)
        if mortar:
            return (0.35 * k, 0.33 * k, 0.3 * k, 1.0)
        return (0.45 * k, 0.22 * k, 0.16 * k, 1.0)
    return pixel


def main():
    os.makedirs(SOUNDS, exist_ok=True)
    os.makedirs(TEXTURES, exist_ok=True)
    rng = random.Random(15)
    write_wav("MonsterAlert", alert(rng))
    write_wav("MonsterChase", chase(rng))
    write_wav("MonsterDetect", detection(rng))
    write_wav("MonsterHeard", sniff(rng, 2, 0.2))
    write_wav("MonsterIdle", idle(rng))
    write_wav("MonsterJump", thud(rng, 0.35, 90))
    write_wav("MonsterScan", sniff(rng, 5, 0.25))
    write_wav("MonsterWander", footsteps(rng))
    write_wav("MonsterMelee", blow(rng))
    write_wav("MonsterHit", hurt(rng))
    write_wav("MonsterDie", die(rng))
    write_wav("NoiseMaker", rattle(rng))
    write_png("YardBrick", 128, 128, brick(7))
    # The sounds and decals of the attacks, retreat and death draw from a generator of their own, so
    # the ones above keep their bytes.
    more = random.Random(16)
    write_wav("MonsterSpit", spit(more))
    write_wav("MonsterSplat", splat(more))
    write_wav("MonsterReload", gurgle(more))
    write_wav("MonsterRetreat", whimper(more))
    write_wav("MonsterWounded", wounded(more))
    write_png("MonsterSpitDecal", 64, 64, splotch(21, (0.45, 0.75, 0.2), 5))
    write_png("MonsterBlood", 64, 64, splotch(22, (0.35, 0.03, 0.02), 7))


if __name__ == "__main__":
    main()
