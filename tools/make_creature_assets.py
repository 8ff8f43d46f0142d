#!/usr/bin/env python3
"""Makes the ambient creatures: one template per kind (a fly, two butterflies, a dragonfly, a spider, a
cricket and a rat, each a small body of primitive meshes), the clip each body plays (wing beats, legs
scuttling, the rat's idle, walk and run) and the sound each makes (buzz, flutter, hum, skitter, chirp,
squeak). The sounds are synthesised from noise and tones with the standard library alone, from a fixed
seed, so running it again writes the same bytes.

Run it from anywhere: it writes content/templates/Creature*.json, content/clips/Creature*.json and
content/sounds/Creature*.wav (only the files it makes) and prints each file's name."""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_player_assets import RATE, ROOT, lowpass, normalise, write_wav  # noqa: E402

TEMPLATES = os.path.join(ROOT, "content", "templates")
CLIPS = os.path.join(ROOT, "content", "clips")


def write_json(folder, name, value):
    path = os.path.join(folder, name + ".json")
    with open(path, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")
    print(os.path.relpath(path, ROOT))


# ---------------------------------------------------------------------------------------------
# Sounds: short loops, quiet, heard only a few metres away.

def tone_loop(seconds, pitch, wobble, rng, noise=0.2, peak=0.35):
    n = int(RATE * seconds)
    hiss = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.4)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * pitch * (1 + wobble * math.sin(2 * math.pi * t / seconds)) / RATE
        out.append(math.sin(phase) * (1 - noise) + hiss[i] * noise)
    return normalise(out, peak)


def bursts(seconds, count, length, pitch, rng, peak=0.35):
    """`count` short bursts spread over `seconds`: chirps when pitched, skitters when pitch is 0."""
    n = int(RATE * seconds)
    out = [0.0] * n
    for k in range(count):
        start = int(n * k / count)
        for i in range(int(RATE * length)):
            t = i / RATE
            env = math.sin(math.pi * t / length)
            s = math.sin(2 * math.pi * pitch * t) if pitch else rng.uniform(-1, 1)
            if start + i < n:
                out[start + i] += s * env
    return normalise(out, peak)


def squeak(rng):
    n = int(RATE * 1.5)
    out = [0.0] * n
    for start, length in ((0.1, 0.12), (0.35, 0.09)):
        for i in range(int(RATE * length)):
            t = i / RATE
            freq = 2600 + 1200 * math.sin(math.pi * t / length)
            out[int(RATE * start) + i] += math.sin(2 * math.pi * freq * t) * math.sin(math.pi * t / length)
    return normalise(out, 0.3)


# ---------------------------------------------------------------------------------------------
# Clips: the body's "Model" child beating, bobbing or scuttling.

def wings(name, period, lift, roll):
    half = period / 2
    return {"length": period, "wrapMode": "Loop", "tracks": [
        {"path": "Model", "property": "position", "keys": [[0, [0, 0, 0]], [half, [0, lift, 0]], [period, [0, 0, 0]]]},
        {"path": "Model", "property": "rotation", "keys": [[0, [0, 0, -roll]], [half, [0, 0, roll]],
                                                          [period, [0, 0, -roll]]]}]}


def legs(period, bob, sway):
    half = period / 2
    return {"length": period, "wrapMode": "Loop", "tracks": [
        {"path": "Model", "property": "position", "keys": [[0, [0, 0, 0]], [half, [0, bob, 0]], [period, [0, 0, 0]]]},
        {"path": "Model", "property": "rotation", "keys": [[0, [0, -sway, 0]], [half, [0, sway, 0]],
                                                          [period, [0, -sway, 0]]]}]}


# ---------------------------------------------------------------------------------------------
# Templates.

def mesh(mesh_name, color, position, scale, emission=None):
    material = {"color": color}
    if emission:
        material["emission"] = emission
    return {"name": mesh_name + "Part", "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh_name, "material": material}}]}


def audio(sound, distance):
    return {"type": "AudioSource", "fields": {"clip": sound, "loop": True, "playOnAwake": True, "volume": 0.5,
                                              "spatialBlend": 1, "maxDistance": distance}}


def clip_player(default, clips, automatic):
    return {"type": "ClipPlayer", "fields": {"clip": default, "playAutomatically": automatic,
                                             "clips": [{"name": n, "clip": c} for n, c in clips]}}


def creature(kind, flag, wander, parts, clip, sound, distance, automatic=False):
    """A root that listens to its kind's spawner and a body that wanders with its clip and sound."""
    return {"id": "creature", "name": "Creature" + kind, "components": [
        {"type": "DistanseActivate", "fields": {flag: True, "target": "body", "animtTarget": "body",
                                                "maxdist": 30, "animdist": 30}}],
        "children": [{"id": "body", "name": "Body", "components": [
            wander, audio(sound, distance), clip_player(clip, [(clip, clip)], automatic)],
            "children": [{"name": "Model", "children": parts}]}]}


def flyer(kind, flag, color, wing_color, size, radius, speed, period, sound):
    """A flying body: it climbs and sinks by up to `radius` about its spawn point, which should sit at
    least that high above the floor."""
    body = mesh("Sphere", color, [0, 0, 0], [size * 0.6, size * 0.6, size])
    left = mesh("Cube", wing_color, [-size * 0.7, 0, 0], [size, size * 0.05, size * 0.6])
    right = mesh("Cube", wing_color, [size * 0.7, 0, 0], [size, size * 0.05, size * 0.6])
    clip = "Creature" + kind + "_Flap"
    write_json(CLIPS, clip, wings(clip, period, size * 0.5, 20))
    wander = {"type": "TargetXYZ", "fields": {"wanderRadius": radius, "speed": speed, "pauseLength": 0.5}}
    return creature(kind, flag, wander, [body, left, right], clip, sound, 5)


def crawler(kind, flag, color, size, radius, speed, period, sound, automatic):
    body = mesh("Sphere", color, [0, size * 0.5, 0], [size, size * 0.5, size * 1.2])
    head = mesh("Sphere", color, [0, size * 0.5, size * 0.7], [size * 0.5, size * 0.4, size * 0.5])
    clip = "Creature" + kind + "_Scuttle"
    write_json(CLIPS, clip, legs(period, size * 0.15, 12))
    wander = {"type": "TargetHorizontal", "fields": {"wanderRadius": radius, "speed": speed, "pauseLength": 1.5}}
    return creature(kind, flag, wander, [body, head], clip, sound, 4, automatic)


def rat():
    """The rat chases a ground target of its own; its moods choose among idle, walk and run."""
    fur = [0.32, 0.27, 0.24, 1]
    parts = [mesh("Capsule", fur, [0, 0.09, 0], [0.14, 0.12, 0.3]),
             mesh("Sphere", fur, [0, 0.1, 0.17], [0.1, 0.09, 0.12]),
             mesh("Cube", [0.7, 0.55, 0.55, 1], [0, 0.05, -0.25], [0.02, 0.02, 0.25])]
    clips = {"idle": ("CreatureRat_Idle", legs(2.0, 0.005, 4)),
             "walk": ("CreatureRat_Walk", legs(0.5, 0.02, 8)),
             "run": ("CreatureRat_Run", legs(0.25, 0.03, 10))}
    for name, value in clips.values():
        write_json(CLIPS, name, value)
    body = {"id": "body", "name": "Body", "components": [
        {"type": "ActivateRat", "fields": {"targ": "target", "target": "target"}},
        audio("CreatureRat", 6),
        clip_player("walk", [(n, c) for n, (c, _) in clips.items()], True)],
        "children": [{"name": "Model", "children": parts}]}
    target = {"id": "target", "name": "RatTarget", "position": [0, 0, 1], "components": [
        {"type": "TargetHorizontal", "fields": {"wanderRadius": 4, "speed": 1.2, "pauseLength": 2}}]}
    return {"id": "creature", "name": "CreatureRat", "components": [
        {"type": "DistanseActivate", "fields": {"rat": True, "target": "body", "maxdist": 30, "animdist": 30}}],
        "children": [body, target]}


def main():
    rng = random.Random(2117)
    write_wav("CreatureFly", tone_loop(1.0, 220, 0.05, rng, 0.3))
    write_wav("CreatureButterfly", bursts(1.0, 6, 0.05, 0, rng, 0.12))
    write_wav("CreatureDragonfly", tone_loop(1.0, 140, 0.1, rng, 0.4))
    write_wav("CreatureSpider", bursts(1.2, 9, 0.03, 0, rng, 0.2))
    write_wav("CreatureCricket", bursts(1.5, 3, 0.12, 4200, rng, 0.3))
    write_wav("CreatureRat", squeak(rng))

    kinds = {
        "Fly": flyer("Fly", "fly", [0.1, 0.1, 0.1, 1], [0.6, 0.6, 0.7, 1], 0.03, 1.0, 1.5, 0.05, "CreatureFly"),
        "Butterfly_a": flyer("Butterfly_a", "butterfly_a", [0.2, 0.15, 0.1, 1], [0.9, 0.6, 0.1, 1], 0.06, 1.5, 0.8,
                             0.3, "CreatureButterfly"),
        "Butterfly_b": flyer("Butterfly_b", "butterfly_b", [0.2, 0.15, 0.1, 1], [0.3, 0.5, 0.95, 1], 0.06, 1.5, 0.8,
                             0.35, "CreatureButterfly"),
        "Dragonfly": flyer("Dragonfly", "dragonfly", [0.1, 0.35, 0.3, 1], [0.7, 0.85, 0.9, 1], 0.08, 2, 2.5, 0.08,
                           "CreatureDragonfly"),
        "Spider": crawler("Spider", "spider", [0.08, 0.07, 0.06, 1], 0.06, 2, 0.6, 0.2, "CreatureSpider", False),
        "Cricket": crawler("Cricket", "cricket", [0.25, 0.3, 0.1, 1], 0.04, 1.5, 0.4, 0.6, "CreatureCricket", True),
        "Rat": rat(),
    }
    for kind, template in kinds.items():
        write_json(TEMPLATES, "Creature" + kind, template)


if __name__ == "__main__":
    main()
