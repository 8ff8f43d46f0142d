"""The playthrough plot: which boxes of a scene file it draws and where, the paths and the situation
dots on the right pixels, and the frame lists it asks the runner for."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import playthrough_pictures as pp  # noqa: E402
from png_io import ALL_FILTERS, read_png  # noqa: E402


def box_object(name, position, scale=(1, 1, 1), rotation=None, layer=None, fields=None, extra=(), **more):
    node = {"name": name, "position": list(position), "scale": list(scale),
            "components": [{"type": "BoxCollider", "fields": fields or {}}] + [{"type": t} for t in extra]}
    if rotation is not None:
        node["rotation"] = list(rotation)
    if layer is not None:
        node["layer"] = layer
    node.update(more)
    return node


def extent(box):
    """A box's footprint bounds, rounded to millimetres."""
    return tuple(round(v, 3) for v in pp.extent(box))


class SceneBoxes(unittest.TestCase):
    def test_footprints_follow_position_scale_rotation_collider_and_parent(self):
        cases = [
            ("unit box scaled", box_object("W", (2, 1.5, 0), (1, 3, 4)), (1.5, -2, 2.5, 2)),
            ("collider size and centre", box_object("C", (0, 0, 0), (2, 1, 2), fields={"size": [1, 2, 3], "center": [1, 0, 0]}),
             (1, -3, 3, 3)),
            ("a quarter turn about y swaps the extents", box_object("R", (0, 1, 0), (4, 2, 1), rotation=(0, 90, 0)),
             (-0.5, -2, 0.5, 2)),
            ("the same turn as a quaternion", box_object("Q", (0, 1, 0), (4, 2, 1), rotation=(0, 0.70710678, 0, 0.70710678)),
             (-0.5, -2, 0.5, 2)),
            ("a child moves, turns and scales with its parent",
             {"name": "P", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
              "children": [box_object("K", (1, 0, 0), (1, 1, 3))]},
             # Local x = 1 doubled and turned a quarter about y points to -z: centre (10, -2).
             (7, -3, 13, -1)),
        ]
        for label, node, expected in cases:
            with self.subTest(label):
                boxes = pp.scene_boxes({"objects": [node]})
                self.assertEqual(len(boxes), 1)
                self.assertEqual(extent(boxes[0]), expected)

    def test_kinds_and_what_is_left_out(self):
        scene = {"layers": {"8": "Walls", "9": "Obstruction"}, "objects": [
            box_object("Wall", (0, 1.5, 0), (0.5, 3, 10), layer="Walls"),
            box_object("WallByNumber", (3, 1.5, 0), (0.5, 3, 10), layer=8),
            box_object("Blocker", (5, 1.5, 0), (0.2, 3, 4), layer="Obstruction"),
            box_object("Crate", (2, 0.5, 2), (1, 1, 1)),
            box_object("Floor", (0, -0.5, 0), (40, 1, 40), layer="Walls"),
            box_object("Trigger", (0, 1, 0), (2, 2, 2), fields={"isTrigger": True}),
            box_object("Pushed", (0, 0.5, 0), extra=("PhysicsBody",)),
            box_object("Hidden", (0, 0.5, 0), active=False),
            {"name": "Disabled", "components": [{"type": "BoxCollider", "enabled": False}]},
            {"name": "Monster", "template": "Monster"},
        ]}
        kinds = {b.name: b.kind for b in pp.scene_boxes(scene)}
        self.assertEqual(kinds, {"Wall": "wall", "WallByNumber": "wall", "Blocker": "blocker", "Crate": "static",
                                 "Floor": "slab"})

    def test_what_hangs_overhead_is_left_out_and_an_upper_floors_walls_kept(self):
        # A 6 m room with a ceiling, a doorway in its east wall under a lintel that rests on the
        # lower tunnel's ceiling beside it, and a gallery 5 m up over open ground.
        scene = {"objects": [
            box_object("Floor", (0, -0.2, 0), (6, 0.4, 6)),
            box_object("Ceiling", (0, 4.2, 0), (6, 0.4, 6)),
            box_object("Tunnel Floor", (6, -0.2, 0), (6, 0.4, 2)),
            box_object("Tunnel Ceiling", (6, 3.2, 0), (6, 0.4, 2)),
            box_object("East Wall North", (3, 2, 2), (0.4, 4, 2)),
            box_object("East Wall Lintel", (3, 3.5, 0), (0.4, 1, 2)),
            box_object("Gallery Floor", (0, 4.8, 20), (6, 0.4, 6)),
            box_object("Gallery Wall", (3, 6.3, 20), (0.4, 3.4, 6)),
            box_object("Beam Outdoors", (10, 2.5, 20), (0.4, 0.4, 6)),
        ]}
        kept = {b.name for b in pp.scene_boxes(scene) if b.kind != "slab"}
        self.assertEqual(kept, {"East Wall North", "Gallery Wall"})

    def test_a_bad_field_names_the_object_and_the_field(self):
        scene = {"objects": [{"name": "Ok"}, box_object("Bent", (0, 0, 0), rotation=(1, 2))]}
        with self.assertRaisesRegex(pp.PlotError, r'level\.json: objects\[1\] "Bent": rotation'):
            pp.scene_boxes(scene, "level.json")


class Plot(unittest.TestCase):
    """A 20 m square at 10 pixels a metre with a 5 pixel margin: world (x, z) is pixel
    (5 + 10 (x + 10), 5 + 10 (10 - z))."""

    BOUNDS = (-10, -10, 10, 10)

    def draw(self, boxes=(), track=(), trace=(), shots=()):
        canvas, layout = pp.plot(list(boxes), list(track), list(trace), shots, "T", ppm=10, margin=5, bounds=self.BOUNDS)
        # Through the file, as the tool writes it.
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "plot.png")
            with open(path, "wb") as f:
                f.write(canvas.png())
            width, height, rgba = read_png(path)
        self.assertEqual((width, height), (canvas.width, canvas.height))
        return lambda x, y: tuple(rgba[(y * width + x) * 4:(y * width + x) * 4 + 3])

    def test_a_wall_fills_its_footprint_and_nothing_beside_it(self):
        wall = pp.scene_boxes({"layers": {"8": "Walls"}, "objects": [box_object("W", (2, 1.5, 1), (1, 3, 4), layer="Walls")]})
        at = self.draw(wall)
        # x 1.5 .. 2.5 is pixel columns 120 .. 129; z 3 .. -1 (north up) is rows 75 .. 114.
        for x, y in ((120, 75), (129, 114), (125, 95)):
            self.assertEqual(at(x, y), pp.KIND_COLOURS["wall"], (x, y))
        for x, y in ((119, 95), (130, 95), (125, 74), (125, 115)):
            self.assertEqual(at(x, y), pp.BACKGROUND, (x, y))

    def test_paths_situations_and_screenshot_marks_land_where_the_run_was(self):
        track = [{"frame": f, "object": "Player", "position": [-8 + 0.4 * f / 10, 1, -5], "yaw": 0} for f in range(0, 210, 10)]
        track += [{"frame": 0, "object": "Monster", "position": [0, 0, 5]},
                  {"frame": 100, "object": "Monster", "position": [0, 0, 8]},
                  # A reload puts it back: no line across the jump.
                  {"frame": 110, "object": "Monster", "position": [8, 0, 8]}]
        trace = [{"frame": 50, "object": "Monster", "from": "Patrolling", "to": "Pursuing", "cause": "saw"},
                 {"frame": 60, "object": "Nobody", "from": "", "to": "Dead", "cause": "died"}]
        at = self.draw(track=track, trace=trace, shots=[100])
        self.assertEqual(at(35, 155), pp.PLAYER_COLOUR)      # the player's path at (-7, -5)
        monster = pp.MONSTER_COLOURS[0]
        self.assertEqual(at(105, 35), monster)               # the monster's path at (0, 7)
        self.assertEqual(at(145, 25), pp.BACKGROUND)         # the jump from (0, 8) to (8, 8) is not drawn
        # Halfway from (0, 5) to (0, 8) at frame 50: (0, 6.5), pixel (105, 40).
        self.assertEqual(at(105, 40), pp.SITUATION_COLOURS["Pursuing"])
        # The screenshot at frame 100: the player at (-4, -5), a ringed mark at pixel (65, 155).
        self.assertEqual(at(65 + 6, 155), pp.MARK_COLOUR)
        self.assertEqual(at(65 - 6, 155), pp.MARK_COLOUR)

    def test_interpolation_stops_at_a_jump_and_outside_the_track(self):
        samples = [(0, 0.0, 0.0), (10, 1.0, 0.0), (20, 20.0, 0.0)]
        self.assertEqual(pp.position_at(samples, 5), (0.5, 0.0))
        self.assertEqual(pp.position_at(samples, 12), (1.0, 0.0))
        self.assertEqual(pp.position_at(samples, 18), (20.0, 0.0))
        self.assertIsNone(pp.position_at(samples, 21))


class Screenshots(unittest.TestCase):
    def test_shrinking_averages_each_block(self):
        # 4 x 2 pixels: a black and a white column pair, then two greys; halved to 2 x 1.
        pixels = [(0, 0, 0, 255), (0, 0, 0, 255), (255, 255, 255, 255), (255, 255, 255, 255),
                  (0, 0, 0, 255), (100, 100, 100, 255), (10, 20, 30, 255), (30, 40, 10, 255)]
        small, width, height = pp.shrink(bytes(v for p in pixels for v in p), 4, 2, 2)
        self.assertEqual((width, height), (2, 1))
        self.assertEqual(list(small), [25, 25, 25, 255, 138, 143, 138, 255])

    def test_each_row_filter_reads_back_the_same_and_choosing_packs_smaller(self):
        width, height = 48, 32
        rgba = bytes(v for y in range(height) for x in range(width)
                     for v in ((x * 5 + y) % 256, (y * 7) % 256, (x * y) % 256, 255))
        sizes = {}
        with tempfile.TemporaryDirectory() as folder:
            for filters in [(k,) for k in ALL_FILTERS] + [ALL_FILTERS]:
                with self.subTest(filters):
                    path = os.path.join(folder, "p.png")
                    data = pp.encode_png(width, height, rgba, filters)
                    sizes[filters] = len(data)
                    with open(path, "wb") as f:
                        f.write(data)
                    self.assertEqual(read_png(path), (width, height, rgba))
        self.assertLess(sizes[ALL_FILTERS], sizes[(0,)])

    def test_the_picture_size_must_divide_the_screen(self):
        self.assertEqual(pp.shrink_factor((1280, 720), (640, 360)), 2)
        self.assertEqual(pp.shrink_factor((640, 360), (640, 360)), 1)
        for picture in ((500, 300), (640, 320), (2560, 1440)):
            with self.subTest(picture):
                with self.assertRaises(pp.PlotError):
                    pp.shrink_factor((1280, 720), picture)


class Frames(unittest.TestCase):
    def test_lists_and_even_spreads(self):
        self.assertEqual(pp.parse_frames("evenly 4", 1000), [125, 375, 625, 875])
        self.assertEqual(pp.parse_frames("1000,30,30", 1000), [30, 1000])
        for bad in ("evenly", "evenly 0", "evenly x", "1,two", "1001", "0"):
            with self.subTest(bad):
                with self.assertRaises(pp.PlotError):
                    pp.parse_frames(bad, 1000)


class CommandLine(unittest.TestCase):
    def test_plots_a_recorded_run_without_running_the_game(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "track.jsonl"), "w") as f:
                f.write(json.dumps({"frame": 0, "object": "Player", "position": [0, 1, 0], "yaw": 0}) + "\n")
                f.write(json.dumps({"frame": 10, "object": "Player", "position": [0, 1, 2], "yaw": 0}) + "\n")
            open(os.path.join(folder, "trace.jsonl"), "w").close()
            result = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "playthrough_pictures.py"), "TriggerWalk",
                                     "unused.json", "evenly 1", folder, "--seconds", "1", "--no-run", "--logs", folder],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            width, height, _ = read_png(os.path.join(folder, "TriggerWalk_plot.png"))
            self.assertGreater(width, pp.LEGEND_WIDTH)

    def test_a_broken_track_line_is_one_error_naming_the_file_and_line(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "track.jsonl"), "w") as f:
                f.write(json.dumps({"frame": 0, "object": "Player", "position": [0, 1, 0]}) + "\n{\"frame\": 3}\n")
            open(os.path.join(folder, "trace.jsonl"), "w").close()
            result = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "playthrough_pictures.py"), "TriggerWalk",
                                     "unused.json", "5", folder, "--no-run", "--logs", folder],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 1)
            self.assertRegex(result.stderr.strip(), r"^playthrough_pictures: .*track\.jsonl:2: object: missing$")


if __name__ == "__main__":
    unittest.main()
