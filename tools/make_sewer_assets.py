#!/usr/bin/env python3
"""Makes the sewer's textures and sounds. The textures (256 x 256, each one tiles on both axes):
wet brick courses, stained concrete, murky water with ripples, a bar grate, rusty metal and slime
streaks. The sounds (mono, at the rate of make_player_assets.py): five loops for the ambience
(dripping, machinery, flowing water, a gas hiss, a fan) and the one-off sounds of the grate, the
fuse box, the ladder, the key, the battery and the locked door.

The pictures are meant for a dark level lit by lamps: mid-dark values with relief and contrast and
never pure black, so a lamp brings out their detail. The grate's gaps and the slime's clear parts
carry an alpha of 0 over a dark colour: drawn opaque they read as a dark backing, drawn with the
blended shader they let the surface behind show.

The loops are built to repeat without a click: their tones complete whole cycles over the loop, their
noise is filtered round the loop (the filter starts from the state it ends in), their slow swells
have periods that divide the loop, and any sound event near the end wraps its tail to the start.

Drawn and synthesised with the standard library alone from fixed seeds, with the writers of
make_player_assets.py, so running it again writes the same bytes. Run it from anywhere: it writes
content/textures/*.png and content/sounds/*.wav (only the files it makes) and prints each name."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_player_assets import RATE, SOUNDS, TEXTURES, lowpass, normalise, smoothstep, value_noise, write_png, write_wav  # noqa: E402

SIZE = 256
# The darkest value any channel of an opaque texel takes: dark surfaces stay surfaces under a lamp.
FLOOR = 0.035

TEXTURE_NAMES = ("SewerBrick", "SewerConcrete", "SewerWater", "SewerGrate", "SewerRust", "SewerMoss")
# Loop length in seconds of each loopable sound.
LOOPS = {"SewerDrip": 4.0, "SewerMachinery": 6.0, "SewerWaterFlow": 5.0, "SewerGasHiss": 3.0, "SewerFan": 2.0}
ONE_SHOTS = {"SewerGrateOpen": 1.5, "SewerFuseClunk": 0.6, "SewerLadder": 2.5, "SewerKeyPickup": 0.5,
             "SewerBatteryPickup": 0.4, "SewerDoorLocked": 0.8}


# ---------------------------------------------------------------------------------------------
# Pictures. Every noise here is value_noise, which tiles over [0, 1) whatever its cell count, and
# every pattern repeats a whole number of times across the tile, so the textures wrap.

def fbm(seed, cells, octaves):
    """Tileable fractal noise in [0, 1]: octaves of value noise, each twice as fine and half as strong."""
    layers = [value_noise(seed + i, cells * 2 ** i) for i in range(octaves)]
    total = sum(0.5 ** i for i in range(octaves))
    def at(u, v):
        return sum(layer(u, v) * 0.5 ** i for i, layer in enumerate(layers)) / total
    return at


def grid_noise(seed, cells_u, cells_v):
    """Tileable value noise with its own cell count on each axis: few cells down and many across
    give vertical runs."""
    rng = random.Random(seed)
    lattice = [[rng.random() for _ in range(cells_u)] for _ in range(cells_v)]
    def at(u, v):
        x, y = (u % 1.0) * cells_u, (v % 1.0) * cells_v
        x0, y0 = int(x), int(y)
        x1, y1 = (x0 + 1) % cells_u, (y0 + 1) % cells_v
        fx, fy = smoothstep(0, 1, x - x0), smoothstep(0, 1, y - y0)
        top = lattice[y0][x0] * (1 - fx) + lattice[y0][x1] * fx
        bottom = lattice[y1][x0] * (1 - fx) + lattice[y1][x1] * fx
        return top * (1 - fy) + bottom * fy
    return at


def wrapped(a, b):
    """The distance from a to b in pixels round the tile."""
    d = abs(a - b) % SIZE
    return min(d, SIZE - d)


def shade(colour, k, alpha=1.0):
    return tuple(max(FLOOR, min(1.0, c * k)) for c in colour) + (alpha,)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def sewer_brick():
    """Old sewer brick, grimed grey-brown with only a trace of its red left, 8 courses of 4
    (half-brick bond), sunk mortar, chipped edges, and water running down in dark streaks that
    shine where they are wettest. Kept dull so that a warm lamp shows brick, not fresh clay."""
    rng = random.Random(301)
    course, length, joint = SIZE // 8, SIZE // 4, 4
    tints = [[(rng.uniform(0.75, 1.15), rng.uniform(-0.04, 0.05)) for _ in range(4)] for _ in range(8)]
    surface, grain = fbm(302, 4, 4), value_noise(303, 64)
    streaks = grid_noise(304, 40, 3)
    glints = value_noise(305, 96)
    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        row = y // course
        shift = length // 2 if row % 2 else 0
        col = ((x + shift) % SIZE) // length
        bx, by = (x + shift) % length, y % course  # position inside the brick's cell
        # Distance to the nearest joint, in pixels: 0 at the mortar's middle.
        edge = min(bx, length - 1 - bx, by, course - 1 - by) - joint / 2
        wet = smoothstep(0.5, 0.8, streaks(u, v))
        # The film of water: a fine sheen over the whole run of a streak, brightest along its middle.
        sheen = 0.05 * wet * smoothstep(0.55, 0.75, glints(u, v))
        if edge < 0:
            k = 0.55 + 0.35 * surface(u, v) + 0.15 * (grain(u, v) - 0.5)
            r, g, b, a = shade(mix((0.2, 0.21, 0.19), (0.12, 0.15, 0.12), wet), k * (1 - 0.3 * wet))
            return (r + sheen, g + sheen, b + sheen, a)
        tint, warm = tints[row][col]
        # Relief: edges darken, the top edge of each brick catches the light, the bottom falls away.
        bevel = 0.75 + 0.25 * smoothstep(0, 3, edge)
        relief = 1.0 + 0.18 * smoothstep(4, 1, by - joint / 2) - 0.2 * smoothstep(course - 4, course - 1, by + joint / 2)
        chip = 0.55 if grain(u, v) < 0.18 and edge < 4 else 1.0
        k = tint * bevel * relief * chip * (0.62 + 0.45 * surface(u, v) + 0.18 * (grain(u, v) - 0.5))
        # Grey-brown with a little warmth that varies brick to brick; grime greys it further.
        base = mix((0.27 + warm, 0.2 + warm / 3, 0.16 - warm / 3), (0.21, 0.21, 0.19), 0.45 * surface(v, u))
        r, g, b, a = shade(mix(base, (0.13, 0.13, 0.12), 0.65 * wet), k * (1 - 0.35 * wet))
        glint = 0.2 * smoothstep(0.8, 0.88, glints(u, v)) * (0.3 + wet) + sheen
        return (min(1, r + glint), min(1, g + glint), min(1, b + glint * 0.95), a)
    return pixel


def sewer_concrete():
    """Grey concrete stained green-brown, with darker runs from above, pits and hairline cracks."""
    rng = random.Random(311)
    base, stain, runs = fbm(312, 4, 4), fbm(313, 3, 3), grid_noise(314, 28, 2)
    crack, broken, grain = fbm(315, 3, 3), value_noise(317, 5), value_noise(316, 128)
    pits = [(rng.randrange(SIZE), rng.randrange(SIZE), rng.uniform(1.0, 2.6)) for _ in range(70)]
    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        k = 0.62 + 0.4 * base(u, v) + 0.12 * (grain(u, v) - 0.5)
        colour = (0.44, 0.43, 0.4)
        colour = mix(colour, (0.27, 0.31, 0.2), smoothstep(0.5, 0.72, stain(u, v)))
        colour = mix(colour, (0.33, 0.26, 0.18), 0.5 * smoothstep(0.6, 0.78, stain(v, u)))
        k *= 1 - 0.3 * smoothstep(0.6, 0.85, runs(u, v))
        # A crack is where a smooth noise crosses its middle, kept only where a second noise allows,
        # so the closed contours break into wandering lines.
        k *= 1 - 0.5 * smoothstep(0.012, 0.0, abs(crack(u, v) - 0.5)) * smoothstep(0.55, 0.7, broken(u, v))
        for px, py, pr in pits:
            dx, dy = min(abs(x - px), SIZE - abs(x - px)), min(abs(y - py), SIZE - abs(y - py))
            if dx < 4 and dy < 4:
                k *= 1 - 0.45 * smoothstep(pr, pr * 0.4, math.hypot(dx, dy))
        return shade(colour, k)
    return pixel


def sewer_water():
    """Murky dark-green water: small ripples bent by a slow current, their lit flanks glinting in
    thin lines, darker deeps and floating scum in patches."""
    rng = random.Random(321)
    # Whole wave numbers across the tile so every wave wraps.
    waves = [(rng.randint(-6, 6), rng.randint(5, 14), rng.uniform(0, 2 * math.pi), rng.uniform(0.4, 1.0))
             for _ in range(7)]
    warp, depth, scum, specks = fbm(322, 3, 3), fbm(323, 2, 3), fbm(324, 4, 3), value_noise(325, 128)
    def height(u, v):
        w = 0.9 * (warp(u, v) - 0.5)
        return sum(a * math.sin(2 * math.pi * (kx * u + ky * v) + p + 2 * math.pi * w) for kx, ky, p, a in waves)
    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        # The slope towards the light (from the upper left) decides how much a ripple glints.
        slope = height(u, v) - height(u - 1.0 / SIZE, v - 1.0 / SIZE)
        glint = smoothstep(0.12, 0.3, slope)
        d = depth(u, v)
        colour = mix((0.05, 0.1, 0.07), (0.1, 0.17, 0.1), d)
        film = smoothstep(0.6, 0.72, scum(u, v))
        colour = mix(colour, (0.2, 0.21, 0.12), film * (0.55 + 0.45 * specks(u, v)))
        r, g, b, a = shade(colour, 0.8 + 0.3 * d - 0.15 * smoothstep(0.0, -0.25, slope))
        lift = glint * (0.11 - 0.07 * film)
        return (r + lift * 0.75, g + lift, b + lift * 0.8, a)
    return pixel


def sewer_grate():
    """Four round iron bars per tile held by two flat cross bars, rusted and lit from the upper
    left; between them a dark backing with an alpha of 0."""
    rust, grain = fbm(331, 4, 3), value_noise(332, 64)
    spacing, radius = SIZE // 4, 7.0
    cross_spacing, half_height = SIZE // 2, 8.0
    def metal(u, v, k):
        colour = mix((0.26, 0.25, 0.26), (0.42, 0.22, 0.11), smoothstep(0.4, 0.65, rust(u, v)))
        return shade(colour, k * (0.85 + 0.3 * (grain(u, v) - 0.5)))
    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        # Across a round bar: n is -1 at its left edge, +1 at its right; lit from the left.
        dx = (x + 0.5) % spacing - spacing / 2
        dy = (y + 0.5) % cross_spacing - cross_spacing / 2
        if abs(dy) < half_height:
            t = dy / half_height
            k = 0.75 + 0.35 * smoothstep(0.2, -0.9, t) - 0.3 * smoothstep(0.6, 1.0, t)
            return metal(u, v, k)[:3] + (smoothstep(half_height, half_height - 1, abs(dy)),)
        if abs(dx) < radius:
            n = dx / radius
            k = 0.35 + 0.75 * math.sqrt(max(0.0, 1 - n * n)) * (0.8 - 0.35 * n)
            # The cross bar's shadow just below it.
            k *= 1 - 0.4 * smoothstep(half_height + 6, half_height, abs(dy)) * (dy > 0)
            return metal(u, v, k)[:3] + (smoothstep(radius, radius - 1, abs(dx)),)
        return (0.05, 0.055, 0.05, 0.0)
    return pixel


def sewer_rust():
    """Rusty metal: scraps of dark grey-green paint left on orange-brown rust, lighter at the
    flaking edges, with pits and darker runs downward."""
    paint, runs, grain = fbm(341, 4, 4), grid_noise(342, 36, 2), value_noise(343, 128)
    pits, patina = value_noise(344, 48), fbm(345, 3, 3)
    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        p = paint(u, v)
        rust = mix((0.4, 0.2, 0.09), (0.26, 0.13, 0.07), patina(u, v))
        k = 0.8 + 0.35 * (grain(u, v) - 0.5)
        if p > 0.58:
            colour = (0.22, 0.26, 0.24)
            k *= 0.9 + 0.3 * smoothstep(0.58, 0.7, p)
        else:
            # Flaking edge: a bright rim of fresh rust where the paint has just come off.
            colour = mix(rust, (0.58, 0.32, 0.14), smoothstep(0.5, 0.575, p))
            k *= 1 - 0.45 * smoothstep(0.8, 0.9, pits(u, v))
        k *= 1 - 0.25 * smoothstep(0.6, 0.85, runs(u, v))
        return shade(colour, k)
    return pixel


def sewer_moss():
    """Slime run down a wall: yellow-green drips that wander a little, thin out and end in a bead,
    and dark moss tufts where they gather; opaque where there is slime, clear (over dark wet stone)
    where not."""
    rng = random.Random(351)
    # Each drip: column, top row, length, width, wobble phase; all in pixels and round the tile.
    drips = [(rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(50, 170), rng.uniform(4.0, 10.0), rng.uniform(0, 6.3))
             for _ in range(14)]
    moss, grain = fbm(353, 4, 3), value_noise(354, 128)
    def drip_at(x, y):
        """How much slime covers the pixel, 0 to 1, and how near the middle of a drip it is."""
        cover = core = 0.0
        for cx, top, length, width, phase in drips:
            along = (y - top) % SIZE
            if along > length + width * 2:
                continue
            t = along / length
            centre = cx + 3.0 * math.sin(phase + along / 23.0)
            # The drip narrows towards its end, then swells into a bead.
            half = width * (1.0 - 0.55 * min(t, 1.0))
            d = wrapped(x, centre)
            if t > 1.0:
                d = math.hypot(d, along - length)
                half = width * 0.9
            c = smoothstep(half + 3.0, half - 1.0, d)
            if c > cover:
                cover, core = c, smoothstep(half, 0.0, d)
        return cover, core
    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        streak, core = drip_at(x, y)
        tuft = smoothstep(0.6, 0.72, moss(u, v))
        k = 0.75 + 0.4 * (grain(u, v) - 0.5)
        colour = mix((0.15, 0.17, 0.13), mix((0.24, 0.33, 0.11), (0.4, 0.48, 0.15), core), smoothstep(0.0, 0.5, streak))
        colour = mix(colour, (0.14, 0.25, 0.08), tuft * (0.6 + 0.4 * grain(u * 2 % 1, v * 2 % 1)))
        r, g, b, _ = shade(colour, k)
        sheen = 0.1 * smoothstep(0.6, 0.95, core)
        return (r + sheen, g + sheen, b + sheen * 0.5, max(streak * (0.6 + 0.4 * core), smoothstep(0.55, 0.68, moss(u, v))))
    return pixel


def pictures():
    os.makedirs(TEXTURES, exist_ok=True)
    for name, make in zip(TEXTURE_NAMES, (sewer_brick, sewer_concrete, sewer_water, sewer_grate, sewer_rust, sewer_moss)):
        write_png(name, SIZE, SIZE, make())


# ---------------------------------------------------------------------------------------------
# Sounds.

def seconds_to_samples(seconds):
    return int(round(RATE * seconds))


def loop_lowpass(samples, k):
    """A one-pole low pass run round the loop: a first pass finds the state the filter ends in,
    a second starts from it, so the filtered loop's end flows into its start."""
    y = 0.0
    for s in samples:
        y += k * (s - y)
    out = []
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def loop_highpass(samples, k):
    return [s - l for s, l in zip(samples, loop_lowpass(samples, k))]


def loop_noise(rng, n, k):
    return loop_lowpass([rng.uniform(-1, 1) for _ in range(n)], k)


def loop_tone(n, hertz):
    """A sine rounded to the nearest frequency that makes whole cycles over n samples."""
    cycles = max(1, round(hertz * n / RATE))
    return lambda i: math.sin(2 * math.pi * cycles * i / n)


def add_wrapped(out, start, event):
    """Adds an event into a loop at `start`; what runs past the end comes round to the beginning."""
    n = len(out)
    for i, s in enumerate(event):
        out[(start + i) % n] += s


def add_at(out, start, event):
    for i, s in enumerate(event[:max(0, len(out) - start)]):
        out[start + i] += s


def ring(seconds, partials, decay, rng=None, noise=0.0, attack=0.001):
    """A struck thing: sine partials (hertz, gain) under one exponential decay, with a touch of noise."""
    out = []
    for i in range(seconds_to_samples(seconds)):
        t = i / RATE
        tone = sum(g * math.sin(2 * math.pi * f * t) for f, g in partials)
        hiss = rng.uniform(-1, 1) * noise if rng else 0.0
        out.append((tone + hiss) * min(1.0, t / attack) * math.exp(-t / decay))
    return out


def echo(samples, taps):
    """Sparse echoes (delay seconds, gain), the hollow sound of a tunnel."""
    out = list(samples)
    for delay, gain in taps:
        d = seconds_to_samples(delay)
        for i in range(len(samples) - d):
            out[i + d] += samples[i] * gain
    return out


def drip(rng):
    """Drops falling into shallow water at uneven times, each a short rising plink and its echoes,
    over the faint hollow rush of the tunnel."""
    n = seconds_to_samples(LOOPS["SewerDrip"])
    out = [1.2 * s for s in loop_noise(rng, n, 0.02)]
    at = 0.15
    while at < LOOPS["SewerDrip"]:
        pitch, gain = rng.uniform(900, 1700), rng.uniform(0.4, 1.0)
        plink, phase = [], 0.0
        for i in range(seconds_to_samples(0.09)):
            t = i / RATE
            phase += 2 * math.pi * pitch * (1 + 2.5 * t / 0.09) / RATE
            plink.append(math.sin(phase) * math.exp(-t / 0.025) * min(1.0, t / 0.002) * gain)
        add_wrapped(out, seconds_to_samples(at), echo(plink + [0.0] * seconds_to_samples(0.5), ((0.11, 0.35), (0.23, 0.18), (0.37, 0.08))))
        at += rng.uniform(0.35, 0.9)
    return normalise(out, 0.6)


def machinery(rng):
    """A pump's hum: mains tones with a slow beat, a rumble, and a valve's knock every 1.5 s."""
    n = seconds_to_samples(LOOPS["SewerMachinery"])
    hum = [loop_tone(n, f) for f in (50, 100, 150, 201)]
    beat = loop_tone(n, 1 / 3)
    rumble = loop_noise(rng, n, 0.01)
    top = max(abs(s) for s in rumble)
    out = []
    for i in range(n):
        swell = 0.8 + 0.2 * beat(i)
        tone = 0.6 * hum[0](i) + 0.35 * hum[1](i) + 0.2 * hum[2](i) + 0.12 * hum[3](i) * swell
        out.append(tone * swell * 0.5 + 0.6 * rumble[i] / top)
    for k in range(4):
        knock = ring(0.4, ((62, 1.0), (171, 0.4), (433, 0.15)), 0.07, rng, 0.2)
        add_wrapped(out, seconds_to_samples(0.4 + 1.5 * k), [0.6 * s for s in knock])
    return normalise(out, 0.6)


def water_flow(rng):
    """Water running along a channel: a band of rushing noise that swells and eases, and bubbles."""
    n = seconds_to_samples(LOOPS["SewerWaterFlow"])
    rush = loop_highpass(loop_noise(rng, n, 0.25), 0.02)
    body = loop_noise(rng, n, 0.03)
    swell = [loop_tone(n, f) for f in (0.4, 1.0)]
    peak_rush = max(abs(s) for s in rush)
    peak_body = max(abs(s) for s in body)
    out = [(0.5 * rush[i] / peak_rush + 0.5 * body[i] / peak_body) * (0.8 + 0.12 * swell[0](i) + 0.08 * swell[1](i))
           for i in range(n)]
    at = 0.05
    while at < LOOPS["SewerWaterFlow"]:
        bubble, phase, f0 = [], 0.0, rng.uniform(250, 600)
        for i in range(seconds_to_samples(0.05)):
            t = i / RATE
            phase += 2 * math.pi * f0 * (1 + 6 * t) / RATE
            bubble.append(math.sin(phase) * math.exp(-t / 0.015) * 0.35)
        add_wrapped(out, seconds_to_samples(at), bubble)
        at += rng.uniform(0.08, 0.4)
    return normalise(out, 0.55)


def gas_hiss(rng):
    """Gas escaping from a cracked pipe: a steady high hiss with a slow flutter."""
    n = seconds_to_samples(LOOPS["SewerGasHiss"])
    hiss = loop_highpass(loop_noise(rng, n, 0.6), 0.15)
    flutter = [loop_tone(n, f) for f in (1.0, 7.0)]
    return normalise([s * (0.85 + 0.1 * flutter[0](i) + 0.05 * flutter[1](i)) for i, s in enumerate(hiss)], 0.45)


def fan(rng):
    """A ventilation fan: a motor's hum and the blades beating the air twelve times a second."""
    n = seconds_to_samples(LOOPS["SewerFan"])
    air = loop_noise(rng, n, 0.08)
    peak = max(abs(s) for s in air)
    blades, motor, whine = loop_tone(n, 12), loop_tone(n, 100), loop_tone(n, 370)
    out = []
    for i in range(n):
        beat = 0.55 + 0.45 * (0.5 + 0.5 * blades(i)) ** 3
        out.append(0.7 * air[i] / peak * beat + 0.25 * motor(i) + 0.06 * whine(i))
    return normalise(out, 0.55)


def grate_open(rng):
    """A rusted grate dragged up: a grinding screech that rises and slows, then the clank of it
    catching at the top."""
    n = seconds_to_samples(ONE_SHOTS["SewerGrateOpen"])
    grind = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.4)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 420 + 260 * t + 60 * math.sin(2 * math.pi * 5.3 * t)
        phase += 2 * math.pi * f / RATE
        rough = math.copysign(abs(math.sin(phase)) ** 0.3, math.sin(phase))
        env = smoothstep(0, 0.08, t) * (1 - smoothstep(0.95, 1.15, t)) * (0.7 + 0.3 * math.sin(2 * math.pi * 9 * t) ** 2)
        out.append((0.35 * rough + 0.6 * grind[i]) * env)
    clank = ring(0.4, ((180, 1.0), (467, 0.6), (1123, 0.35), (2210, 0.15)), 0.09, rng, 0.3)
    add_at(out, seconds_to_samples(1.08), [1.4 * s for s in clank])
    return normalise(out, 0.8)


def fuse_clunk(rng):
    """A fuse pushed home: a sharp click, a heavy low clunk and the ring of the box's metal."""
    out = ring(0.6, ((75, 1.0), (118, 0.5)), 0.06)
    add_at(out, 0, ring(0.6, ((640, 0.3), (1510, 0.2), (2730, 0.1)), 0.12, rng, 0.15))
    add_at(out, 0, ring(0.02, ((3500, 0.4),), 0.004, rng, 0.8))
    return normalise(out, 0.8)


def ladder(rng):
    """Climbing an iron ladder: five hand-and-boot knocks on its rungs, each with a hollow ring."""
    out = [0.0] * seconds_to_samples(ONE_SHOTS["SewerLadder"])
    for k in range(5):
        pitch = rng.uniform(0.92, 1.08)
        step = ring(0.45, ((210 * pitch, 1.0), (563 * pitch, 0.45), (1190 * pitch, 0.25)), 0.08, rng, 0.25)
        scrape = [rng.uniform(-1, 1) * 0.15 * math.exp(-i / RATE / 0.03) for i in range(seconds_to_samples(0.1))]
        at = seconds_to_samples(0.08 + 0.47 * k + rng.uniform(-0.03, 0.03))
        add_at(out, at, [s * (1.0 - 0.1 * k) for s in step])
        add_at(out, at + seconds_to_samples(0.2), scrape)
    return normalise(out, 0.75)


def key_pickup(rng):
    """A ring of keys lifted: a quick jingle of small bright clinks."""
    out = [0.0] * seconds_to_samples(ONE_SHOTS["SewerKeyPickup"])
    at = 0.01
    for _ in range(7):
        f = rng.uniform(2600, 4600)
        clink = ring(0.12, ((f, 1.0), (f * 2.76, 0.4)), 0.025, rng, 0.1)
        add_at(out, seconds_to_samples(at), [s * rng.uniform(0.5, 1.0) for s in clink])
        at += rng.uniform(0.03, 0.055)
    return normalise(out, 0.6)


def battery_pickup(rng):
    """A battery taken: a plastic snap and a short rattle in the hand."""
    out = ring(0.4, ((1800, 0.6), (3100, 0.3)), 0.01, rng, 0.7)
    for k in range(3):
        tick = ring(0.05, ((900 + 300 * k, 0.5),), 0.008, rng, 0.5)
        add_at(out, seconds_to_samples(0.1 + 0.06 * k), [s * (0.6 - 0.15 * k) for s in tick])
    return normalise(out, 0.6)


def door_locked(rng):
    """A heavy iron door that does not give: two jerks of the handle against the bolt and the
    dull boom of the door in its frame."""
    out = [0.0] * seconds_to_samples(ONE_SHOTS["SewerDoorLocked"])
    for at, gain in ((0.0, 1.0), (0.3, 0.8)):
        latch = ring(0.12, ((520, 0.6), (1340, 0.4)), 0.02, rng, 0.6)
        boom = ring(0.45, ((68, 1.0), (97, 0.6), (240, 0.2)), 0.12, rng, 0.1, attack=0.004)
        add_at(out, seconds_to_samples(at), [s * gain for s in latch])
        add_at(out, seconds_to_samples(at + 0.01), [s * gain * 0.9 for s in boom])
    return normalise(out, 0.8)


def fade_out(samples, seconds=0.04):
    """Brings a one-off sound's last few milliseconds down to silence, so a tail cut by the sound's
    length ends without a click."""
    n, fade = len(samples), seconds_to_samples(seconds)
    return [s * min(1.0, (n - 1 - i) / fade) for i, s in enumerate(samples)]


def sounds():
    os.makedirs(SOUNDS, exist_ok=True)
    makers = {"SewerDrip": drip, "SewerMachinery": machinery, "SewerWaterFlow": water_flow, "SewerGasHiss": gas_hiss,
              "SewerFan": fan, "SewerGrateOpen": grate_open, "SewerFuseClunk": fuse_clunk, "SewerLadder": ladder,
              "SewerKeyPickup": key_pickup, "SewerBatteryPickup": battery_pickup, "SewerDoorLocked": door_locked}
    # Each sound draws from a generator of its own, so changing one leaves the others' bytes alone.
    for seed, name in enumerate(list(LOOPS) + list(ONE_SHOTS)):
        samples = makers[name](random.Random(1900 + seed))
        write_wav(name, samples if name in LOOPS else fade_out(samples))


if __name__ == "__main__":
    pictures()
    sounds()
