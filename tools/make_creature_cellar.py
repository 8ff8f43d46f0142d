#!/usr/bin/env python3
"""Writes the creature cellar's scenes: content/scenes/CreatureCellar.json (the night-vision player)
and CreatureCellarFlashLight.json (the flashlight player, whose death triggers use their FlashLight
twins), and the benchmark's crowded level content/scenes/WorstLevel.json.

The cellar is a hub with a wing in each direction, each reached by strafing from the start (W, A, S,
D, the player facing +z):
  north  the creature corridor: spawners 44 m up, the loose boxes at its side (W and A, then W)
  east   the spikes lane
  west   the gas room, crossed first by a companion stand-in
  south  the simple enemy's room, its catch volume carried on the enemy
  north-east (W and D together)  the shadow room: a hostile monster standing guard over a shadow box
Run it from the repository root after changing the layout; the scenes are committed.
"""
import json
import math
import os

WALLS = "Walls"
CONCRETE = {"color": [0.42, 0.4, 0.38, 1], "mainTexture": "RoomConcrete"}
BRICK = {"color": [0.5, 0.46, 0.42, 1], "mainTexture": "YardBrick"}

SETTINGS = {
    "physics": {"playerLayer": "Player", "ignoreLayerCollisions": [["Ignore Raycast", "Ignore Raycast"]]},
    "navigation": {"agentRadius": 0.5, "agentHeight": 2, "agentMaxClimb": 0.4, "walkableLayers": ["Default", WALLS]},
    "ambientLight": [0.08, 0.08, 0.1, 1],
    "fog": True, "fogMode": "ExponentialSquared", "fogColor": [0.02, 0.02, 0.03, 1], "fogDensity": 0.02,
}
LAYERS = {"8": "Player", "9": "Dead", "10": WALLS, "11": "Enemies"}

# The creature kinds: the spawner (its name is what the creatures listen to) and the template.
KINDS = [
    ("SpawnerRat", "CreatureRat"),
    ("SpawnerSpider", "CreatureSpider"),
    ("SpawnerCricket", "CreatureCricket"),
    ("SpawnerFly", "CreatureFly"),
    ("SpawnerButterfly_a", "CreatureButterfly_a"),
    ("SpawnerButterfly_b", "CreatureButterfly_b"),
    ("SpawnerDragonfly", "CreatureDragonfly"),
]


def box(name, at, size, material=CONCRETE, layer=None):
    o = {"name": name, "position": at, "scale": size,
         "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": material}}]}
    if layer:
        o["layer"] = layer
    return o


def wall(name, x0, z0, x1, z1):
    """A wall 3 m high and 0.5 m thick from (x0, z0) to (x1, z1), along x or along z."""
    if z0 == z1:
        return box(name, [(x0 + x1) / 2, 1.5, z0], [abs(x1 - x0), 3, 0.5], BRICK, WALLS)
    return box(name, [x0, 1.5, (z0 + z1) / 2], [0.5, 3, abs(z1 - z0)], BRICK, WALLS)


def lamp(name, at, color, intensity, rng):
    return {"name": name, "position": at,
            "components": [{"type": "Light", "fields": {"type": "Point", "color": color, "intensity": intensity, "range": rng}}]}


def trigger(id_, name, at, size, component, fields, tint=None):
    comps = [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": size}}, {"type": component, "fields": fields}]
    o = {"id": id_, "name": name, "position": at, "components": comps}
    if tint:
        # A flat, unlit-looking slab that shows where the volume is (it has no collider of its own).
        o["children"] = [{"name": "Mark", "position": [0, -size[1] / 2 + 0.05, 0], "scale": [size[0], 0.1, size[2]],
                          "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": {"color": tint}}}]}]
    return o


def death_scene(id_, name, at, facing):
    """The death scene's camera stands at `at`, turned `facing` degrees about the vertical axis."""
    return {"id": id_, "template": "DeathScene", "name": name, "active": False, "position": at, "rotation": [0, facing, 0]}


def player_fields(flash, **plain):
    """Death-trigger fields for the player: the plain ones in the night-vision scene, their FlashLight
    twins (plain ones left empty) in the flashlight scene."""
    out = {}
    for key, value in plain.items():
        if flash:
            out[key] = None
            out[key + "FlashLight"] = value
        else:
            out[key] = value
    return out


def cellar(flash):
    objects = [
        box("Floor", [0, -0.5, 20], [80, 1, 100]),
        # The hub, 12 m across, and the walls that keep the wings apart.
        wall("Hub South West", -8, -6, -2.5, -6), wall("Hub South East", 2.5, -6, 8, -6),
        wall("Hub West North", -6, 4, -6, 6), wall("Hub West South", -6, -6, -6, -4),
        wall("Hub East South", 6, -6, 6, -4),
        # North: the creature corridor, 8 m wide, its west side opening onto the box alcove.
        wall("Corridor West", -4, 6, -4, 80), wall("Corridor East", 4, 6, 4, 80), wall("Corridor End", -4, 80, 4, 80),
        wall("Hub North West", -6, 6, -4, 6),  # the north-east corner stays open for the shadow room
        # East: the spikes lane.
        wall("Lane North", 6, 4, 26, 4), wall("Lane South", 6, -4, 26, -4), wall("Lane End", 26, -4, 26, 4),
        # West: the gas room.
        wall("Gas North", -6, 4, -24, 4), wall("Gas South", -6, -4, -24, -4), wall("Gas End", -24, -4, -24, 4),
        # South: the enemy's room.
        wall("Enemy Room West", -8, -6, -8, -36),
        wall("Enemy Room East", 8, -6, 8, -36), wall("Enemy Room End", -8, -36, 8, -36),
        # North-east: the shadow room, entered at its south-west corner.
        wall("Shadow West", 6, 10, 6, 34), wall("Shadow South", 10, 6, 34, 6),
        wall("Shadow North", 6, 34, 34, 34), wall("Shadow East", 34, 6, 34, 34),
        lamp("Hub Lamp", [0, 3.5, 0], [1, 0.85, 0.6, 1], 1.6, 14),
        lamp("Corridor Lamp", [0, 3.5, 30], [0.7, 0.85, 1, 1], 1.2, 30),
        lamp("Lane Lamp", [16, 3.5, 0], [1, 0.6, 0.5, 1], 1.2, 14),
        lamp("Gas Lamp", [-15, 3.5, 0], [0.6, 1, 0.5, 1], 1.2, 14),
        lamp("Enemy Lamp", [0, 3.5, -20], [1, 0.7, 0.5, 1], 1.2, 20),
        lamp("Shadow Lamp", [28, 3.5, 28], [0.8, 0.8, 1, 1], 1.4, 22),
    ]
    player_template = "Player" if flash else "PlayerNVD"
    objects.append({"id": "player", "template": player_template, "name": "Player", "position": [0, 1.0, 0],
                    "components": [{"type": "FPSInteraction"}]})

    # Loose boxes in the alcove beside the corridor's mouth, for the player to push.
    for i, (x, z) in enumerate([(-2.5, 10), (-2.5, 14), (-2.5, 18)]):
        crate = box(f"Loose Box {i}", [x, 0.5, z], [1, 1, 1], {"color": [0.55, 0.4, 0.25, 1]})
        crate["components"].append({"type": "PhysicsBody", "fields": {"mass": 2}})
        objects.append(crate)

    # The creature spawners in a row 44 m up the corridor, each with two spawn points and a range of
    # 20 m: the player at the hub is beyond it, 24 m up the corridor within it.
    for i, (spawner, template) in enumerate(KINDS):
        points = [{"id": f"{spawner}_p{k}", "name": f"Point {k}", "position": [-0.6 + 1.2 * k, 0.3, 2 * k]} for k in range(2)]
        objects.append({"name": spawner, "position": [round(-2.4 + 0.8 * i, 2), 0, 44], "children": points,
                        "components": [{"type": "Spawner", "fields": {
                            "spawnPoints": [p["id"] for p in points], "enemyPrefabs": [template],
                            "OllObjects": 4, "maxdist": 20}}]})

    # East: spikes across the lane, 10 m out.
    objects.append(trigger("spikes", "Spikes", [14, 1, 0], [2, 2, 8], "Skarrow_DeadBySpikesTrigger",
                           {**player_fields(flash, Player="player"), "UI": None, "UIFlashLight": None,
                            "DeadCut": "spikesCut"}, tint=[0.35, 0.3, 0.3, 1]))
    objects.append(death_scene("spikesCut", "Spikes Death", [11, 0, 0], 90))

    # West: the gas fills the room beyond its door.
    gas_fields = {"UI": None, "UIFlashLight": None, "levelNum": "_cellar",
                  **player_fields(flash, Player="player", FootStepSAudioSource=None, PlayerDeadByGasCut="gasCut",
                                  PauseMenu=None, PlayerModel=None)}
    objects.append(trigger("gas", "Gas", [-16, 1, 0], [12, 2, 8], "DeadByGasTrigger", gas_fields, tint=[0.25, 0.4, 0.15, 1]))
    objects.append(death_scene("gasCut", "Gas Death", [-11, 0, 0], 270))

    # A companion stand-in that walks through the gas before the player could get there; "Player"
    # triggers ignore it.
    objects.append({"name": "Companion Walk", "components": [{"type": "AnimationController", "fields": {"controller": "CellarCompanionWalk"}}],
                    "children": [{"name": "Companion Walker", "tag": "Companion", "position": [-7, 1, 2.5],
                                  "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}},
                                                 {"type": "PhysicsBody", "fields": {"isKinematic": True, "useGravity": False}},
                                                 {"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": {"color": [0.3, 0.5, 0.9, 1]}}}]}]})

    # South: the simple enemy walks between two waypoints, toward the hub and away from it.
    objects.append({"name": "Enemy Waypoints", "children": [
        {"id": "ewp0", "name": "EWP0", "position": [0, 0, -18]},
        {"id": "ewp1", "name": "EWP1", "position": [0, 0, -30]}]})
    objects.append({"id": "enemy", "template": "SimpleEnemy", "name": "Simple Enemy", "position": [0, 0, -26],
                    "overrides": [{"type": "UniversalEnemyAI", "fields": {
                        "_generalEnemy": player_fields(flash, Player="player"),
                        "_enemyCharacteristics": {"WanderType": "Waypoint", "WayPoints": ["ewp0", "ewp1"],
                                                   "RandomOrPointWanderSpeed": 1.0, "ChaseSpeed": 2.5}}}],
                    "children": [trigger("catch", "Catch", [0, 1, 0.6], [1.6, 2, 1.6], "DeadByBlackyTrigger", {
                        **player_fields(flash, Player="player"), "UI": None, "UIFlashLight": None,
                        "FootStepSAudioSource": None, "Blacky": None, "BlackySkeleton": None,
                        "BlackyNPC": "enemy", "DeadByBlackyCut": "catchCut"})]})
    objects.append(death_scene("catchCut", "Caught", [0, 0, -9], 180))

    # North-east: the monster stands guard at the far corner, looking at the room's mouth; the shadow
    # box covers the way in and the middle of the room.
    objects.append({"id": "shadow", "name": "Shadow Box", "position": [13, 1.5, 13],
                    "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [14, 3, 14]}},
                                   {"type": "ShadowBox"}]})
    objects.append({"name": "WP_Group1", "children": [{"name": "WP0", "position": [26, 0, 26]}]})
    objects.append({"id": "monster", "template": "Monster", "name": "Monster", "position": [26, 0, 26],
                    "rotation": [0, 225, 0],
                    "overrides": [{"type": "AdvancedAiEnemy", "fields": {
                        "patrolMode": "In_Place", "generalParameters": {"canHear": False, "canAlert": False}}}]})
    return {"layers": LAYERS, "settings": SETTINGS, "objects": objects}


def worst_level():
    """30 monsters on a 90 m floor, each on a round of its own, and 50 creatures' worth of spawners round
    the loop the benchmark's player walks."""
    objects = [box("Floor", [0, -0.5, 0], [100, 1, 100]),
               wall("West", -50, -50, -50, 50), wall("East", 50, -50, 50, 50),
               wall("South", -50, -50, 50, -50), wall("North", -50, 50, 50, 50),
               lamp("Lamp", [0, 6, 0], [1, 0.9, 0.7, 1], 2, 80)]
    for i in range(30):
        cx, cz = -36 + 18 * (i % 5), -40 + 16 * (i // 5)
        group = f"WP_Monster{i}"
        objects.append({"name": group, "children": [
            {"name": f"WP{k}", "position": [cx + dx, 0, cz + dz]} for k, (dx, dz) in enumerate([(-3, -3), (3, -3), (3, 3), (-3, 3)])]})
        objects.append({"template": "Monster", "name": f"Monster {i}", "position": [cx - 3, 0, cz - 3],
                        "overrides": [{"type": "AdvancedAiEnemy", "fields": {"waypointsGroup": group}}]})
    # Ten creatures from each of five spawners on the loop's corners and middle; their range holds the
    # whole loop, so all 50 stay out once made.
    for i, (spawner, template) in enumerate(KINDS[:5]):
        a = i * 2 * math.pi / 5
        at = [round(12 * math.cos(a), 2), 0, round(12 * math.sin(a), 2)]
        points = [{"id": f"{spawner}_p{k}", "name": f"Point {k}", "position": [k - 1.5, 0.3, (k % 2) * 2 - 1]} for k in range(4)]
        objects.append({"name": spawner, "position": at, "children": points,
                        "components": [{"type": "Spawner", "fields": {
                            "spawnPoints": [p["id"] for p in points], "enemyPrefabs": [template],
                            "OllObjects": 10, "maxdist": 200}}]})
    objects.append({"id": "player", "template": "Player", "name": "Player", "position": [-20, 1.0, -20],
                    "overrides": [{"type": "PlayerHealth", "fields": {"health": 1e9}}]})
    return {"layers": LAYERS, "settings": SETTINGS, "objects": objects}


def write(name, scene):
    path = os.path.join("content", "scenes", name + ".json")
    with open(path, "w") as f:
        f.write("{\n")
        f.write(f'  "layers": {json.dumps(scene["layers"])},\n')
        f.write(f'  "settings": {json.dumps(scene["settings"])},\n')
        f.write('  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o) for o in scene["objects"]))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    write("CreatureCellar", cellar(flash=False))
    write("CreatureCellarFlashLight", cellar(flash=True))
    write("WorstLevel", worst_level())
