#!/usr/bin/env python3
"""Builds a level's scene file from its compact description.

    tools/level_builder.py content/levels/Sewers.json     # writes content/scenes/Sewers.json

A description is JSON:
  "scene"     the scene's name (the file written under content/scenes/)
  "layers", "settings"   copied into the scene (layer names, physics, navigation, ambient, fog)
  "player"    {"template": "PlayerNVD", "at": [x, y, z], "facing": degrees}
  "geometry"  a list of pieces, each {"kind": ..., ...}: tunnels, rooms, props, lights (GEOMETRY below)
  "story"     a list of story pieces, each {"kit": ..., ...}: doors, keys, triggers and their wiring
              (built by tools/level_kits.py)
  "objects"   scene objects copied as they stand, for anything no piece covers
Every piece builds plain scene objects; the scene is written one object a line, so a change to the
description shows as a readable diff of the generated file. Errors name the description file and the
piece (its index and kind) and leave the scene file as it was.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_kits  # noqa: E402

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


def geometry(kind):
    def register(function):
        GEOMETRY[kind] = function
        return function
    return register


def build(description):
    level = Level(description)
    player = description.get("player")
    for index, piece in enumerate(description.get("geometry", [])):
        kind = piece.get("kind")
        if kind not in GEOMETRY:
            raise DescriptionError(f"geometry[{index}]: unknown kind {kind!r}")
        try:
            GEOMETRY[kind](level, piece)
        except (KeyError, TypeError, ValueError) as error:
            raise DescriptionError(f"geometry[{index}] ({kind}): {error}") from error
    for index, piece in enumerate(description.get("story", [])):
        try:
            level_kits.build(level, piece)
        except (KeyError, TypeError, ValueError) as error:
            raise DescriptionError(f"story[{index}] ({piece.get('kit')}): {error}") from error
    level.objects.extend(description.get("objects", []))
    if player:
        level.objects.insert(0, {"id": "player", "template": player["template"], "name": "Player",
                                 "position": player["at"], "rotation": [0, player.get("facing", 0), 0]})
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
    except (OSError, json.JSONDecodeError, DescriptionError) as error:
        print(f"{source}: {error}", file=sys.stderr)
        return 1
    out = os.path.join(ROOT, "content", "scenes", description["scene"] + ".json")
    write(out, scene)
    print(os.path.relpath(out, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
