"""The story kits: pieces turned to any facing still land where the description says (the climb's
mark on its destination, the fuse box's close-up in front of its door, the hinge at the opening's
edge), and a bad piece is refused naming the piece and the field."""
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


class Refusals(unittest.TestCase):
    def test_a_bad_piece_is_refused_naming_the_piece_and_the_field(self):
        cases = {
            "a missing field": ({"kit": "key", "at": [1, 1, 1]}, "story[0] (key): missing field 'id'"),
            "a position of two numbers": ({"kit": "shadow_box", "at": [1, 2], "size": [1, 1, 1]},
                                          'story[0] (shadow_box): "at": expected [x, y, z]'),
            "an unknown kit": ({"kit": "trapdoor"}, "story[0] (trapdoor): unknown kit 'trapdoor'"),
            "an unknown creature": ({"kit": "creatures", "kind": "bats", "at": [0, 0, 0]},
                                    'story[0] (creatures): "kind": expected one of rats, flies, spiders, crickets'),
            "seven objectives": ({"kit": "objectives", "list": [{"id": f"q{i}", "text": "x"} for i in range(7)]},
                                 'story[0] (objectives): "list": expected 1 to 6 objectives'),
        }
        for label, (piece, message) in cases.items():
            with self.subTest(label):
                with self.assertRaises(lb.DescriptionError) as refused:
                    story(piece)
                self.assertEqual(str(refused.exception), message)


if __name__ == "__main__":
    unittest.main()
