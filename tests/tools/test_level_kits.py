"""The story kits: pieces turned to any facing still land where the description says (the climb's
mark on its destination, the fuse box's close-up in front of its door, the hinge at the opening's
edge), and a bad piece is refused naming the piece and the field."""
import json
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import level_builder as lb  # noqa: E402


def world(position, rotation_y, parent_position, parent_yaw):
    """A child's world position under a parent turned `parent_yaw` degrees about the vertical axis."""
    a = math.radians(parent_yaw)
    x, y, z = position
    return [parent_position[0] + x * math.cos(a) + z * math.sin(a), parent_position[1] + y,
            parent_position[2] - x * math.sin(a) + z * math.cos(a)]


def named(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
        found = named(o.get("children", []), name)
        if found:
            return found
    return None


def story(*pieces):
    return lb.build({"story": list(pieces)})["objects"]


class Placement(unittest.TestCase):
    def assertNear(self, got, want):
        for g, w in zip(got, want):
            self.assertAlmostEqual(g, w, places=3)

    def test_the_climb_puts_the_player_on_its_destination_whatever_the_cut_faces(self):
        for facing in (0, 90, 135, 270):
            with self.subTest(facing=facing):
                objects = story({"kit": "cutscene", "id": "cut", "trigger_at": [0, 1, 0], "at": [-28, 0, 51],
                                 "facing": facing, "to": [-28, 6, 55], "to_facing": 30, "line": "Up."})
                director = named(objects, "Ladder Cut")
                mark = named(objects, "Place")
                self.assertNear(world(mark["position"], 0, director["position"], facing), [-28, 6, 55])
                self.assertAlmostEqual((mark["rotation"][1] + facing) % 360, 30)

    def test_turned_pieces_put_their_parts_on_the_side_they_face(self):
        objects = story({"kit": "fuse_box", "id": "fuse", "at": [5.7, 1.3, 52], "facing": 270, "trigger_at": [4.5, 1, 52]},
                        {"kit": "locked_door", "id": "door", "at": [10, 0, 0], "facing": 90, "width": 2,
                         "trigger_at": [9, 1, 0], "key": "key", "hint": "Locked."})
        # The close-up stands a little out from the box, toward the player in the room (west).
        self.assertNear(named(objects, "Fuse Box Open")["position"], [5.6, 1.3, 52])
        # The hinge is on the opening's edge: half the width to the door's left.
        self.assertNear(named(objects, "Door Hinge")["position"], [10, 0, 1])


def audible(o):
    """The object plays a sound as it comes on: a sound of its own, or one on a child that comes on with it."""
    for c in o.get("components", []):
        fields = c.get("fields", {})
        if (c["type"] == "AudioSource" and fields.get("playOnAwake")) or fields.get("pickupSound"):
            return True
    return any(audible(child) for child in o.get("children", []) if child.get("active", True))


class TheSewer(unittest.TestCase):
    def test_every_interaction_of_the_chapter_makes_a_sound(self):
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "levels", "Sewers.json")) as f:
            objects = lb.build(json.load(f))["objects"]
        # What each interaction brings on (or, for the battery, what takes it).
        brought_on = {"the battery taken": "Battery", "the door found locked": "Door Panel",
                      "the key taken": "Key Line Trigger", "the door opened": "Creak",
                      "the fuse box opened": "Fuse Box Open", "its switch thrown": "Clunk",
                      "the power back": "Power", "the grate opened": "Grate Sound", "the climb": "Climb",
                      "walking into the gas": "Gas"}
        for interaction, name in brought_on.items():
            with self.subTest(interaction):
                self.assertTrue(audible(named(objects, name)), name)


class Refusals(unittest.TestCase):
    def test_a_bad_piece_is_refused_naming_the_piece_and_the_field(self):
        cases = {
            "a missing field": ({"kit": "key", "at": [1, 1, 1]}, "story[0] (key): missing field 'id'"),
            "a position of two numbers": ({"kit": "shadow_box", "at": [1, 2], "size": [1, 1, 1]},
                                          'story[0] (shadow_box): "at": expected [x, y, z]'),
            "an unknown kit": ({"kit": "trapdoor"}, "story[0] (trapdoor): unknown kit 'trapdoor'"),
            "an unknown creature": ({"kit": "creatures", "kind": "bats", "at": [0, 0, 0]},
                                    'story[0] (creatures): "kind": expected one of rats, flies, spiders, crickets'),
            "a width in words": ({"kit": "grate", "id": "g", "at": [0, 0, 0], "width": "wide"},
                                 'story[0] (grate): "width": expected a number, got \'wide\''),
            "a facing as text": ({"kit": "fuse_box", "id": "f", "at": [0, 1, 0], "facing": "west", "trigger_at": [0, 1, 1]},
                                 'story[0] (fuse_box): "facing": expected a number, got \'west\''),
            "half a rat": ({"kit": "creatures", "kind": "rats", "at": [0, 0, 0], "count": 2.5},
                           'story[0] (creatures): "count": expected a whole number, 0 or more, got 2.5'),
            "a spawner's range in part metres": ({"kit": "creatures", "kind": "flies", "at": [0, 0, 0], "range": 12.5},
                                                 'story[0] (creatures): "range": expected a whole number, 0 or more, got 12.5'),
            "an id that is a number": ({"kit": "locked_door", "id": 7, "at": [0, 0, 0], "trigger_at": [0, 1, 0],
                                        "key": "key", "hint": "Locked."},
                                       'story[0] (locked_door): "id": expected a text'),
            "an objective without its text": ({"kit": "objectives", "list": [{"id": "q1", "text": "Out."}, {"id": "q2"}]},
                                              "story[0] (objectives): list[1]: missing field 'text'"),
            "a waypoint of one number": ({"kit": "monster", "at": [0, 0, 0], "waypoints": "WP", "points": [[1, 2], [3]]},
                                         'story[0] (monster): "points[1]": expected [x, z], got [3]'),
            "one light named as a text": ({"kit": "fuse_box", "id": "f", "at": [0, 1, 0], "trigger_at": [0, 1, 1],
                                           "lights": "pumpLight"},
                                          'story[0] (fuse_box): "lights": expected a list of ids'),
            "seven objectives": ({"kit": "objectives", "list": [{"id": f"q{i}", "text": "x"} for i in range(7)]},
                                 'story[0] (objectives): "list": expected 1 to 6 objectives'),
        }
        for label, (piece, message) in cases.items():
            with self.subTest(label):
                with self.assertRaises(lb.DescriptionError) as refused:
                    story(piece)
                self.assertEqual(str(refused.exception), message)

    def test_an_id_taken_twice_is_refused_naming_the_piece_that_took_it_again(self):
        grate = {"kit": "grate", "id": "grate", "at": [0, 0, 0]}
        cases = {
            "two pieces": ({"story": [grate, dict(grate)]}, 'story[1] (grate): id "grate" is used twice'),
            "an id a kit derives": ({"story": [{"kit": "key", "id": "key", "at": [1, 1, 1], "trigger_at": [1, 1, 1],
                                                "door": "door", "line_at": [0, 1, 0], "line": "x"},
                                               dict(grate, id="keyTrigger")]},
                                    'story[1] (grate): id "keyTrigger" is used twice'),
            "a light's id": ({"geometry": [{"kind": "light", "id": "lamp", "at": [0, 2, 0], "color": [1, 1, 1, 1], "intensity": 1, "range": 5}] * 2},
                             'geometry[1] (light): id "lamp" is used twice'),
            "the player's id": ({"player": {"template": "PlayerNVD", "at": [0, 1, 0]}, "story": [dict(grate, id="player")]},
                                'story[0] (grate): id "player" is used twice'),
        }
        for label, (description, message) in cases.items():
            with self.subTest(label):
                with self.assertRaises(lb.DescriptionError) as refused:
                    lb.build(description)
                self.assertEqual(str(refused.exception), message)


if __name__ == "__main__":
    unittest.main()
