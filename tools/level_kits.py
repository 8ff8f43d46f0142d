"""The story pieces a level description places: each kit turns one {"kit": NAME, ...} entry into
scene objects (triggers, interactables, their story UI and the references between them).

Positions are world coordinates [x, y, z] (x east, z north, y up), "facing" is degrees about the
vertical axis (0 looks north, +z). A kit that acts on another piece names it by the id the other was
given ("key": "key"); the ids a kit derives from its own ("door" gives "doorPanel", "doorUseTrigger"...)
are listed in its docstring, so `gloam check` finds a wrong name as an unresolved reference.
Triggers and marks go on the layer "Ignore Raycast", so they block neither sight nor the pointer.
"""
import math

from level_fields import number, registrar, whole

# kit name -> function(level, piece)
KITS = {}

MARKS = "Ignore Raycast"
TEXT = [0.92, 0.9, 0.82, 1]
# A door or a grate moves: a kinematic body carries its collider, which also keeps it out of the
# navigation mesh baked at load (a closed door does not cut the level in two for good).
MOVING = {"type": "PhysicsBody", "fields": {"isKinematic": True, "useGravity": False}}
# The objective display's labels, in the order its controller (QuestDisplay) names them.
OBJECTIVE_LABELS = ["One", "Two", "Three", "Four", "Five", "Eight"]


kit = registrar(KITS)


def build(level, piece):
    name = piece.get("kit")
    if name not in KITS:
        raise ValueError(f"unknown kit {name!r}")
    try:
        KITS[name](level, piece)
    except KeyError as missing:
        raise ValueError(f"missing field {missing}") from missing


def point(piece, key, default=None):
    """A position field: three numbers."""
    value = piece.get(key, default)
    if value is None:
        raise KeyError(key)
    if not (isinstance(value, list) and len(value) == 3 and all(isinstance(v, (int, float)) for v in value)):
        raise ValueError(f'"{key}": expected [x, y, z]')
    return [float(v) for v in value]


def text(piece, key):
    value = piece[key]
    if not isinstance(value, str) or not value:
        raise ValueError(f'"{key}": expected a text')
    return value


def ids(piece, key):
    """A list of the ids of other pieces' objects; none when the field is left out."""
    value = piece.get(key, [])
    if not isinstance(value, list) or not all(isinstance(v, str) and v for v in value):
        raise ValueError(f'"{key}": expected a list of ids')
    return value


def offset(at, facing, local):
    """`at` plus `local` turned by `facing` degrees about the vertical axis (local +z is the facing)."""
    a = math.radians(facing)
    x, y, z = local
    return [round(at[0] + x * math.cos(a) + z * math.sin(a), 4), round(at[1] + y, 4),
            round(at[2] - x * math.sin(a) + z * math.cos(a), 4)]


def sub(a, b):
    return [round(p - q, 4) for p, q in zip(a, b)]


def ref(object_id, component):
    return {"object": object_id, "type": component}


def mesh(shape, color, **material):
    return {"type": "MeshRenderer", "fields": {"mesh": shape, "material": {"color": color, **material}}}


def sound(clip, play_on_awake=True, loop=False, spatial=1.0, volume=1.0, max_distance=15, enabled=True):
    s = {"type": "AudioSource", "fields": {"clip": clip, "playOnAwake": play_on_awake, "loop": loop,
                                           "spatialBlend": spatial, "volume": volume, "maxDistance": max_distance}}
    if not enabled:
        s["enabled"] = False
    return s


def controller(name, enabled=True):
    c = {"type": "AnimationController", "fields": {"controller": name}}
    if not enabled:
        c["enabled"] = False
    return c


def trigger(name, at, size, components, id_=None, active=True):
    o = {"name": name, "layer": MARKS, "position": at,
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": size}}] + components}
    if id_:
        o["id"] = id_
    if not active:
        o["active"] = False
    return o


def rect(anchor, pivot, at, size):
    return {"type": "RectTransform", "fields": {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot,
                                                "anchoredPosition": at, "sizeDelta": size}}


def bubble(level, id_, name, line):
    """A speech bubble at the bottom of the screen, played Visible and Fade by dialog triggers."""
    level.ui.append({"id": level.claim_id(id_), "name": name,
                     "components": [rect([0.5, 0], [0.5, 0], [0, 150], [640, 84]),
                                    {"type": "Image", "fields": {"sprite": "DialogBubble", "raycastTarget": False}},
                                    controller("SpeechBubble")],
                     "children": [{"name": "Line", "components": [
                         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-32, -12]}},
                         {"type": "Text", "fields": {"text": line, "fontSize": 21, "alignment": "MiddleCenter",
                                                     "raycastTarget": False}}]}]})
    return id_


def stand(level, name, top, height, footprint, color, texture):
    """A block `height` metres high whose top is at `top`; nothing for a height of 0."""
    if height:
        level.add({"name": name, "position": [top[0], top[1] - height / 2, top[2]], "scale": [footprint[0], height, footprint[1]],
                   "components": [{"type": "BoxCollider"}, mesh("Cube", color, mainTexture=texture)]})


def player_id(piece):
    return piece.get("player", "player")


@kit("level_load")
def level_load(level, piece):
    """The level-load handler: the load_level event and the level-start ad."""
    level.add({"name": "Level Load Handler", "components": [{"type": "LevelLoadHandler"}]})


@kit("objectives")
def objectives(level, piece):
    """The objective display in the top-left corner and one changer per objective, in play order:
    "list" is [{"id": ..., "text": ...}, ...] (at most six); the first is shown at start, each other
    one when a piece activates its changer (the id), which also retires the one before it."""
    entries = piece["list"]
    if not isinstance(entries, list) or not 1 <= len(entries) <= len(OBJECTIVE_LABELS):
        raise ValueError(f'"list": expected 1 to {len(OBJECTIVE_LABELS)} objectives')
    display = level.claim_id(piece.get("id", "questDisplay"))
    labels, changers = [], []
    previous = None
    for i, (label, entry) in enumerate(zip(OBJECTIVE_LABELS, entries)):
        try:
            if not isinstance(entry, dict):
                raise ValueError('expected {"id": ..., "text": ...}')
            changer, line = level.claim_id(text(entry, "id")), text(entry, "text")
        except KeyError as missing:
            raise ValueError(f"list[{i}]: missing field {missing}") from None
        except ValueError as error:
            raise ValueError(f"list[{i}]: {error}") from None
        labels.append({"name": f"Quest {label}", "active": False, "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-24, -16]}},
            {"type": "Text", "fields": {"text": "Objective:\n\n" + line, "fontSize": 19,
                                        "color": [0.9, 0.88, 0.8, 1]}}]})
        fields = {"QuestChange": ref(display, "AnimationController"), f"ForQuest{label}Change": True}
        if previous:
            fields["LastQuestChanger"] = previous
        o = {"id": changer, "name": f"Objective {label} Changer", "components": [{"type": "QuestChanger", "fields": fields}]}
        if previous:
            o["active"] = False
        changers.append(o)
        previous = changer
    level.ui.append({"id": display, "name": "Objective Display", "components": [
        rect([0, 1], [0, 1], [16, -16], [330, 116]),
        {"type": "Image", "fields": {"sprite": "ObjectivePanel", "raycastTarget": False}},
        controller("QuestDisplay")], "children": labels})
    level.add({"name": "Objective Changers", "children": changers})


@kit("inner_voice")
def inner_voice(level, piece):
    """A line of the player's thoughts, shown for a few seconds the first time the player walks
    into the volume ("at", "size")."""
    line = level.new_id("innerVoice")
    level.ui.append({"id": line, "name": piece.get("name", "Inner Voice"), "active": False,
                     "components": [rect([0.5, 0], [0.5, 0], [0, 150], [720, 48]), controller("InnerVoice")],
                     "children": [{"name": "Line", "components": [
                         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                         {"type": "Text", "fields": {"text": text(piece, "text"), "fontSize": 22, "alignment": "MiddleCenter",
                                                     "color": [0.75, 0.78, 0.85, 0], "raycastTarget": False}}]}]})
    level.add(trigger(piece.get("name", "Inner Voice") + " Trigger", point(piece, "at"), point(piece, "size"),
                      [{"type": "VisibleGameObjectTrigger", "fields": {"VisibleObject": line}}]))


@kit("locked_door")
def locked_door(level, piece):
    """A hinged door in an opening centred on "at" (floor height), "width" by "height", locked
    until "key" is taken. Walking up to it ("trigger_at", "trigger_size") rattles the lock, shows
    the "hint" and arms the key; the "locked_objective" changer runs then, "open_objective" when
    it swings open. Ids: ID+"Hinge", ID+"Panel", ID+"LockedTrigger", ID+"UseTrigger"."""
    id_ = text(piece, "id")
    at, facing = point(piece, "at"), number(piece, "facing", 0)
    width, height = number(piece, "width", 1.6), number(piece, "height", 2.4)
    hinge, panel = level.claim_id(id_ + "Hinge"), level.claim_id(id_ + "Panel")
    locked, use = level.claim_id(id_ + "LockedTrigger"), level.claim_id(id_ + "UseTrigger")
    hint = bubble(level, id_ + "Hint", "Door Hint", text(piece, "hint"))
    trigger_at, trigger_size = point(piece, "trigger_at"), point(piece, "trigger_size", [3, 2, 2.4])
    level.add({"id": hinge, "name": "Door Hinge", "position": offset(at, facing, [-width / 2, 0, 0]),
               "rotation": [0, facing, 0], "components": [controller("StoryDoor")], "children": [
                   {"id": panel, "name": "Door Panel", "position": [width / 2, height / 2, 0],
                    "scale": [width, height, 0.1],
                    "components": [{"type": "BoxCollider"}, MOVING,
                                   mesh("Cube", [0.3, 0.24, 0.2, 1], mainTexture=piece.get("texture", "SewerRust")),
                                   controller("Interactive"),
                                   sound(piece.get("locked_sound", "SewerDoorLocked"), enabled=False),
                                   {"type": "DoorWHUse", "enabled": False, "fields": {
                                       "Door": ref(hinge, "AnimationController"), "Locker": ref(panel, "AnimationController"),
                                       "DoorTrigger": use, "QuestThreeChanger": piece.get("open_objective")}}]},
                   {"name": "Creak", "active": False, "position": [width / 2, height / 2, 0],
                    "components": [sound(piece.get("open_sound", "DoorOpen"))]}]})
    level.add(trigger("Door Locked Trigger", trigger_at, trigger_size, [{"type": "DoorLockedTrigger", "fields": {
        "DoorInteractive": ref(panel, "AnimationController"), "DoorLockedSoundSource": ref(panel, "AudioSource"),
        "Dialog": ref(hint, "AnimationController"), "KeyUseTrigger": piece["key"] + "Trigger",
        "QuestOneChanger": piece.get("locked_objective")}}], id_=locked))
    level.add(trigger("Door Use Trigger", trigger_at, trigger_size, [{"type": "DoorWHUseTrigger", "fields": {
        "Locker": panel, "LockerInteractive": ref(panel, "AnimationController")}}], id_=use, active=False))


@kit("key")
def key(level, piece):
    """The key resting at "at" (on the map's pedestal, or on one "stand" metres high that the kit
    builds under it), usable once the door "door" has been found
    locked: standing in reach ("trigger_at", "trigger_size") makes it glow, a click takes it (its
    sound), arms the door and runs the "objective" changer. Back at the door ("line_at",
    "line_size") the player says the "line". Ids: ID, ID+"Trigger", ID+"Line"."""
    id_ = level.claim_id(text(piece, "id"))
    at = point(piece, "at")
    use, line_trigger = level.claim_id(id_ + "Trigger"), level.claim_id(id_ + "Line")
    line = bubble(level, id_ + "Bubble", "Key Bubble", text(piece, "line"))
    stand(level, "Key Pedestal", at, number(piece, "stand", 0), [0.5, 0.5], [0.35, 0.33, 0.3, 1], "SewerConcrete")
    level.add({"id": id_, "name": "Key", "position": [at[0], at[1] + 0.04, at[2]], "rotation": [0, 30, 0],
               "scale": [0.25, 0.06, 0.1],
               "components": [{"type": "BoxCollider", "fields": {"size": [1.6, 3, 3]}},
                              mesh("Cube", [0.8, 0.66, 0.3, 1]), controller("Interactive"),
                              {"type": "KeyUse", "enabled": False, "fields": {
                                  "KeyTrigger": use, "Dialog20_Trigger": line_trigger,
                                  "LockerTrigger": piece["door"] + "UseTrigger", "QuestTwoChanger": piece.get("objective")}}]})
    level.add(trigger("Key Use Trigger", point(piece, "trigger_at"), point(piece, "trigger_size", [3, 2, 3]),
                      [{"type": "KeyUseTrigger", "fields": {"Key": id_}}], id_=use, active=False))
    # The line's trigger comes alive when the key is taken; its pickup sound with it.
    line_volume = trigger("Key Line Trigger", point(piece, "line_at"), point(piece, "line_size", [3, 2, 2.4]),
                          [{"type": "DialogTrigger", "fields": {"Dialog": ref(line, "AnimationController")}}],
                          id_=line_trigger, active=False)
    line_volume["children"] = [{"name": "Key Pickup", "components": [sound(piece.get("sound", "SewerKeyPickup"), spatial=0)]}]
    level.add(line_volume)


@kit("battery")
def battery(level, piece):
    """A spare battery for the night-vision device resting at "at" (on a crate of the map, or on a
    crate "stand" metres high that the kit builds under it): F takes it from within 1.5 m with the
    pointer on it, with its sound."""
    at = point(piece, "at")
    camera = {"object": player_id(piece), "path": "Main Camera/NVD", "type": "PlayerCamera"}
    stand(level, "Battery Crate", at, number(piece, "stand", 0), [0.8, 0.8], [0.45, 0.33, 0.22, 1], "SewerRust")
    level.add({"id": level.new_id("battery"), "name": "Battery", "position": [at[0], at[1] + 0.15, at[2]],
               "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
                              {"type": "BatteryHand", "fields": {"MaxDistance": 1.5, "pc": camera}},
                              {"type": "BatteryUse", "fields": {"Battery": number(piece, "charge", 1), "pc": camera,
                                                                "pickupSound": piece.get("sound", "SewerBatteryPickup")}}],
               "children": [{"name": "Cell", "scale": [0.09, 0.08, 0.09], "components": [
                   mesh("Cylinder", [0.25, 0.6, 0.3, 1], emission=[0.05, 0.14, 0.05, 1])]}]})


@kit("monster")
def monster(level, piece):
    """The hostile monster (template "Monster") standing at "at", walking the round of "points"
    ([x, z] each, on the floor at the monster's height) as the waypoint group "waypoints"."""
    at, group = point(piece, "at"), text(piece, "waypoints")
    points = piece["points"]
    if not isinstance(points, list) or len(points) < 2:
        raise ValueError('"points": expected two or more [x, z]')
    for i, p in enumerate(points):
        if not (isinstance(p, list) and len(p) == 2 and all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in p)):
            raise ValueError(f'"points[{i}]": expected [x, z], got {p!r}')
    if not isinstance(piece.get("fields", {}), dict):
        raise ValueError('"fields": expected an object of AdvancedAiEnemy fields')
    level.add({"name": group, "children": [
        {"name": f"WP{i}", "position": [p[0], at[1], p[1]]} for i, p in enumerate(points)]})
    fields = {"waypointsGroup": group, **piece.get("fields", {})}
    level.add({"id": level.claim_id(piece.get("id", "monster")), "template": "Monster", "name": piece.get("name", "Monster"),
               "position": at, "rotation": [0, number(piece, "facing", 0), 0],
               "overrides": [{"type": "AdvancedAiEnemy", "fields": fields}]})


@kit("shadow_box")
def shadow_box(level, piece):
    """A hiding place: inside the volume ("at", "size") the monster cannot see the player."""
    level.add({"id": level.new_id("shadowBox"), "name": "Shadow Box", "layer": MARKS, "position": point(piece, "at"),
               "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": point(piece, "size")}},
                              {"type": "ShadowBox"}]})


# Creature kinds: the spawner's name (which its creatures listen to) and their template.
CREATURES = {"rats": ("SpawnerRat", "CreatureRat"), "flies": ("SpawnerFly", "CreatureFly"),
             "spiders": ("SpawnerSpider", "CreatureSpider"), "crickets": ("SpawnerCricket", "CreatureCricket")}


@kit("creatures")
def creatures(level, piece):
    """Ambient creatures of a "kind" (rats, flies, spiders, crickets) made at "at" while the player is
    within "range" whole metres: "count" of them, from spawn points "spread" metres apart along x."""
    kind = piece["kind"]
    if kind not in CREATURES:
        raise ValueError(f'"kind": expected one of {", ".join(CREATURES)}')
    spawner, template = CREATURES[kind]
    spread = number(piece, "spread", 1.2)
    points = []
    for k in range(whole(piece, "points", 2)):
        pid = level.new_id(f"{spawner}_p")
        points.append({"id": pid, "name": f"Point {k}", "position": [round(spread * (k - 0.5), 3), 0.3, round(0.8 * k, 3)]})
    level.add({"name": spawner, "position": point(piece, "at"), "children": points,
               "components": [{"type": "Spawner", "fields": {"spawnPoints": [p["id"] for p in points],
                                                             "enemyPrefabs": [template], "OllObjects": whole(piece, "count", 4),
                                                             "maxdist": whole(piece, "range", 20)}}]})


@kit("grate")
def grate(level, piece):
    """A grate of bars across an opening centred on "at" (floor height), "width" by "height",
    turned to "facing"; it blocks the way until a fuse box opens it: then it slides up
    with its sound. Ids: ID (the grate's controller, started by the fuse box)."""
    id_ = level.claim_id(text(piece, "id"))
    at, facing = point(piece, "at"), number(piece, "facing", 0)
    width, height = number(piece, "width", 3), number(piece, "height", 3)
    bars = [{"name": f"Bar {i}", "position": [round(-width / 2 + width * (i + 0.5) / 8, 3), 0, 0], "scale": [0.06, height, 0.06],
             "components": [mesh("Cube", [0.35, 0.3, 0.26, 1], mainTexture=piece.get("texture", "SewerGrate"))]}
            for i in range(8)]
    level.add({"id": id_, "name": "Grate", "position": at, "rotation": [0, facing, 0],
               "components": [controller("GrateSlide", enabled=False)],
               "children": [{"name": "Bars", "position": [0, height / 2, 0],
                             "components": [{"type": "BoxCollider", "fields": {"size": [width, height, 0.12]}}, MOVING],
                             "children": bars},
                            {"name": "Grate Sound", "active": False, "position": [0, height / 2, 0],
                             "components": [sound(piece.get("sound", "SewerGrateOpen"), max_distance=25)]}]})


@kit("fuse_box")
def fuse_box(level, piece):
    """The fuse box on a wall at "at", its door facing "facing". Standing in front of it
    ("trigger_at", "trigger_size") makes it glow and shows the reminder; a click opens the close-up
    and holds the player (the lid's creak, "open_sound"); a click on the red switch throws it (its
    clunk), and then the power comes back: the "lights" ids come on, the "fan_at" fan sound starts, the "clears" ids go (the gas),
    the "opens" grates slide up, the player is free again and the "objective" changer runs.
    Ids: ID, ID+"Trigger"."""
    id_ = level.claim_id(text(piece, "id"))
    at, facing = point(piece, "at"), number(piece, "facing", 0)
    use, close_up, mini_game = level.claim_id(id_ + "Trigger"), level.new_id(id_ + "CloseUp"), level.new_id(id_ + "MiniGame")
    reminder, give_back = level.new_id(id_ + "Reminder"), level.new_id(id_ + "GiveBack")
    level.ui.append({"id": reminder, "name": "Fuse Reminder", "active": False, "components": [
        rect([0.5, 0], [0.5, 0], [0, 250], [600, 36]),
        {"type": "Text", "fields": {"text": piece.get("reminder", "Click the fuse box to open it."), "fontSize": 20,
                                    "alignment": "MiddleCenter", "color": [0.85, 0.8, 0.55, 1], "raycastTarget": False}}]})
    level.add({"id": id_, "name": "Fuse Box", "position": at, "rotation": [0, facing, 0], "scale": [0.5, 0.6, 0.16],
               "components": [{"type": "BoxCollider"}, mesh("Cube", [0.32, 0.36, 0.3, 1], mainTexture="SewerRust"),
                              controller("Interactive"),
                              {"type": "MiniGameFuseBox_Button", "enabled": False, "fields": {
                                  "FuseBoxTrigger": use, "FuseBox": close_up, "PlayerInteractiveReminder": reminder,
                                  "MiniGameFuseBox": mini_game}},
                              {"type": "RunHandOffAfterUse", "enabled": False}]})
    level.add(trigger("Fuse Box Trigger", point(piece, "trigger_at"), point(piece, "trigger_size", [2.4, 2, 2.4]),
                      [{"type": "FuseBoxTrigger", "fields": {"FuseBox": id_}},
                       {"type": "ReminderTrigger", "fields": {"Reminder": reminder}}], id_=use))
    # The close-up: the open lid, the lever, the switch the player clicks (FuseBoxCloseUp plays the lever).
    level.add({"id": close_up, "name": "Fuse Box Open", "active": False, "position": offset(at, facing, [0, 0, 0.1]),
               "rotation": [0, facing, 0], "components": [controller("FuseBoxCloseUp")], "children": [
                   {"name": "Open Lid", "position": [-0.45, 0, 0.2], "rotation": [0, -70, 0], "scale": [0.5, 0.6, 0.03],
                    "components": [mesh("Cube", [0.32, 0.36, 0.3, 1], mainTexture="SewerRust"),
                                   sound(piece.get("open_sound", "DoorOpen"), volume=0.8)]},
                   {"name": "Lever", "position": [0.1, 0.05, 0.06], "rotation": [-40, 0, 0], "children": [
                       {"name": "Handle", "position": [0, 0.1, 0], "scale": [0.05, 0.2, 0.05],
                        "components": [mesh("Cube", [0.15, 0.15, 0.15, 1])]}]},
                   {"name": "Clunk", "active": False, "components": [sound(piece.get("sound", "SewerFuseClunk"), spatial=0)]},
                   {"name": "Fuse Switch", "position": [-0.1, -0.05, 0.1], "scale": [0.12, 0.12, 0.06],
                    "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
                                   mesh("Cube", [0.8, 0.12, 0.1, 1], emission=[0.4, 0.03, 0.02, 1]),
                                   {"type": "MiniGameFuseBox_ButtonTwo", "fields": {
                                       "FuseBox": ref(close_up, "AnimationController"),
                                       "MiniGameFuseBox": ref(mini_game, "AnimationController")}}]}]})
    # What the switch sets going (SewerFuseMiniGame activates these children in turn).
    power = [{"name": f"Light {i}", "components": [{"type": "VisibleGameObject", "fields": {"VisibleObject": light}}]}
             for i, light in enumerate(ids(piece, "lights"))]
    if "fan_at" in piece:
        power.append({"name": "Fan Sound", "position": point(piece, "fan_at"),
                      "components": [sound(piece.get("fan_sound", "SewerFan"), loop=True, max_distance=20)]})
    clears = [{"name": f"Clear {i}", "components": [{"type": "InvisibleGameObject", "fields": {"InvisibleObject": gone}}]}
              for i, gone in enumerate(ids(piece, "clears"))]
    opens = [{"name": f"Open {i}", "components": [{"type": "AnimatorEnabled", "fields": {"Animator": ref(g, "AnimationController")}}]}
             for i, g in enumerate(ids(piece, "opens"))]
    level.add({"id": mini_game, "name": "Fuse Mini Game", "active": False, "components": [controller("SewerFuseMiniGame")],
               "children": [
                   {"name": "Hint", "active": False, "components": [{"type": "Canvas", "fields": {"sortOrder": 5, "referenceHeight": 720}}],
                    "children": [{"name": "Hint Text", "components": [
                        rect([0.5, 0], [0.5, 0], [0, 60], [700, 40]),
                        {"type": "Text", "fields": {"text": piece.get("hint", "Throw the red switch."), "fontSize": 24,
                                                    "alignment": "MiddleCenter", "color": TEXT}}]}]},
                   {"name": "Power", "active": False, "children": power},
                   {"name": "Clear", "active": False, "children": clears},
                   {"name": "Open", "active": False, "children": opens},
                   {"name": "Give Back", "active": False, "components": [{"type": "VisibleGameObject", "fields": {"VisibleObject": give_back}}]}]})
    level.add({"id": give_back, "name": "After Fuse Box", "active": False, "components": [
        {"type": "AfterCut", "fields": {"UI": "storyUI", "Player": player_id(piece), "QuestChanger": piece.get("objective")}},
        {"type": "RunHandOnAfterUse"}]})


@kit("gas")
def gas(level, piece):
    """Poison gas filling the box from "from" to "to" (two corners): a green haze with its hiss, and
    a death volume that kills the player walking in (the death scene at "death_at", looking to
    "death_facing", then the reload; the level_trigger event "deadByGas"+"level"). A fuse box
    clears it by deactivating ID. Ids: ID."""
    id_ = level.claim_id(text(piece, "id"))
    lo, hi = point(piece, "from"), point(piece, "to")
    size = [round(abs(b - a), 4) for a, b in zip(lo, hi)]
    centre = [round((a + b) / 2, 4) for a, b in zip(lo, hi)]
    death = level.new_id(id_ + "Death")
    puffs = max(1, round(size[0] * size[2] / 12))
    haze = []
    for i in range(puffs):
        # The puffs along the longer side, a little above the floor.
        t = (i + 0.5) / puffs - 0.5
        along = [t * size[0], 0, 0] if size[0] >= size[2] else [0, 0, t * size[2]]
        haze.append({"name": f"Haze {i}", "position": [round(along[0], 3), round(-size[1] / 2 + 0.3, 3), round(along[2], 3)],
                     "components": [{"type": "ParticleSystem", "fields": {
                         "looping": True, "playOnAwake": True, "emissionRate": 14, "startLifetime": 3.5, "startSpeed": 0.35,
                         "startSize": 1.1, "startColor": [0.35, 0.6, 0.2, 0.3], "gravityModifier": -0.02, "coneAngle": 70,
                         "maxParticles": 60}}]})
    haze.append({"name": "Gas Glow", "components": [{"type": "Light", "fields": {
        "type": "Point", "color": [0.4, 0.8, 0.3, 1], "intensity": 0.5, "range": max(size[0], size[2]) / 2 + 1}}]})
    haze.append({"name": "Gas Hiss", "components": [sound(piece.get("sound", "SewerGasHiss"), loop=True, volume=0.7, max_distance=14)]})
    # The death takes the player's on-screen controls and pause menu away (objects inside the player's
    # template, reached by path); the hand and its lamp stay, so the death scene is not pitch dark.
    player = player_id(piece)
    level.add(trigger("Gas", centre, size, [{"type": "DeadByGasTrigger", "fields": {
        "UI": {"object": player, "path": "Player UI"}, "UIFlashLight": None, "Player": player,
        "FootStepSAudioSource": None, "PlayerDeadByGasCut": death,
        "PauseMenu": {"object": player, "path": "Pause Menu"}, "PlayerModel": None,
        "levelNum": piece.get("level", "")}}], id_=id_))
    level.objects[-1]["children"] = haze
    level.add({"id": death, "template": "DeathScene", "name": "Gas Death", "active": False,
               "position": point(piece, "death_at"), "rotation": [0, number(piece, "death_facing", 0), 0]})


@kit("cutscene")
def cutscene(level, piece):
    """The climb: walking into "trigger_at" takes the player and the story UI out and sends the
    level_trigger event "event"; the cut's camera climbs the shaft from "at" (its foot, the camera
    path of the SewerCut controller is laid out from there, facing "facing") with the ladder's sound;
    the player is put at "to" facing "to_facing" and brought back, and the "objective" changer runs.
    Ids: ID (the director)."""
    id_ = level.claim_id(text(piece, "id"))
    at, facing = point(piece, "at"), number(piece, "facing", 0)
    to = point(piece, "to")
    after = level.new_id(id_ + "After")
    player = player_id(piece)
    cut_trigger = [{"type": "CutSTrigger", "fields": {"Cut": id_}}]
    if piece.get("event"):
        cut_trigger.append({"type": "AnalyticTrigger", "fields": {"ID": piece["event"]}})
    level.add(trigger("Cut Trigger", point(piece, "trigger_at"), point(piece, "trigger_size", [3, 2, 3]), cut_trigger))
    # The mark's local place is turned back by the director's facing, so it lands on `to`.
    local = sub(to, at)
    a = math.radians(facing)
    local = [round(local[0] * math.cos(a) - local[2] * math.sin(a), 4), local[1],
             round(local[0] * math.sin(a) + local[2] * math.cos(a), 4)]
    level.add({"id": id_, "name": piece.get("name", "Ladder Cut"), "active": False, "position": at,
               "rotation": [0, facing, 0], "components": [controller(piece.get("controller", "SewerCut"))], "children": [
                   {"name": "Before", "active": False, "components": [{"type": "BeforeCut", "fields": {"UI": "storyUI", "Player": player}}]},
                   {"name": "Cut Camera", "tag": "MainCamera", "active": False, "components": [
                       {"type": "Camera", "fields": {"fieldOfView": 55, "nearClipPlane": 0.05, "farClipPlane": 60,
                                                     "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}},
                       {"type": "AudioListener"}],
                    "children": [{"name": "Cut Lamp", "components": [{"type": "Light", "fields": {
                        "type": "Spot", "color": [0.85, 0.8, 0.7, 1], "intensity": 1.3, "range": 14, "spotAngle": 50}}]}]},
                   {"name": "Climb", "active": False, "components": [sound(piece.get("sound", "SewerLadder"), spatial=0)]},
                   {"name": "Line", "active": False, "components": [{"type": "Canvas", "fields": {"sortOrder": 5, "referenceHeight": 720}}],
                    "children": [{"name": "Line Text", "components": [
                        rect([0.5, 0], [0.5, 0], [0, 60], [900, 60]),
                        {"type": "Text", "fields": {"text": text(piece, "line"), "fontSize": 24, "alignment": "MiddleCenter",
                                                    "color": TEXT}}]}]},
                   {"name": "Place", "active": False, "position": local, "rotation": [0, number(piece, "to_facing", 0) - facing, 0],
                    "components": [{"type": "PlayerToMark", "fields": {"Player": player}}]},
                   {"name": "Show After", "active": False, "components": [{"type": "VisibleGameObject", "fields": {"VisibleObject": after}}]}]})
    level.add({"id": after, "name": "After Cut", "active": False, "components": [
        {"type": "AfterCut", "fields": {"UI": "storyUI", "Player": player, "QuestChanger": piece.get("objective")}}]})


@kit("exit")
def exit_(level, piece):
    """The level's end: walking into the volume ("at", "size") sends finish_level (complete) and
    loads "then" (the credits, which lead to the end screen)."""
    level.add(trigger("Exit Trigger", point(piece, "at"), point(piece, "size", [4, 2, 2]), [
        {"type": "AnalyticTrigger", "fields": {"levelEnd": True}},
        {"type": "EndLevel", "fields": {"Level": piece.get("then", "Credits")}}]))
