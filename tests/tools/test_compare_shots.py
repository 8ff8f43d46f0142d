"""The screenshot comparison: its figures per picture, the pairing of two folders, and the exit
status that --max-mean and unreadable or unmatched pictures give."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
from png_io import encode_png  # noqa: E402

TOOL = os.path.join(ROOT, "tools", "compare_shots.py")
W, H = 20, 10


def picture(path, colour, w=W, h=H):
    """A w x h PNG whose pixel (x, y) has the RGB `colour(x, y)`; returns its path."""
    rgba = bytearray()
    for y in range(h):
        for x in range(w):
            rgba += bytes(colour(x, y)) + b"\xff"
    with open(path, "wb") as f:
        f.write(encode_png(w, h, bytes(rgba)))
    return path


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


GREY = lambda x, y: (100, 100, 100)  # noqa: E731
# The left quarter of the picture 40 redder, the rest 4 bluer than GREY.
SHIFTED = lambda x, y: (140, 100, 100) if x < W // 4 else (100, 100, 104)  # noqa: E731


class Figures(unittest.TestCase):
    def test_each_channel_the_changed_share_and_both_brightnesses(self):
        with tempfile.TemporaryDirectory() as folder:
            a = picture(os.path.join(folder, "a.png"), GREY)
            b = picture(os.path.join(folder, "b.png"), SHIFTED)
            done = run(a, b)
            self.assertEqual(done.returncode, 0, done.stderr)
            # Red: a quarter of the pixels by 40 is 10; blue: three quarters by 4 is 3. Only the red
            # quarter moved by more than 8. Brightness: 100 before; after, red adds 0.2126 * 10 and
            # blue 0.0722 * 3.
            self.assertEqual(done.stdout,
                             "a.png: difference R 10.00 G 0.00 B 3.00 (mean 4.33), 25.00% of pixels changed by more"
                             " than 8, brightness 100.0 -> 102.3\n")

    def test_the_same_picture_is_no_difference(self):
        with tempfile.TemporaryDirectory() as folder:
            a = picture(os.path.join(folder, "a.png"), SHIFTED)
            done = run(a, a, "--max-mean", "0")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("(mean 0.00), 0.00% of pixels", done.stdout)


class Folders(unittest.TestCase):
    def test_pictures_of_the_same_names_are_compared_and_max_mean_fails_the_far_ones(self):
        with tempfile.TemporaryDirectory() as folder:
            before, after = os.path.join(folder, "before"), os.path.join(folder, "after")
            os.makedirs(before)
            os.makedirs(after)
            for name in ("shot_1.png", "shot_2.png"):
                picture(os.path.join(before, name), GREY)
            picture(os.path.join(after, "shot_1.png"), GREY)
            picture(os.path.join(after, "shot_2.png"), SHIFTED)
            with open(os.path.join(after, "notes.txt"), "w") as f:
                f.write("not a picture")
            for limit, status in (("5", 0), ("4", 1)):
                with self.subTest(max_mean=limit):
                    done = run(before, after, "--max-mean", limit)
                    self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                    lines = done.stdout.splitlines()
                    self.assertEqual(len(lines), 3, done.stdout)
                    self.assertTrue(lines[0].startswith("shot_1.png: difference R 0.00 G 0.00 B 0.00 (mean 0.00)"))
                    self.assertTrue(lines[1].startswith("shot_2.png: difference R 10.00"))
                    self.assertEqual(lines[1].endswith("(above --max-mean 4)"), status == 1)
                    self.assertEqual(lines[2], "2 pictures; the largest mean difference is 4.33 (shot_2.png)")

    def test_what_does_not_compare_is_an_error_naming_it(self):
        with tempfile.TemporaryDirectory() as folder:
            before, after = os.path.join(folder, "before"), os.path.join(folder, "after")
            os.makedirs(before)
            os.makedirs(after)
            picture(os.path.join(before, "same.png"), GREY)
            picture(os.path.join(after, "same.png"), GREY)
            picture(os.path.join(before, "gone.png"), GREY)
            picture(os.path.join(before, "small.png"), GREY)
            picture(os.path.join(after, "small.png"), GREY, w=10)
            with open(os.path.join(after, "broken.png"), "wb") as f:
                f.write(b"not a png")
            picture(os.path.join(before, "broken.png"), GREY)
            done = run(before, after)
            self.assertEqual(done.returncode, 2)
            self.assertIn("gone.png: only in %s" % before, done.stderr)
            self.assertIn("small.png is 20 x 10 but", done.stderr)
            self.assertIn("broken.png: not a PNG file", done.stderr)
            self.assertIn("same.png: difference R 0.00", done.stdout, "the pictures that compare are still told")
            self.assertEqual(run(os.path.join(before, "same.png"), after).returncode, 2, "a file with a folder")


if __name__ == "__main__":
    unittest.main()
