#!/usr/bin/env python3
"""Builds a level's scene file from its compact description.

    tools/level_builder.py content/levels/Sewers.json     # writes content/scenes/Sewers.json

A description is JSON:
  "scene"     the scene's name (the file written under content/scenes/)
  "layers", "settings"   copied into the scene (layer names, physics, navigation, ambient, fog)
  "player"    {"template": "PlayerNVD", "at": [x, y, z], "facing": degrees}
  "geometry"  a list of pieces, each {"kind": ..., ...} (GEOMETRY below): "materials" (a palette the
              pieces after it name), "room", "tunnel", "box", "props", "light", "sound", "blocker".
              Positions are metres, x east, z north, y up; rooms and tunnels give their inside, and
              their walls, floor and ceiling slabs stand outside it, so a tunnel from one room's
              inside edge to the next fills the openings cut in their walls.
  "story"     a list of story pieces, each {"kit": ..., ...}: doors, keys, triggers and their wiring
              (built by tools/level_kits.py)
  "objects"   scene objects copied as they stand, for anything no piece covers
Every piece builds plain scene objects; the scene is written one object a line, so a change to the
description shows as a readable diff of the generated file. Errors name the description file and the
piece (its index and kind) and leave the scene file as it was.
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_kits  # noqa: E402
from level_fields import flag, need, number, numbers, positive, registrar, span  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


class DescriptionError(Exception):
    pass


class Level:
    """What the pieces build into: the scene's objects, the story canvas's children and unique ids."""

    def __init__(self, description):
        self.description = description
        self.objects = []
        self.ui = []  # children of the level's story canvas ("Story UI"), when any piece adds one
        self.layers = dict(description.get("layers", {}))
        self.settings = dict(description.get("settings", {}))
        self.materials = {}  # named by "materials" pieces, for the pieces after them
        self._ids = set()

    def add(self, *objects):
        self.objects.extend(objects)
        return objects[0] if len(objects) == 1 else objects

    def new_id(self, prefix):
        """An id no other object of the level has: `prefix`, else `prefix2`, `prefix3`..."""
        n, candidate = 1, prefix
        while candidate in self._ids:
            n += 1
            candidate = f"{prefix}{n}"
        self._ids.add(candidate)
        return candidate

    def claim_id(self, id_):
        """Reserves an id the description names itself; a second claim is an error."""
        if id_ in self._ids:
            raise DescriptionError(f'id "{id_}" is used twice')
        self._ids.add(id_)
        return id_


# kind -> function(level, piece) that adds the piece's objects to the level.
GEOMETRY = {}
geometry = registrar(GEOMETRY)


# What the geometry is built on. Walls, floors, ceilings and solid props go on WALLS, the layer the
# monster's sight is blocked by; the blocker goes on OBSTRUCTION, which the player passes through.
WALLS = "Walls"
OBSTRUCTION = "Obstruction"
WALL_THICKNESS = 0.4  # metres, every room's and tunnel's walls, floor and ceiling slabs unless given
SIDES = ("north", "south", "east", "west")


def r3(values):
    """Rounded to the millimetre, so the scene file stays readable and stable."""
    return [round(v, 3) + 0.0 for v in values]


# -- materials ---------------------------------------------------------------------------------

MATERIAL_KEYS = {"texture": "mainTexture", "tint": "color", "tiling": "worldTiling", "emission": "emission",
                 "shader": "shader"}


def material(level, given, field="material"):
    """A MeshRenderer material from a palette name (a "materials" piece) or an object of texture,
    tint, tiling (metres one repeat of the texture covers, laid in world space), emission and shader."""
    if isinstance(given, str):
        if given not in level.materials:
            raise ValueError(f'"{field}": no material "{given}" (define it in a "materials" piece first)')
        return dict(level.materials[given])
    if not isinstance(given, dict):
        raise ValueError(f'"{field}": expected a material name or object, got {given!r}')
    out = {}
    for key, value in given.items():
        if key not in MATERIAL_KEYS:
            raise ValueError(f'"{field}.{key}": not a material field (one of {", ".join(MATERIAL_KEYS)})')
        if key in ("tint", "emission"):
            value = numbers(given, key, 4)
        elif key == "tiling":
            value = positive(given, key)
        elif not isinstance(value, str):
            raise ValueError(f'"{field}.{key}": expected a name, got {value!r}')
        out[MATERIAL_KEYS[key]] = value
    return out


def surface(level, piece, name, default):
    """The material of one surface of a piece: its "materials" object names it, else `default`
    (a palette name, else plain grey)."""
    given = piece.get("materials", {})
    if not isinstance(given, dict):
        raise ValueError(f'"materials": expected an object of surfaces, got {given!r}')
    if name in given:
        return material(level, given[name], f"materials.{name}")
    return palette(level, default)


def palette(level, name):
    """The palette's material of that name, else plain grey."""
    return dict(level.materials.get(name, {"color": [0.4, 0.4, 0.4, 1]}))


@geometry("materials")
def materials_piece(level, piece):
    """Names materials for the pieces after it: {"kind": "materials", "brick": {"texture": ...}, ...}."""
    for name, given in piece.items():
        if name != "kind":
            level.materials[name] = material(level, given, name)


# -- plain objects -----------------------------------------------------------------------------

def solid_box(name, low, high, mat, layer=WALLS, collider=True, renderer=True):
    """An axis-aligned box from corner `low` to corner `high`."""
    centre = [(a + b) / 2 for a, b in zip(low, high)]
    size = [b - a for a, b in zip(low, high)]
    components = []
    if collider:
        components.append({"type": "BoxCollider"})
    if renderer:
        components.append({"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": mat}})
    o = {"name": name, "position": r3(centre), "scale": r3(size), "components": components}
    if layer:
        o["layer"] = layer
    return o


def wall_segments(low, high, bottom, top, openings):
    """The rectangles (u0, u1, v0, v1) that make up a wall from u = low to high and v = bottom to top
    with `openings` (u0, u1, v0, v1) cut out: full-height pieces between the openings, a lintel above
    each and a sill below one that does not reach the bottom. The openings must lie inside
    [low, high] (the caller checks); overlapping ones are an error."""
    pieces = []
    cursor = low
    for u0, u1, v0, v1 in sorted(openings):
        if u0 < cursor:
            raise ValueError(f"openings overlap at {u0}")
        if u0 > cursor:
            pieces.append((cursor, u0, bottom, top))
        if v0 > bottom:
            pieces.append((u0, u1, bottom, v0))
        if v1 < top:
            pieces.append((u0, u1, v1, top))
        cursor = u1
    if cursor < high:
        pieces.append((cursor, high, bottom, top))
    return pieces


def each(piece, field, build, default=None):
    """`build(entry)` for each object of the list `field`, the results in order; an error in an
    entry is prefixed with its place, `field[i]`."""
    given = need(piece, field) if default is None else piece.get(field, default)
    if not isinstance(given, list):
        raise ValueError(f'"{field}": expected a list, got {given!r}')
    out = []
    for i, entry in enumerate(given):
        try:
            if not isinstance(entry, dict):
                raise ValueError(f"expected an object, got {entry!r}")
            out.append(build(entry))
        except ValueError as error:
            raise ValueError(f"{field}[{i}]: {error}") from None
    return out


def read_openings(piece, sides, limits, height):
    """The piece's "openings" by side: {side: [(u0, u1, v0, v1)]}, each checked against its wall's
    inner extent `limits[side]` and the room's height."""
    def opening(o):
        side = need(o, "side")
        if side not in sides:
            raise ValueError(f'"side": expected one of {", ".join(sides)}, got {side!r}')
        u0, u1 = number(o, "from"), number(o, "to")
        if u0 >= u1:
            raise ValueError(f'"to": expected more than "from" ({u0}), got {u1}')
        lo, hi = limits[side]
        if u0 < lo or u1 > hi:
            raise ValueError(f'"from"/"to": {u0}..{u1} is outside the {side} wall ({lo}..{hi})')
        sill = number(o, "sill", 0)
        h = positive(o, "height", height - sill)
        if sill < 0 or sill + h > height:
            raise ValueError(f'"height": {sill}..{sill + h} m does not fit the wall\'s {height} m')
        return side, (u0, u1, sill, sill + h)

    out = {side: [] for side in sides}
    for side, cut in each(piece, "openings", opening, []):
        out[side].append(cut)
    for side, cuts in out.items():
        try:
            wall_segments(float("-inf"), float("inf"), 0, height, cuts)
        except ValueError:
            raise ValueError(f'"openings": two openings in the {side} wall overlap') from None
    return out


def wall_boxes(level, name, side, along, fixed, low, high, y, ft, top, ct, cuts, mat, t):
    """The boxes of one wall. `along` is the axis the wall runs on ("x" or "z"), `fixed` the centre
    of its thickness on the other axis; it spans u = low..high and stands from y - ft (through the
    floor slab) to y + top + ct (through the ceiling slab), so slabs and walls meet without seams."""
    # An opening from the floor also clears the wall's foot in the slab: the floor of whatever
    # passes through it fills that.
    cuts = [(u0, u1, v0 if v0 > 0 else -ft, v1) for u0, u1, v0, v1 in cuts]
    for n, (u0, u1, v0, v1) in enumerate(wall_segments(low, high, -ft, top + ct, cuts)):
        if along == "x":
            lo, hi = [u0, y + v0, fixed - t / 2], [u1, y + v1, fixed + t / 2]
        else:
            lo, hi = [fixed - t / 2, y + v0, u0], [fixed + t / 2, y + v1, u1]
        level.add(solid_box(f"{name} {side.title()} Wall {n}", lo, hi, mat))


@geometry("room")
def room(level, piece):
    """A box room: "x" and "z" [low, high] inside the walls, floor "y" (0), "height"; "openings"
    [{"side", "from", "to", "height" (to the ceiling), "sill" (0)}] cut from its walls, "open" sides
    without a wall, "floor"/"ceiling" false to leave one out; "materials" {"floor", "walls", "ceiling"}."""
    name = need(piece, "name")
    x0, x1 = span(piece, "x")
    z0, z1 = span(piece, "z")
    y = number(piece, "y", 0)
    h = positive(piece, "height")
    t = positive(piece, "thickness", WALL_THICKNESS)
    open_sides = piece.get("open", [])
    if not isinstance(open_sides, list) or any(s not in SIDES for s in open_sides):
        raise ValueError(f'"open": expected a list of sides ({", ".join(SIDES)}), got {open_sides!r}')
    limits = {"north": (x0, x1), "south": (x0, x1), "east": (z0, z1), "west": (z0, z1)}
    cuts = read_openings(piece, SIDES, limits, h)
    walls = surface(level, piece, "walls", "walls")
    ft = t if flag(piece, "floor", True) else 0
    ct = t if flag(piece, "ceiling", True) else 0
    if ft:
        level.add(solid_box(f"{name} Floor", [x0, y - t, z0], [x1, y, z1], surface(level, piece, "floor", "floor")))
    if ct:
        level.add(solid_box(f"{name} Ceiling", [x0, y + h, z0], [x1, y + h + t, z1],
                            surface(level, piece, "ceiling", "ceiling")))
    # North and south walls run past the corners by the thickness, so the corners are closed.
    for side, along, fixed, low, high in (("south", "x", z0 - t / 2, x0 - t, x1 + t), ("north", "x", z1 + t / 2, x0 - t, x1 + t),
                                          ("west", "z", x0 - t / 2, z0, z1), ("east", "z", x1 + t / 2, z0, z1)):
        if side not in open_sides:
            wall_boxes(level, name, side, along, fixed, low, high, y, ft, h, ct, cuts[side], walls, t)


def tunnel_axis(piece):
    """(along, across, a, b, centre) of an axis-aligned tunnel: the axis it runs on, the other one,
    its ends on that axis (a < b) and its centre line on the other."""
    (fx, fz), (tx, tz) = numbers(piece, "from", 2), numbers(piece, "to", 2)
    if fz == tz and fx != tx:
        return "x", "z", min(fx, tx), max(fx, tx), fz
    if fx == tx and fz != tz:
        return "z", "x", min(fz, tz), max(fz, tz), fx
    raise ValueError(f'"to": a tunnel runs along x or along z from "from" {[fx, fz]}, got {[tx, tz]}')


@geometry("tunnel")
def tunnel(level, piece):
    """An axis-aligned tunnel open at both ends: "from" and "to" [x, z] on its centre line, "width"
    inside the walls, "height", floor "y" (0); "channel" {"side", "width", "depth" (0.3), "water"
    (the surface's height below the walkway, 0.1)} sinks a water channel along one wall, shallow
    enough to step out of; "materials" {"floor", "walls", "ceiling", "channel", "water"}."""
    name = need(piece, "name")
    along, across, a, b, c = tunnel_axis(piece)
    w = positive(piece, "width")
    h = positive(piece, "height")
    y = number(piece, "y", 0)
    t = positive(piece, "thickness", WALL_THICKNESS)
    lo, hi = c - w / 2, c + w / 2

    def box3(label, u, v, yy, mat, collider=True):
        """A box spanning u along the tunnel, v across it, yy in height."""
        if along == "x":
            low, high = [u[0], yy[0], v[0]], [u[1], yy[1], v[1]]
        else:
            low, high = [v[0], yy[0], u[0]], [v[1], yy[1], u[1]]
        level.add(solid_box(f"{name} {label}", low, high, mat, collider=collider))

    walls = surface(level, piece, "walls", "walls")
    for label, v in (("Wall 0", (lo - t, lo)), ("Wall 1", (hi, hi + t))):
        box3(label, (a, b), v, (y - t, y + h + t), walls)
    box3("Ceiling", (a, b), (lo, hi), (y + h, y + h + t), surface(level, piece, "ceiling", "ceiling"))
    floor = surface(level, piece, "floor", "floor")
    channel = piece.get("channel")
    if channel is None:
        box3("Floor", (a, b), (lo, hi), (y - t, y), floor)
        return
    try:
        if not isinstance(channel, dict):
            raise ValueError(f"expected an object, got {channel!r}")
        # The channel's side: east or west of a tunnel along z, north or south of one along x.
        sides = ("east", "west") if along == "z" else ("north", "south")
        side = need(channel, "side")
        if side not in sides:
            raise ValueError(f'"side": expected {" or ".join(sides)} for a tunnel along {along}, got {side!r}')
        cw = positive(channel, "width")
        if cw >= w:
            raise ValueError(f'"width": {cw} m leaves no walkway in the tunnel\'s {w} m')
        depth = positive(channel, "depth", 0.3)
        if depth >= t:
            raise ValueError(f'"depth": {depth} m goes through the {t} m floor slab')
        water = positive(channel, "water", 0.1)
        if water >= depth:
            raise ValueError(f'"water": {water} m below the walkway is at or below the channel\'s bed')
    except ValueError as error:
        raise ValueError(f"channel: {error}") from None
    high_side = side in ("east", "north")
    edge = hi - cw if high_side else lo + cw
    walk, bed = ((lo, edge), (edge, hi)) if high_side else ((edge, hi), (lo, edge))
    box3("Walkway", (a, b), walk, (y - t, y), floor)
    box3("Channel", (a, b), bed, (y - t, y - depth), surface(level, piece, "channel", "channel"))
    # The water is a surface only: the player and the monster wade through it on the channel's bed.
    box3("Water", (a, b), bed, (y - water - 0.02, y - water), surface(level, piece, "water", "water"), collider=False)


@geometry("box")
def box_piece(level, piece):
    """A solid block (a pillar, a pedestal, a railing): "x", "y", "z" [low, high], "material",
    "layer" ("Walls"), "solid" (true: it has a collider)."""
    x, y, z = span(piece, "x"), span(piece, "y"), span(piece, "z")
    mat = material(level, piece["material"]) if "material" in piece else palette(level, "walls")
    level.add(solid_box(need(piece, "name"), [x[0], y[0], z[0]], [x[1], y[1], z[1]], mat,
                        layer=piece.get("layer", WALLS), collider=flag(piece, "solid", True)))


# -- props -------------------------------------------------------------------------------------

# prop name -> function(level, item) that adds the prop's objects.
PROPS = {}
prop = registrar(PROPS)


@geometry("props")
def props_piece(level, piece):
    """Static props: "items" [{"prop": NAME, ...}], each built by its entry in PROPS."""
    def item(entry):
        kind = need(entry, "prop")
        if kind not in PROPS:
            raise ValueError(f'"prop": expected one of {", ".join(sorted(PROPS))}, got {kind!r}')
        PROPS[kind](level, entry)

    each(piece, "items", item)


def prop_material(level, item, default):
    return material(level, item["material"]) if "material" in item else palette(level, default)


@prop("pipe")
def pipe(level, item):
    """A pipe (the cylinder primitive) from "from" to "to" [x, y, z], along one axis, of "radius"."""
    p0, p1 = numbers(item, "from", 3), numbers(item, "to", 3)
    radius = positive(item, "radius", 0.12)
    diffs = [abs(b - a) for a, b in zip(p0, p1)]
    if sorted(diffs)[1] != 0 or max(diffs) == 0:
        raise ValueError(f'"to": a pipe runs along x, y or z from "from" {p0}, got {p1}')
    axis = diffs.index(max(diffs))
    # The cylinder stands 2 m tall along y: turned about z it lies along x, about x along z.
    rotation = [[0, 0, 90], [0, 0, 0], [90, 0, 0]][axis]
    o = {"name": item.get("name", "Pipe"), "position": r3([(a + b) / 2 for a, b in zip(p0, p1)]),
         "rotation": rotation, "scale": r3([2 * radius, max(diffs) / 2, 2 * radius]),
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "material": prop_material(level, item, "rust")}}]}
    level.add(o)


@prop("crate")
def crate(level, item):
    """A crate standing on the floor at "at" [x, y, z] (the middle of its base), "size" [x, y, z]."""
    x, y, z = numbers(item, "at", 3)
    sx, sy, sz = numbers(item, "size", 3, [0.8, 0.8, 0.8])
    level.add(solid_box(item.get("name", "Crate"), [x - sx / 2, y, z - sz / 2], [x + sx / 2, y + sy, z + sz / 2],
                        prop_material(level, item, "crate")))


def panel(level, item, name, default_material):
    at, size = numbers(item, "at", 3), numbers(item, "size", 3)
    level.add(solid_box(item.get("name", name), [a - s / 2 for a, s in zip(at, size)],
                        [a + s / 2 for a, s in zip(at, size)], prop_material(level, item, default_material),
                        layer=None, collider=flag(item, "solid", False)))


@prop("grate")
def grate(level, item):
    """A grate panel: "at" [x, y, z] its middle, "size" [x, y, z] (one of them thin), no collider
    unless "solid"."""
    panel(level, item, "Grate", "grate")


@prop("slime")
def slime(level, item):
    """Slime streaks on a wall: a thin see-through panel just in front of it, "at" and "size" as a
    grate's."""
    panel(level, item, "Slime", "slime")


@prop("ladder")
def ladder(level, item):
    """A ladder against a wall: "at" [x, y, z] the middle of its foot, "height", "width" (0.5),
    "along" ("x" or "z", the wall's direction), rungs every 0.3 m."""
    x, y, z = numbers(item, "at", 3)
    h = positive(item, "height")
    w = positive(item, "width", 0.5)
    along = item.get("along", "z")
    if along not in ("x", "z"):
        raise ValueError(f'"along": expected "x" or "z", got {along!r}')
    mat = prop_material(level, item, "rust")
    name = item.get("name", "Ladder")

    def part(label, u, yy, thick):
        if along == "z":
            low, high = [x - thick, yy[0], z + u[0]], [x + thick, yy[1], z + u[1]]
        else:
            low, high = [x + u[0], yy[0], z - thick], [x + u[1], yy[1], z + thick]
        level.add(solid_box(f"{name} {label}", low, high, mat, layer=None, collider=False))

    part("Rail 0", (-w / 2 - 0.03, -w / 2 + 0.03), (y, y + h), 0.03)
    part("Rail 1", (w / 2 - 0.03, w / 2 + 0.03), (y, y + h), 0.03)
    for n in range(int((h - 0.2) / 0.3)):
        ry = y + 0.3 + 0.3 * n
        part(f"Rung {n}", (-w / 2, w / 2), (ry - 0.02, ry + 0.02), 0.02)


@prop("fan")
def fan(level, item):
    """A ventilation fan set in a wall: "at" [x, y, z] its hub, "facing" the way it faces ("north",
    "south", "east", "west"), "size" (1.4) across: a frame and four blades."""
    x, y, z = numbers(item, "at", 3)
    facing = need(item, "facing")
    if facing not in SIDES:
        raise ValueError(f'"facing": expected one of {", ".join(SIDES)}, got {facing!r}')
    size = positive(item, "size", 1.4)
    yaw = {"south": 0, "north": 180, "west": 90, "east": 270}[facing]
    frame = prop_material(level, item, "rust")
    blade = {**frame, "color": [0.25, 0.24, 0.22, 1]}
    half = size / 2
    level.add({"name": item.get("name", "Fan"), "position": r3([x, y, z]), "rotation": [0, yaw, 0], "components": [],
               "children": [
                   *[{"name": f"Frame {n}", "position": r3(p), "scale": r3(s),
                      "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": frame}}]}
                     for n, (p, s) in enumerate([([0, half, 0], [size, 0.1, 0.2]), ([0, -half, 0], [size, 0.1, 0.2]),
                                                 ([half, 0, 0], [0.1, size, 0.2]), ([-half, 0, 0], [0.1, size, 0.2])])],
                   {"name": "Hub", "rotation": [90, 0, 0], "scale": [0.25, 0.05, 0.25],
                    "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "material": blade}}]},
                   *[{"name": f"Blade {n}", "rotation": [0, 0, 45 + 90 * n], "position": [0, 0, 0.02],
                      "children": [{"name": "Vane", "position": [0, half * 0.5, 0], "rotation": [0, 25, 0],
                                    "scale": r3([0.22, half * 0.85, 0.02]),
                                    "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": blade}}]}]}
                     for n in range(4)]]})


@prop("debris")
def debris(level, item):
    """Rubble scattered on the floor: "count" pieces within "x" and "z" [low, high] at floor "y",
    placed by "seed" so the scene stays the same from build to build."""
    x, z = span(item, "x"), span(item, "z")
    y = number(item, "y", 0)
    count = int(positive(item, "count", 8))
    rng = random.Random(number(item, "seed", 1))
    mat = prop_material(level, item, "debris")
    for n in range(count):
        s = [rng.uniform(0.1, 0.45), rng.uniform(0.05, 0.2), rng.uniform(0.1, 0.4)]
        level.add({"name": f"{item.get('name', 'Debris')} {n}",
                   "position": r3([rng.uniform(*x), y + s[1] / 2, rng.uniform(*z)]),
                   "rotation": [0, round(rng.uniform(0, 180)), 0], "scale": r3(s),
                   "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": mat}}]})


# -- lights and sounds -------------------------------------------------------------------------

@geometry("light")
def light(level, piece):
    """A point or spot light: "type" ("Point"), "at" [x, y, z], "color", "intensity", "range",
    "angle" (spot), "aim" [x, y, z] Euler degrees (a spot with none points down), "shadows", "id",
    "active" (false for a light the story turns on), "fixture" (true: a lamp housing, and a bulb
    that glows while the light is on)."""
    kind = piece.get("type", "Point")
    if kind not in ("Point", "Spot"):
        raise ValueError(f'"type": expected "Point" or "Spot", got {kind!r}')
    at = numbers(piece, "at", 3)
    color = numbers(piece, "color", 4)
    fields = {"type": kind, "color": color, "intensity": number(piece, "intensity"), "range": positive(piece, "range")}
    if kind == "Spot":
        fields["spotAngle"] = positive(piece, "angle", 60)
    if flag(piece, "shadows", False):
        fields["shadows"] = True
    name = piece.get("name", "Lamp")
    o = {"id": level.claim_id(piece["id"]) if "id" in piece else level.new_id("lamp"), "name": name,
         "position": r3(at), "components": [{"type": "Light", "fields": fields}]}
    if kind == "Spot":
        o["rotation"] = numbers(piece, "aim", 3, [90, 0, 0])
    if not flag(piece, "active", True):
        o["active"] = False
    if flag(piece, "fixture", True):
        # The housing stays when the light is off; the bulb is the light's child, so it glows only
        # while the light's object is active. Both sit just above the light, so a shadow-casting
        # light pointing down does not shade the scene with its own bulb.
        glow = [round(c * 0.9, 3) for c in color[:3]] + [1]
        o["children"] = [{"name": "Bulb", "position": [0, 0.1, 0], "scale": [0.16, 0.16, 0.16],
                          "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": {
                              "color": [0, 0, 0, 1], "emission": glow}}}]}]
        level.add({"name": f"{name} Housing", "position": r3([at[0], at[1] + 0.22, at[2]]), "scale": [0.34, 0.08, 0.34],
                   "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": palette(level, "fixture")}}]})
    level.add(o)


@geometry("sound")
def sound(level, piece):
    """Ambience: a looping 3-D AudioSource playing "clip" at each point of "at" ([x, y, z] or a list
    of them), heard up to "range" metres, full within "near" (1), at "volume" (1)."""
    clip = need(piece, "clip")
    if not isinstance(clip, str):
        raise ValueError(f'"clip": expected a sound name, got {clip!r}')
    at = need(piece, "at")
    points = at if at and isinstance(at[0], list) else [at]
    fields = {"clip": clip, "playOnAwake": True, "loop": True, "volume": number(piece, "volume", 1),
              "spatialBlend": 1, "minDistance": positive(piece, "near", 1), "maxDistance": positive(piece, "range")}
    for n, p in enumerate(points):
        level.add({"name": f"{piece.get('name', clip)} {n}", "position": r3(numbers({"at": p}, "at", 3)),
                   "components": [{"type": "AudioSource", "fields": fields}]})


@geometry("blocker")
def blocker(level, piece):
    """An invisible box on "Obstruction": it cuts the navigation mesh and stops the monster's body;
    the scene's physics settings let the player through. "x", "y", "z" [low, high]."""
    x, y, z = span(piece, "x"), span(piece, "y"), span(piece, "z")
    level.add(solid_box(piece.get("name", "Obstruction"), [x[0], y[0], z[0]], [x[1], y[1], z[1]], None,
                        layer=OBSTRUCTION, renderer=False))


def section(description, name):
    """A list of pieces, each an object."""
    pieces = description.get(name, [])
    if not isinstance(pieces, list):
        raise DescriptionError(f'"{name}": expected a list of pieces')
    for index, piece in enumerate(pieces):
        if not isinstance(piece, dict):
            raise DescriptionError(f"{name}[{index}]: expected an object, got {piece!r}")
    return pieces


def read_player(description):
    """The player's template, place and facing, or None for a level without one."""
    player = description.get("player")
    if player is None:
        return None
    try:
        if not isinstance(player, dict):
            raise ValueError("expected an object")
        template = need(player, "template")
        if not isinstance(template, str) or not template:
            raise ValueError(f'"template": expected a template name, got {template!r}')
        return template, numbers(player, "at", 3), number(player, "facing", 0)
    except ValueError as error:
        raise DescriptionError(f"player: {error}") from None


def build(description):
    if not isinstance(description, dict):
        raise DescriptionError("expected a JSON object")
    level = Level(description)
    player = read_player(description)
    # The ids the builder gives itself, so that no piece takes them.
    level.claim_id("storyUI")
    if player:
        level.claim_id("player")
    for index, piece in enumerate(section(description, "geometry")):
        kind = piece.get("kind")
        if kind not in GEOMETRY:
            raise DescriptionError(f"geometry[{index}]: unknown kind {kind!r}")
        try:
            GEOMETRY[kind](level, piece)
        except (KeyError, TypeError, ValueError, DescriptionError) as error:
            raise DescriptionError(f"geometry[{index}] ({kind}): {error}") from error
    for index, piece in enumerate(section(description, "story")):
        try:
            level_kits.build(level, piece)
        except (KeyError, TypeError, ValueError, DescriptionError) as error:
            raise DescriptionError(f"story[{index}] ({piece.get('kit')}): {error}") from error
    level.objects.extend(section(description, "objects"))
    if player:
        template, at, facing = player
        level.objects.insert(0, {"id": "player", "template": template, "name": "Player",
                                 "position": at, "rotation": [0, facing, 0]})
    if level.ui:
        level.objects.append({"id": "storyUI", "name": "Story UI",
                              "components": [{"type": "Canvas", "fields": {"referenceHeight": 720}}],
                              "children": level.ui})
    return {"layers": level.layers, "settings": level.settings, "objects": level.objects}


def write(path, scene):
    text = "{\n"
    text += f'  "layers": {json.dumps(scene["layers"])},\n'
    text += f'  "settings": {json.dumps(scene["settings"])},\n'
    text += '  "objects": [\n' + ",\n".join("    " + json.dumps(o) for o in scene["objects"]) + "\n  ]\n}\n"
    with open(path, "w") as f:
        f.write(text)


def main(argv):
    if len(argv) != 2:
        print("usage: tools/level_builder.py content/levels/NAME.json", file=sys.stderr)
        return 2
    source = argv[1]
    try:
        with open(source) as f:
            description = json.load(f)
        scene = build(description)
        if not isinstance(description.get("scene"), str) or not description["scene"]:
            raise DescriptionError('"scene": expected the scene\'s name')
    except (OSError, json.JSONDecodeError, DescriptionError) as error:
        print(f"{source}: {error}", file=sys.stderr)
        return 1
    out = os.path.join(ROOT, "content", "scenes", description["scene"] + ".json")
    write(out, scene)
    print(os.path.relpath(out, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
