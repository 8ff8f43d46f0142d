"""The level builder's geometry: walls split around their openings leave each gap free and close
everything else, corners included, and a bad piece is refused naming the field."""
import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import level_builder as lb  # noqa: E402


def boxes(objects):
    """(low, high) corners of every object that has a collider."""
    out = []
    for o in objects:
        if any(c["type"] == "BoxCollider" for c in o["components"]):
            half = [s / 2 for s in o["scale"]]
            out.append(([p - h for p, h in zip(o["position"], half)], [p + h for p, h in zip(o["position"], half)]))
    return out


def solid_at(solids, point):
    return any(all(lo[i] - 1e-6 <= point[i] <= hi[i] + 1e-6 for i in range(3)) for lo, hi in solids)


def built(*pieces):
    return lb.build({"geometry": list(pieces)})["objects"]


class WallSegments(unittest.TestCase):
    def test_openings_are_free_and_the_rest_of_the_wall_is_covered_once(self):
        cases = {
            "a door in the middle": [(-0.8, 0.8, 0, 2.4)],
            "an opening at the wall's end": [(2, 4, 0, 3)],
            "two openings": [(-3, -1, 0, 2), (1, 2, 0.5, 4)],
            "a window with a sill": [(-1, 1, 1, 2)],
            "the wall's full height": [(0, 1, 0, 4)],
        }
        for label, openings in cases.items():
            with self.subTest(label):
                pieces = lb.wall_segments(-4, 4, 0, 4, openings)
                # The middle of every 10 cm square of the wall.
                for k in range(80):
                    for j in range(40):
                        u, v = -3.95 + k * 0.1, 0.05 + j * 0.1
                        inside = [p for p in pieces if p[0] < u < p[1] and p[2] < v < p[3]]
                        in_gap = any(o[0] < u < o[1] and o[2] < v < o[3] for o in openings)
                        self.assertEqual(len(inside), 0 if in_gap else 1, f"({u:.2f}, {v:.2f})")

    def test_overlapping_openings_are_refused(self):
        with self.assertRaises(ValueError):
            lb.wall_segments(-4, 4, 0, 4, [(-2, 0.5, 0, 2), (0, 1, 0, 2)])


class Rooms(unittest.TestCase):
    ROOM = {"kind": "room", "name": "R", "x": [-4, 4], "z": [0, 6], "height": 3,
            "openings": [{"side": "north", "from": -1, "to": 1, "height": 2},
                         {"side": "east", "from": 1, "to": 5, "sill": 1, "height": 1}]}

    def test_walls_close_the_room_at_its_corners_and_leave_the_openings_free(self):
        solids = boxes(built(self.ROOM))
        t = lb.WALL_THICKNESS
        # Points on the walls' middle line, all round, the four corners included.
        west, east, south, north = -4 - t / 2, 4 + t / 2, -t / 2, 6 + t / 2
        ring = ([(x / 2, south) for x in range(-8, 9)] + [(x / 2, north) for x in range(-8, 9)]
                + [(west, z / 2) for z in range(13)] + [(east, z / 2) for z in range(13)]
                + [(west, south), (east, south), (west, north), (east, north)])
        for x, z in ring:
            for y in (-0.2, 0.5, 1.5, 2.5, 3.2):
                door = z > 6 and -1 < x < 1 and y < 2
                window = x > 4 and 1 < z < 5 and 1 < y < 2
                self.assertEqual(solid_at(solids, (x, y, z)), not (door or window), f"({x}, {y}, {z})")
        # Floor and ceiling cover the inside.
        for x, z in ((-3.9, 0.1), (0, 3), (3.9, 5.9)):
            self.assertTrue(solid_at(solids, (x, -0.1, z)))
            self.assertTrue(solid_at(solids, (x, 3.1, z)))
            self.assertFalse(solid_at(solids, (x, 1.5, z)))

    def test_a_tunnel_through_an_opening_fills_the_wall_foot_and_its_channel_is_wadeable(self):
        solids = boxes(built(self.ROOM, {"kind": "tunnel", "name": "T", "from": [0, 6], "to": [0, 12], "width": 2,
                                         "height": 2, "channel": {"side": "east", "width": 0.6}}))
        # Standing height on the walkway and in the channel, at the room's wall and beyond.
        for z in (6.1, 6.3, 9):
            self.assertTrue(solid_at(solids, (-0.5, -0.01, z)))
            self.assertFalse(solid_at(solids, (-0.5, 0.01, z)))
            self.assertTrue(solid_at(solids, (0.7, -0.31, z)))
            self.assertFalse(solid_at(solids, (0.7, -0.29, z)))
        water = [o for o in built(self.ROOM, {"kind": "tunnel", "name": "T", "from": [0, 6], "to": [0, 12], "width": 2,
                                             "height": 2, "channel": {"side": "east", "width": 0.6}}) if o["name"] == "T Water"]
        self.assertEqual([c["type"] for c in water[0]["components"]], ["MeshRenderer"])


class Errors(unittest.TestCase):
    def test_a_bad_piece_names_its_index_kind_and_field(self):
        room = {"kind": "room", "name": "R", "x": [-4, 4], "z": [0, 6], "height": 3}
        cases = [
            ({k: v for k, v in room.items() if k != "height"}, '"height": missing'),
            ({**room, "x": [4, -4]}, '"x": expected [low, high]'),
            ({**room, "openings": [{"side": "up", "from": 0, "to": 1}]}, 'openings[0]: "side": expected one of'),
            ({**room, "openings": [{"side": "north", "from": 3, "to": 5}]}, 'openings[0]: "from"/"to": 3..5 is outside the north wall'),
            ({**room, "openings": [{"side": "east", "from": 1, "to": 2, "height": 4}]}, 'openings[0]: "height"'),
            ({**room, "openings": [{"side": "west", "from": 1, "to": 3}, {"side": "west", "from": 2, "to": 4}]},
             "two openings in the west wall overlap"),
            ({"kind": "tunnel", "name": "T", "from": [0, 0], "to": [3, 4], "width": 2, "height": 2}, '"to": a tunnel runs'),
            ({"kind": "tunnel", "name": "T", "from": [0, 0], "to": [0, 4], "width": 2, "height": 2,
              "channel": {"side": "north", "width": 1}}, 'channel: "side"'),
            ({"kind": "light", "at": [0, 1, 0], "color": [1, 1, 1, 1], "intensity": 1, "range": 5, "type": "Area"}, '"type"'),
            ({"kind": "props", "items": [{"prop": "pipe", "from": [0, 1, 0], "to": [1, 2, 0]}]}, 'items[0]: "to": a pipe runs'),
            ({"kind": "room", "name": "R", "x": [0, 1], "z": [0, 1], "height": 2, "materials": {"walls": "Marble"}},
             'no material "Marble"'),
        ]
        for piece, message in cases:
            with self.subTest(message):
                with self.assertRaises(lb.DescriptionError) as caught:
                    lb.build({"geometry": [{"kind": "materials"}, piece]})
                self.assertIn(f"geometry[1] ({piece['kind']}): ", str(caught.exception))
                self.assertIn(message, str(caught.exception))


    def test_a_description_of_the_wrong_shape_is_one_line_naming_the_file_and_the_field(self):
        cases = {
            "a piece that is not an object": ({"scene": "X", "story": ["door"]}, "story[0]: expected an object, got 'door'"),
            "a section that is not a list": ({"scene": "X", "geometry": {"kind": "room"}}, '"geometry": expected a list of pieces'),
            "a player without its template": ({"scene": "X", "player": {"at": [0, 1, 0]}}, 'player: "template": missing'),
            "a player placed by two numbers": ({"scene": "X", "player": {"template": "PlayerNVD", "at": [0, 1]}},
                                               'player: "at": expected 3 numbers, got [0, 1]'),
            "no scene name": ({"story": []}, '"scene": expected the scene\'s name'),
            "a list for a description": ([], "expected a JSON object"),
        }
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "Level.json")
            for label, (description, message) in cases.items():
                with self.subTest(label):
                    with open(source, "w") as f:
                        json.dump(description, f)
                    err = io.StringIO()
                    with contextlib.redirect_stderr(err):
                        self.assertEqual(lb.main(["level_builder.py", source]), 1)
                    self.assertEqual(err.getvalue(), f"{source}: {message}\n")


if __name__ == "__main__":
    unittest.main()
