#!/usr/bin/env python3
"""Screenshots along a scripted playthrough and a plot of the run seen from above.

    tools/playthrough_pictures.py SCENE INPUT FRAMES [OUT] [--seconds T] [--level NAME] ...

Runs `gloam run` headless on SCENE with the scripted INPUT for T seconds, shooting the frames listed
in FRAMES ("120,900,2400", or "evenly N" for N frames spread over the run) into OUT (default
docs/pictures/) as LEVEL_<frame>.png, LEVEL being SCENE unless --level names the scene the walk goes
on in. They are drawn at --size, the screen the script's clicks expect, and written at
--picture-size. The runner tracks the player and the monsters and traces the monsters' decisions
meanwhile; then the tool draws OUT/LEVEL_plot.png: the level (content/scenes/LEVEL.json) from above
with its walls and other static boxes, the player's path, each monster's path, a dot wherever a
monster took a new situation (coloured by that situation), the places of the screenshots numbered
in order, and a legend. With --no-run it only draws the plot from the track and trace already in
--logs.

The plot is a PNG written with the standard library alone (tools/png_io.py); north is up."""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_io import ALL_FILTERS, encode_png, read_png  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# ---------------------------------------------------------------------------------------------
# The level's boxes, from its scene file.

BUILT_IN_LAYERS = {0: "Default", 1: "TransparentFX", 2: "Ignore Raycast", 4: "Water", 5: "UI"}


class PlotError(Exception):
    """A file the plot needs is missing or malformed; the message names the file and the field."""


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def quat_rotate(q, v):
    x, y, z, _ = quat_mul(quat_mul(q, (v[0], v[1], v[2], 0.0)), (-q[0], -q[1], -q[2], q[3]))
    return (x, y, z)


def axis_angle(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def rotation_of(value, where):
    """A scene file's rotation: Euler degrees [x, y, z] (applied z, then x, then y, as the engine
    does) or a quaternion [x, y, z, w]."""
    if not isinstance(value, list) or len(value) not in (3, 4) or not all(isinstance(v, (int, float)) for v in value):
        raise PlotError("%s: rotation: expected [x, y, z] degrees or a quaternion [x, y, z, w]" % where)
    if len(value) == 4:
        length = math.sqrt(sum(v * v for v in value)) or 1.0
        return tuple(v / length for v in value)
    qx, qy, qz = (axis_angle(axis, d) for axis, d in zip(((1, 0, 0), (0, 1, 0), (0, 0, 1)), value))
    return quat_mul(quat_mul(qy, qx), qz)


def vector_of(value, default, where, field):
    if value is None:
        return default
    if not isinstance(value, list) or len(value) != 3 or not all(isinstance(v, (int, float)) for v in value):
        raise PlotError("%s: %s: expected three numbers" % (where, field))
    return tuple(float(v) for v in value)


class Box:
    """A box collider's footprint: `corners` are its eight corners in the world, `kind` is "wall"
    (on the layer Walls), "blocker" (on Obstruction), "slab" (a floor, ceiling or platform: much
    wider than it is high) or "static" (any other box that stands in the way)."""

    def __init__(self, name, kind, corners):
        self.name, self.kind, self.corners = name, kind, corners

    def footprint(self):
        """The outline seen from above: the convex hull of the corners in (x, z)."""
        return convex_hull([(c[0], c[2]) for c in self.corners])

    def height(self):
        return self.top() - self.bottom()

    def bottom(self):
        return min(c[1] for c in self.corners)

    def top(self):
        return max(c[1] for c in self.corners)

    def centre(self):
        return (sum(c[0] for c in self.corners) / 8, sum(c[2] for c in self.corners) / 8)


# The height band a walking body fills above the floor it stands on, in metres: a box that reaches
# into this band over some floor stands in the way; one that does not over any (a lintel above a
# doorway, a beam, a slab's edge) is left out of the plan.
BODY_BAND = (0.3, 1.8)
# How far beyond a floor's edge a box still stands on it: walls are built round their floors.
FLOOR_REACH_METRES = 1.0


def extent(box, grow=0.0):
    """(x min, z min, x max, z max) of a box's footprint, grown by `grow` metres on every side."""
    hull = box.footprint()
    xs, zs = [p[0] for p in hull], [p[1] for p in hull]
    return (min(xs) - grow, min(zs) - grow, max(xs) + grow, max(zs) + grow)


def overlap_area(a, b):
    return max(0.0, min(a[2], b[2]) - max(a[0], b[0])) * max(0.0, min(a[3], b[3]) - max(a[1], b[1]))


def drop_overhead(boxes):
    """The boxes without those that block no walking body. A slab is a ceiling when another slab
    lies under it (sharing some square metres of footprint), else a floor. The floors under a box
    are those whose footprint, grown by FLOOR_REACH_METRES, holds the box's centre (y = 0 without)."""
    slabs = [b for b in boxes if b.kind == "slab"]
    floors = [b for b in slabs
              if not any(o is not b and o.top() <= b.bottom() and overlap_area(extent(o), extent(b)) > 0.5 for o in slabs)]
    reaches = [(f.top(), extent(f, FLOOR_REACH_METRES)) for f in floors]
    kept = []
    for box in boxes:
        if box.kind != "slab":
            x, z = box.centre()
            under = [top for top, (x0, z0, x1, z1) in reaches if x0 <= x <= x1 and z0 <= z <= z1] or [0.0]
            if not any(box.bottom() < f + BODY_BAND[1] and box.top() > f + BODY_BAND[0] for f in under):
                continue
        kept.append(box)
    return kept


def convex_hull(points):
    pts = sorted(set((round(x, 9), round(z, 9)) for x, z in points))
    if len(pts) <= 2:
        return pts
    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def scene_boxes(scene, path="scene"):
    """Every static, solid box collider of active objects in a parsed scene file, in world space,
    but those overhead. Objects made from templates are left out (they are the characters and props
    that move)."""
    if not isinstance(scene, dict) or not isinstance(scene.get("objects"), list):
        raise PlotError("%s: objects: expected a list of objects" % path)
    layers = dict(BUILT_IN_LAYERS)
    for key, name in (scene.get("layers") or {}).items():
        if not key.isdigit() or not isinstance(name, str):
            raise PlotError('%s: layers: "%s" must be a layer number naming a string' % (path, key))
        layers[int(key)] = name
    boxes = []

    def walk(node, where, parent):
        if not isinstance(node, dict):
            raise PlotError("%s: expected an object" % where)
        if node.get("active", True) is False or "template" in node:
            return
        label = '%s "%s"' % (where, node.get("name", ""))
        position = vector_of(node.get("position"), (0.0, 0.0, 0.0), label, "position")
        scale = vector_of(node.get("scale"), (1.0, 1.0, 1.0), label, "scale")
        rotation = rotation_of(node["rotation"], label) if "rotation" in node else (0.0, 0.0, 0.0, 1.0)
        p_pos, p_rot, p_scale = parent
        offset = quat_rotate(p_rot, tuple(a * b for a, b in zip(p_scale, position)))
        world = (tuple(a + b for a, b in zip(p_pos, offset)), quat_mul(p_rot, rotation),
                 tuple(a * b for a, b in zip(p_scale, scale)))
        layer = node.get("layer", 0)
        layer_name = layer if isinstance(layer, str) else layers.get(layer, str(layer))
        components = node.get("components") or []
        types = {c.get("type") for c in components if isinstance(c, dict)}
        moves = bool(types & {"PhysicsBody", "CharacterController", "FirstPersonController"})
        for i, c in enumerate(components):
            if not isinstance(c, dict) or c.get("type") != "BoxCollider" or c.get("enabled", True) is False:
                continue
            fields = c.get("fields") or {}
            if fields.get("isTrigger") or moves:
                continue
            at = "%s: components[%d] BoxCollider" % (label, i)
            size = vector_of(fields.get("size"), (1.0, 1.0, 1.0), at, "size")
            centre = vector_of(fields.get("center"), (0.0, 0.0, 0.0), at, "center")
            corners = []
            for sx in (-0.5, 0.5):
                for sy in (-0.5, 0.5):
                    for sz in (-0.5, 0.5):
                        local = (centre[0] + sx * size[0], centre[1] + sy * size[1], centre[2] + sz * size[2])
                        r = quat_rotate(world[1], tuple(a * b for a, b in zip(world[2], local)))
                        corners.append(tuple(a + b for a, b in zip(world[0], r)))
            box = Box(node.get("name", ""), "static", corners)
            x0, z0, x1, z1 = extent(box)
            narrowest = min(x1 - x0, z1 - z0)
            if layer_name == "Walls":
                box.kind = "wall"
            elif layer_name == "Obstruction":
                box.kind = "blocker"
            if box.height() < 0.5 * narrowest:
                box.kind = "slab"
            boxes.append(box)
        children = node.get("children") or []
        for i, child in enumerate(children):
            walk(child, "%s: children[%d]" % (label, i), world)

    for i, node in enumerate(scene["objects"]):
        walk(node, "%s: objects[%d]" % (path, i), ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0), (1.0, 1.0, 1.0)))
    return drop_overhead(boxes)


# ---------------------------------------------------------------------------------------------
# The run's records.

def read_json_lines(path, required):
    """The records of a JSON-lines file, each checked for the keys it must have."""
    records = []
    try:
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                if not line.strip():
                    continue
                try:
                    record = json.loads(line)
                except ValueError as e:
                    raise PlotError("%s:%d: not JSON: %s" % (path, n, e))
                missing = [k for k in required if not isinstance(record, dict) or k not in record]
                if missing:
                    raise PlotError("%s:%d: %s: missing" % (path, n, missing[0]))
                records.append(record)
    except OSError as e:
        raise PlotError("%s: cannot read: %s" % (path, e.strerror))
    return records


# A jump between two samples longer than this is a reload, a cutscene or a teleport, not a walk.
BREAK_METRES = 4.0


def paths_by_object(track):
    """{object name: [(frame, x, z), ...]} in frame order."""
    paths = {}
    for record in track:
        position = record["position"]
        paths.setdefault(record["object"], []).append((record["frame"], float(position[0]), float(position[2])))
    for samples in paths.values():
        samples.sort()
    return paths


def position_at(samples, frame):
    """Where the object was at a frame: between the samples around it (or the nearest one where the
    two are a jump apart), None outside its track."""
    if not samples or frame < samples[0][0] or frame > samples[-1][0]:
        return None
    lo, hi = 0, len(samples) - 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if samples[mid][0] <= frame:
            lo = mid
        else:
            hi = mid
    (f0, x0, z0), (f1, x1, z1) = samples[lo], samples[hi]
    if f1 == f0:
        return (x0, z0)
    if math.hypot(x1 - x0, z1 - z0) > BREAK_METRES:
        return (x0, z0) if frame - f0 <= f1 - frame else (x1, z1)
    t = (frame - f0) / (f1 - f0)
    return (x0 + (x1 - x0) * t, z0 + (z1 - z0) * t)


def parse_frames(text, total):
    """"F1,F2,..." or "evenly N" (N frames at the middles of N equal parts of the run), as the
    runner counts them: frames 1 to `total`."""
    words = text.split()
    if len(words) == 2 and words[0] == "evenly":
        try:
            count = int(words[1])
        except ValueError:
            count = 0
        if count < 1:
            raise PlotError('frames: "%s": expected "evenly N" with N a whole number from 1' % text)
        return sorted({max(1, int((i + 0.5) * total / count)) for i in range(count)})
    try:
        frames = sorted({int(f) for f in text.split(",")})
    except ValueError:
        raise PlotError('frames: "%s": expected frame numbers separated by commas, or "evenly N"' % text)
    for frame in (frames[0], frames[-1]):
        if not 1 <= frame <= total:
            raise PlotError("frames: %d is outside the run's frames 1 to %d" % (frame, total))
    return frames


# ---------------------------------------------------------------------------------------------
# Drawing.

# A 5 x 7 font: each glyph is seven rows of five pixels, from the top.
GLYPHS = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "-": "00000 00000 00000 11111 00000 00000 00000", ".": "00000 00000 00000 00000 00000 01100 01100",
    ":": "00000 01100 01100 00000 01100 01100 00000", "/": "00001 00001 00010 00100 01000 10000 10000",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    ",": "00000 00000 00000 00000 01100 00100 01000", "_": "00000 00000 00000 00000 00000 00000 11111",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}
GLYPH_ADVANCE = 6


class Canvas:
    """An RGBA picture to draw on; (0, 0) is the top-left pixel, pixel centres at +0.5."""

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.rgba = bytearray(bytes(colour) + b"\xff") * (width * height)

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 4
            self.rgba[i:i + 3] = bytes(colour)

    def get(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.rgba[i:i + 3])

    def polygon(self, points, colour):
        """Fills a convex polygon: every pixel whose centre is inside."""
        if len(points) < 3:
            return
        ys = [p[1] for p in points]
        for y in range(max(0, int(math.floor(min(ys)))), min(self.height, int(math.ceil(max(ys))) + 1)):
            cy = y + 0.5
            crossings = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= cy < y1) or (y1 <= cy < y0):
                    crossings.append(x0 + (cy - y0) * (x1 - x0) / (y1 - y0))
            if len(crossings) >= 2:
                for x in range(int(math.ceil(min(crossings) - 0.5)), int(math.floor(max(crossings) - 0.5)) + 1):
                    self.set(x, y, colour)

    def outline(self, points, colour, width=1.0):
        for a, b in zip(points, points[1:] + points[:1]):
            self.line(a, b, colour, width)

    def line(self, a, b, colour, width):
        """Every pixel whose centre lies within width / 2 of the segment a-b."""
        r = width / 2
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        for y in range(int(math.floor(min(ay, by) - r)), int(math.ceil(max(ay, by) + r)) + 1):
            for x in range(int(math.floor(min(ax, bx) - r)), int(math.ceil(max(ax, bx) + r)) + 1):
                px, py = x + 0.5, y + 0.5
                t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
                if math.hypot(px - ax - t * dx, py - ay - t * dy) <= r:
                    self.set(x, y, colour)

    def disc(self, centre, radius, colour, ring=None):
        self.line(centre, centre, ring or colour, radius * 2)
        if ring:
            self.line(centre, centre, colour, radius * 2 - 3)

    def text(self, x, y, words, colour, scale=1):
        for n, ch in enumerate(words.upper()):
            rows = GLYPHS.get(ch, GLYPHS[" "]).split()
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        for sy in range(scale):
                            for sx in range(scale):
                                self.set(x + (n * GLYPH_ADVANCE + gx) * scale + sx, y + gy * scale + sy, colour)

    def png(self):
        return encode_png(self.width, self.height, self.rgba)


BACKGROUND = (22, 24, 28)
KIND_COLOURS = {"slab": (44, 48, 54), "static": (112, 98, 74), "wall": (168, 168, 172), "blocker": (150, 70, 170)}
KIND_LABELS = {"wall": "walls", "static": "other static boxes", "blocker": "blockers", "slab": "floors"}
PLAYER_COLOUR = (70, 200, 255)
# Kept apart from the situations' colours, so a dot stands out on its own path.
MONSTER_COLOURS = [(225, 80, 205), (255, 165, 210), (140, 120, 255), (200, 120, 160)]
SITUATION_COLOURS = {
    "Patrolling": (60, 200, 90), "Pausing": (40, 140, 70), "IdleInPlace": (120, 150, 120),
    "Pursuing": (235, 40, 40), "EngagingSecondTarget": (255, 120, 120), "GoingToPoint": (240, 200, 40),
    "Searching": (240, 200, 40), "Scanning": (250, 150, 30), "Dormant": (110, 110, 200),
    "Retreating": (180, 100, 255), "Neutral": (200, 200, 200), "Dead": (255, 255, 255),
}
OTHER_SITUATION = (160, 160, 160)
MARK_COLOUR = (255, 255, 255)


class Layout:
    """Maps the world's (x, z) to the plot's pixels: `ppm` pixels per metre, x east to the right,
    z north up, `margin` pixels round the world's bounds (x0, z0, x1, z1)."""

    def __init__(self, bounds, ppm, margin):
        self.x0, self.z0, self.x1, self.z1 = bounds
        self.ppm, self.margin = ppm, margin
        self.width = int(math.ceil((self.x1 - self.x0) * ppm)) + 2 * margin
        self.height = int(math.ceil((self.z1 - self.z0) * ppm)) + 2 * margin

    def pixel(self, x, z):
        return (self.margin + (x - self.x0) * self.ppm, self.margin + (self.z1 - z) * self.ppm)


def world_bounds(boxes, paths):
    xs, zs = [], []
    for box in boxes:
        for x, z in box.footprint():
            xs.append(x)
            zs.append(z)
    for samples in paths.values():
        xs += [s[1] for s in samples]
        zs += [s[2] for s in samples]
    if not xs:
        raise PlotError("nothing to plot: the scene has no static boxes and the track is empty")
    return (min(xs), min(zs), max(xs), max(zs))


def draw_path(canvas, layout, samples, colour, width):
    for (_, x0, z0), (_, x1, z1) in zip(samples, samples[1:]):
        if math.hypot(x1 - x0, z1 - z0) <= BREAK_METRES:
            canvas.line(layout.pixel(x0, z0), layout.pixel(x1, z1), colour, width)


LEGEND_WIDTH = 210


def plot(boxes, track, trace, shots=(), title="", ppm=12.0, margin=24, bounds=None, player="Player"):
    """The picture of a run: a Canvas with the level's boxes, the paths, the situation changes,
    the numbered places of the screenshots (`shots`, frames) and the legend at the right.
    Returns (canvas, layout)."""
    paths = paths_by_object(track)
    layout = Layout(bounds or world_bounds(boxes, paths), ppm, margin)
    situations = []
    for record in trace:
        at = position_at(paths.get(record["object"], []), record["frame"])
        if at is not None:
            situations.append((record["to"], at))
    legend = [(KIND_COLOURS[k], KIND_LABELS[k]) for k in ("wall", "static", "blocker", "slab") if any(b.kind == k for b in boxes)]
    canvas = Canvas(layout.width + LEGEND_WIDTH, max(layout.height, 60 + 16 * (len(legend) + len(paths) + 12)), BACKGROUND)

    for kind in ("slab", "static", "blocker", "wall"):
        for box in boxes:
            if box.kind == kind:
                canvas.polygon([layout.pixel(x, z) for x, z in box.footprint()], KIND_COLOURS[kind])
    monsters = [name for name in sorted(paths) if name != player]
    colours = {name: MONSTER_COLOURS[i % len(MONSTER_COLOURS)] for i, name in enumerate(monsters)}
    colours[player] = PLAYER_COLOUR
    for name in monsters + ([player] if player in paths else []):
        draw_path(canvas, layout, paths[name], colours[name], 2.0)
        legend.append((colours[name], "path: " + name))
    for situation, (x, z) in situations:
        canvas.disc(layout.pixel(x, z), 4.5, SITUATION_COLOURS.get(situation, OTHER_SITUATION), BACKGROUND)
    taken = []
    for situation, _ in situations:
        if situation not in taken:
            taken.append(situation)
    legend += [(SITUATION_COLOURS.get(s, OTHER_SITUATION), "monster: " + s) for s in taken]
    for n, frame in enumerate(shots, 1):
        at = position_at(paths.get(player, []), frame)
        if at is None:
            continue
        px, py = layout.pixel(*at)
        canvas.disc((px, py), 7, BACKGROUND, MARK_COLOUR)
        label = str(n)
        canvas.text(int(px - len(label) * GLYPH_ADVANCE / 2 + 0.5), int(py - 3), label, MARK_COLOUR)
    if shots:
        legend.append((MARK_COLOUR, "screenshots, in order"))

    left, top = layout.width + 8, 12
    if title:
        canvas.text(left, top, title, MARK_COLOUR, 2)
        top += 26
    for colour, label in legend:
        canvas.polygon([(left, top), (left + 12, top), (left + 12, top + 9), (left, top + 9)], colour)
        canvas.text(left + 18, top + 1, label, (220, 220, 220))
        top += 16
    # A ten-metre scale bar under the legend.
    top += 8
    canvas.line((left, top + 4), (left + 10 * ppm, top + 4), MARK_COLOUR, 2)
    canvas.text(int(left + 10 * ppm + 6), top + 1, "10 M", (220, 220, 220))
    return canvas, layout


# ---------------------------------------------------------------------------------------------
# The run.

def load_scene(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        raise PlotError("%s: cannot read: %s" % (path, e.strerror))
    except ValueError as e:
        raise PlotError("%s: not JSON: %s" % (path, e))


def size_of(text, option):
    try:
        width, height = (int(v) for v in text.lower().split("x"))
    except ValueError:
        width = height = 0
    if width < 1 or height < 1:
        raise PlotError('%s: "%s": expected WIDTHxHEIGHT' % (option, text))
    return width, height


def shrink(rgba, width, height, factor):
    """A picture `factor` times smaller on each side, each pixel the mean of the block it covers."""
    small_w, small_h = width // factor, height // factor
    out = bytearray(small_w * small_h * 4)
    area = factor * factor
    for y in range(small_h):
        for x in range(small_w):
            sums = [0, 0, 0, 0]
            for by in range(y * factor, (y + 1) * factor):
                row = (by * width + x * factor) * 4
                block = rgba[row:row + factor * 4]
                for c in range(4):
                    sums[c] += sum(block[c::4])
            i = (y * small_w + x) * 4
            out[i:i + 4] = bytes((v + area // 2) // area for v in sums)
    return bytes(out), small_w, small_h


def shrink_factor(screen, picture):
    """How many times smaller the pictures are than the screen the run draws: a whole number."""
    factor = screen[0] // picture[0]
    if factor < 1 or screen[0] != picture[0] * factor or screen[1] != picture[1] * factor:
        raise PlotError("--picture-size %dx%d must divide --size %dx%d by a whole number" % (picture + screen))
    return factor


def shown(path):
    """A path as printed: relative to the repository when inside it."""
    relative = os.path.relpath(path, ROOT)
    return path if relative.startswith("..") else relative


def run_gloam(args, level, frames, logs, factor):
    shot = os.path.join(args.out, level + ".png")
    # Preferences and saves of their own, so a resolution chosen while playing does not move what
    # the script clicks.
    home = os.path.join(logs, "home")
    command = [args.gloam, "run", "--scene", args.scene, "--input", args.input, "--seconds", str(args.seconds),
               "--dt", str(args.dt), "--seed", str(args.seed), "--size", args.size,
               "--config-dir", home, "--data-dir", home,
               "--screenshot", shot, "--screenshot-frames", ",".join(str(f) for f in frames),
               "--track", os.path.join(logs, "track.jsonl"), "--track-objects", args.track_objects,
               "--trace", os.path.join(logs, "trace.jsonl")]
    print(" ".join(command))
    result = subprocess.run(command, cwd=ROOT)
    if result.returncode != 0:
        raise PlotError("gloam run failed with exit code %d" % result.returncode)
    for frame in frames:
        path = "%s_%06d.png" % (shot[:-4], frame)
        if factor > 1:
            width, height, rgba = read_png(path)
            small, w, h = shrink(rgba, width, height, factor)
            with open(path, "wb") as f:
                f.write(encode_png(w, h, small, ALL_FILTERS))
        print(shown(path))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("scene", help="the scene the run starts in")
    parser.add_argument("input", help="the scripted input (steps or timed events)")
    parser.add_argument("frames", help='frames to shoot: "F1,F2,..." or "evenly N"')
    parser.add_argument("out", nargs="?", default=os.path.join(ROOT, "docs", "pictures"), help="output folder")
    parser.add_argument("--seconds", type=float, default=120.0, help="length of the run (default 120)")
    parser.add_argument("--dt", type=float, default=0.02, help="frame time (default 0.02)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--size", default="1280x720", help="the screen the run draws (default 1280x720, where scripts click)")
    parser.add_argument("--picture-size", default="640x360", help="the screenshots as written (default 640x360)")
    parser.add_argument("--level", help="the scene whose plan is plotted (default: the scene)")
    parser.add_argument("--track-objects", default="Player,Monster", help="objects to follow (default Player,Monster)")
    parser.add_argument("--logs", help="folder for track.jsonl and trace.jsonl (default: a temporary one)")
    parser.add_argument("--no-run", action="store_true", help="only plot the track and trace in --logs")
    parser.add_argument("--gloam", default=os.path.join(ROOT, "build", "app", "gloam"))
    parser.add_argument("--ppm", type=float, default=12.0, help="plot pixels per metre (default 12)")
    args = parser.parse_args(argv)
    try:
        total = int(round(args.seconds / args.dt))
        factor = shrink_factor(size_of(args.size, "--size"), size_of(args.picture_size, "--picture-size"))
        frames = parse_frames(args.frames, total)
        if args.no_run and not args.logs:
            raise PlotError("--no-run needs --logs, the folder holding track.jsonl and trace.jsonl")
        level = args.level or args.scene
        scene_path = os.path.join(ROOT, "content", "scenes", level + ".json")
        boxes = scene_boxes(load_scene(scene_path), os.path.relpath(scene_path, ROOT))
        os.makedirs(args.out, exist_ok=True)
        with tempfile.TemporaryDirectory() as scratch:
            logs = args.logs or scratch
            os.makedirs(logs, exist_ok=True)
            if not args.no_run:
                run_gloam(args, level, frames, logs, factor)
            track = read_json_lines(os.path.join(logs, "track.jsonl"), ("frame", "object", "position"))
            trace = read_json_lines(os.path.join(logs, "trace.jsonl"), ("frame", "object", "to"))
        player = args.track_objects.split(",")[0]
        canvas, _ = plot(boxes, track, trace, frames, level, args.ppm, player=player)
        out = os.path.join(args.out, level + "_plot.png")
        with open(out, "wb") as f:
            f.write(canvas.png())
        print(shown(out))
    except PlotError as e:
        print("playthrough_pictures: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
