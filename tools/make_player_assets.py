#!/usr/bin/env python3
"""Makes the pictures and sounds of the player templates: the night-vision device's display (viewfinder
brackets, the charge bar's frame, its segment skins, the recording mark), the breath overlay, the
on-screen button pictures, the room's wall and floor texture, and the breathing, jump, click, flicker,
device-switch and take sounds. Everything is drawn or synthesised here from noise, tones and gradients
with the standard library alone, from a fixed seed, so running it again writes the same bytes.

Run it from anywhere: it writes content/textures/*.png and content/sounds/*.wav (only the files it
makes) and prints each file's name."""

import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_io import encode_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TEXTURES = os.path.join(ROOT, "content", "textures")
SOUNDS = os.path.join(ROOT, "content", "sounds")
RATE = 22050


# ---------------------------------------------------------------------------------------------
# Pictures: RGBA rows, written as 8-bit PNG.

def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats in [0, 1]; y = 0 is the top row."""
    rgba = bytearray()
    for y in range(height):
        for x in range(width):
            for v in pixel(x, y):
                rgba.append(max(0, min(255, int(round(v * 255)))))
    path = os.path.join(TEXTURES, name + ".png")
    with open(path, "wb") as f:
        f.write(encode_png(width, height, rgba))
    print(os.path.relpath(path, ROOT))


def smoothstep(a, b, x):
    t = max(0.0, min(1.0, (x - a) / (b - a))) if b != a else float(x >= a)
    return t * t * (3 - 2 * t)


def value_noise(seed, cells):
    """A tileable value-noise function of (u, v) in [0, 1) over `cells` x `cells` lattice points."""
    rng = random.Random(seed)
    lattice = [[rng.random() for _ in range(cells)] for _ in range(cells)]
    def at(u, v):
        x, y = u * cells, v * cells
        x0, y0 = int(x) % cells, int(y) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        fx, fy = smoothstep(0, 1, x - int(x)), smoothstep(0, 1, y - int(y))
        top = lattice[y0][x0] * (1 - fx) + lattice[y0][x1] * fx
        bottom = lattice[y1][x0] * (1 - fx) + lattice[y1][x1] * fx
        return top * (1 - fy) + bottom * fy
    return at


def bracket(right):
    """A viewfinder bracket 25 x 120: a thin vertical bar with short arms towards the centre."""
    def pixel(x, y):
        inner = 24 - x if right else x  # distance from the outer edge
        bar = 2 <= inner <= 5
        arm = (y <= 4 or y >= 115) and 2 <= inner <= 22
        a = 0.9 if (bar or arm) else 0.0
        return (0.85, 1.0, 0.85, a)
    return pixel


def bar_frame(x, y):
    """The charge bar's frame 90 x 36: an outline with a terminal nub on the right."""
    w, h = 90, 36
    body = x < 82
    edge = body and (x < 3 or x > 78 or y < 3 or y > h - 4)
    nub = 82 <= x < 88 and 11 <= y < 25
    a = 0.95 if (edge or nub) else (0.25 if body else 0.0)
    return (0.9, 0.95, 0.9, a) if (edge or nub) else (0.0, 0.0, 0.0, a)


def bar_skin(colour):
    """One charge segment 25 x 23, lit from the top."""
    def pixel(x, y):
        shade = 1.0 - 0.35 * (y / 22)
        border = x in (0, 24) or y in (0, 22)
        a = 1.0
        r, g, b = colour
        k = 0.6 if border else shade
        return (r * k, g * k, b * k, a)
    return pixel


def rec_mark(x, y):
    """The recording mark 120 x 50: a red dot and the three bars of a tape-counter glyph."""
    dx, dy = x - 25, y - 25
    dot = math.hypot(dx, dy)
    if dot < 14:
        edge = smoothstep(14, 12.5, dot)
        return (0.95, 0.08, 0.05, edge)
    # Three blocky letters R E C drawn from bars, 12 px wide each, 20 px high.
    gx, gy = x - 48, y - 15
    if 0 <= gy < 20:
        letter, col = divmod(gx, 22)
        if 0 <= letter < 3 and col < 14:
            top, mid, bot = gy < 4, 8 <= gy < 12, gy >= 16
            left, right = col < 4, col >= 10
            on = {
                0: left or top or (mid and col < 12) or (right and gy < 10) or (col >= 6 + (gy - 10) // 2 and gy >= 12 and col < 10 + (gy - 10) // 2),
                1: left or top or mid or bot,
                2: left or top or bot,
            }[letter]
            if on:
                return (0.95, 0.95, 0.95, 0.95)
    return (0, 0, 0, 0)


def round_button(glyph, tint):
    """A 128 x 128 translucent round touch button with a glyph(u, v) -> bool in [-1, 1] coordinates."""
    def pixel(x, y):
        u, v = (x - 63.5) / 63.5, (y - 63.5) / 63.5
        r = math.hypot(u, v)
        if r > 1.0:
            return (0, 0, 0, 0)
        ring = smoothstep(0.86, 0.9, r) * smoothstep(1.0, 0.96, r)
        fill = 0.28 * (1.0 - 0.4 * r)
        if glyph(u, v):
            return (tint[0], tint[1], tint[2], 0.9)
        if ring > 0:
            return (0.9, 0.9, 0.9, 0.7 * ring + fill)
        return (0.05, 0.05, 0.06, fill)
    return pixel


def glyph_camera(u, v):
    body = -0.45 <= u <= 0.25 and -0.3 <= v <= 0.3
    lens = 0.25 < u <= 0.55 and abs(v) <= 0.12 + (u - 0.25) * 0.6
    hole = math.hypot(u + 0.1, v) < 0.13
    return (body or lens) and not hole


def glyph_battery(u, v):
    shell = -0.5 <= u <= 0.4 and -0.25 <= v <= 0.25
    inner = -0.42 <= u <= 0.32 and -0.17 <= v <= 0.17
    nub = 0.4 < u <= 0.5 and abs(v) <= 0.1
    bolt = abs(v + (u + 0.05) * 1.2) < 0.07 and abs(u + 0.05) < 0.2
    return (shell and not inner) or nub or bolt


def glyph_pause(u, v):
    return abs(v) <= 0.4 and (-0.3 <= u <= -0.1 or 0.1 <= u <= 0.3)


def glyph_torch(u, v):
    handle = -0.55 <= u <= 0.0 and abs(v) <= 0.12
    head = 0.0 < u <= 0.3 and abs(v) <= 0.12 + u * 0.7
    beam = 0.38 < u <= 0.6 and abs(v) <= 0.05 + (u - 0.38) * 1.5 and int((v + 1) * 10) % 3 == 0
    return handle or head or beam


def glyph_arrow_up(u, v):
    shaft = abs(u) <= 0.1 and -0.1 <= v <= 0.45
    head = v < -0.05 and v > -0.5 and abs(u) <= (v + 0.5) * 0.9
    return shaft or head


def glyph_run(u, v):
    chevron = lambda o: abs(abs(v) - (u - o) * -1.0) < 0.09 and -0.4 < v < 0.4 and o - 0.45 < u < o
    return chevron(0.05) or chevron(0.45)


def glyph_pad(u, v):
    r = math.hypot(u, v)
    return 0.3 < r < 0.38


def breath_overlay():
    """A 256 x 256 vignette that darkens the edges of the screen with a touch of red."""
    noise = value_noise(11, 8)
    def pixel(x, y):
        u, v = x / 255 * 2 - 1, y / 255 * 2 - 1
        r = math.hypot(u, v) / math.sqrt(2)
        a = smoothstep(0.35, 1.0, r) * (0.75 + 0.25 * noise(x / 256, y / 256))
        return (0.18, 0.02, 0.02, a)
    return pixel


def concrete(seed, base):
    """A 128 x 128 tileable stained-concrete texture."""
    coarse, fine = value_noise(seed, 8), value_noise(seed + 1, 32)
    rng = random.Random(seed + 2)
    grain = [[rng.random() for _ in range(128)] for _ in range(128)]
    def pixel(x, y):
        u, v = x / 128, y / 128
        k = 0.55 + 0.3 * coarse(u, v) + 0.1 * fine(u, v) + 0.08 * (grain[y][x] - 0.5)
        return (base[0] * k, base[1] * k, base[2] * k, 1.0)
    return pixel


def pictures():
    os.makedirs(TEXTURES, exist_ok=True)
    write_png("NVDBracketLeft", 25, 120, bracket(False))
    write_png("NVDBracketRight", 25, 120, bracket(True))
    write_png("NVDBatteryBar", 90, 36, bar_frame)
    # Segment skins by charge level: 0 (never drawn, an empty bar), 1 red, 2 amber, 3 green.
    skins = [(0.25, 0.25, 0.25), (0.9, 0.15, 0.1), (0.95, 0.7, 0.1), (0.3, 0.9, 0.35)]
    for level, colour in enumerate(skins):
        write_png("NVDBatterySkin%d" % level, 25, 23, bar_skin(colour))
    write_png("NVDRec", 120, 50, rec_mark)
    write_png("BreathVignette", 256, 256, breath_overlay())
    write_png("TouchNVD", 128, 128, round_button(glyph_camera, (0.6, 1.0, 0.6)))
    write_png("TouchNVDReload", 128, 128, round_button(glyph_battery, (1.0, 0.85, 0.3)))
    write_png("TouchPause", 128, 128, round_button(glyph_pause, (0.95, 0.95, 0.95)))
    write_png("TouchFlashLight", 128, 128, round_button(glyph_torch, (1.0, 0.95, 0.7)))
    write_png("TouchJump", 128, 128, round_button(glyph_arrow_up, (0.9, 0.9, 0.9)))
    write_png("TouchRun", 128, 128, round_button(glyph_run, (0.9, 0.9, 0.9)))
    write_png("TouchPad", 128, 128, round_button(glyph_pad, (0.8, 0.8, 0.8)))
    write_png("RoomConcrete", 128, 128, concrete(5, (0.55, 0.52, 0.48)))


# ---------------------------------------------------------------------------------------------
# Sounds: 16-bit mono PCM at 22050 Hz.

def write_wav(name, samples):
    path = os.path.join(SOUNDS, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))
    print(os.path.relpath(path, ROOT))


def lowpass(samples, k):
    out, y = [], 0.0
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def normalise(samples, peak=0.8):
    top = max(abs(s) for s in samples) or 1.0
    return [s / top * peak for s in samples]


def breathing(rng):
    """Two slow breaths, in and out: filtered noise under a swelling envelope."""
    seconds = 3.2
    n = int(RATE * seconds)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.08)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        phase = (t % 1.6) / 1.6
        # in (0 .. 0.4), pause, out (0.5 .. 0.95)
        env = math.sin(math.pi * phase / 0.4) if phase < 0.4 else (
            0.8 * math.sin(math.pi * (phase - 0.5) / 0.45) if 0.5 <= phase < 0.95 else 0.0)
        out.append(s * env * env)
    return normalise(out, 0.6)


def jump(rng):
    """A landing thud: a falling low tone with a burst of noise."""
    n = int(RATE * 0.35)
    out = []
    for i in range(n):
        t = i / RATE
        freq = 110 - 60 * t / 0.35
        env = math.exp(-t * 14)
        out.append(math.sin(2 * math.pi * freq * t) * env + rng.uniform(-1, 1) * math.exp(-t * 60) * 0.5)
    return normalise(lowpass(out, 0.3))


def click(rng):
    """A switch click: two short bright ticks."""
    n = int(RATE * 0.08)
    out = [0.0] * n
    for start, gain in ((0, 1.0), (int(RATE * 0.035), 0.6)):
        for i in range(int(RATE * 0.01)):
            if start + i < n:
                t = i / RATE
                out[start + i] += (math.sin(2 * math.pi * 3200 * t) + rng.uniform(-0.5, 0.5)) * math.exp(-t * 700) * gain
    return normalise(out, 0.7)


def flicker(rng):
    """A failing bulb: a mains buzz broken by crackles, looped."""
    n = int(RATE * 1.5)
    out = []
    gate = 1.0
    for i in range(n):
        t = i / RATE
        if i % 441 == 0:
            gate = 1.0 if rng.random() > 0.25 else 0.1
        buzz = 0.5 * math.sin(2 * math.pi * 100 * t) + 0.25 * math.sin(2 * math.pi * 300 * t)
        crackle = rng.uniform(-1, 1) if rng.random() < 0.02 else 0.0
        out.append(buzz * gate * 0.5 + crackle * 0.6)
    return normalise(out, 0.5)


def device_switch(rng):
    """The night-vision device switching: a rising electronic whine over a click."""
    n = int(RATE * 0.5)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 900 + 5000 * (t / 0.5) ** 2
        phase += 2 * math.pi * freq / RATE
        env = smoothstep(0, 0.03, t) * smoothstep(0.5, 0.35, t)
        out.append(0.3 * math.sin(phase) * env)
    for i, s in enumerate(click(rng)):
        out[i] += s
    return normalise(out, 0.6)


def take(rng):
    """Picking something up: a soft rustle and a low knock."""
    n = int(RATE * 0.4)
    rustle = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.25)
    out = []
    for i in range(n):
        t = i / RATE
        knock = math.sin(2 * math.pi * 180 * t) * math.exp(-max(0.0, t - 0.2) * 30) * (t >= 0.2)
        out.append(rustle[i] * smoothstep(0, 0.05, t) * smoothstep(0.25, 0.1, t) * 0.6 + knock)
    return normalise(out, 0.6)


def sounds():
    os.makedirs(SOUNDS, exist_ok=True)
    rng = random.Random(13)
    write_wav("Breathing", breathing(rng))
    write_wav("Jump", jump(rng))
    write_wav("Click", click(rng))
    write_wav("Flicker", flicker(rng))
    write_wav("DeviceSwitch", device_switch(rng))
    write_wav("Take", take(rng))


if __name__ == "__main__":
    pictures()
    sounds()
