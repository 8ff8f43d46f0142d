"""The screenshot levels check: what it measures is the 3-D view without the HUD, and its verdicts
and exit status follow the figures."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
from png_io import encode_png  # noqa: E402

TOOL = os.path.join(ROOT, "tools", "shot_levels.py")
W, H = 64, 36


def picture(folder, name, shade):
    """A W x H PNG whose pixel (x, y) is the grey `shade(x, y)`; returns its path."""
    rgba = bytearray()
    for y in range(H):
        for x in range(W):
            v = shade(x, y)
            rgba += bytes((v, v, v, 255))
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(encode_png(W, H, bytes(rgba)))
    return path


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class Verdicts(unittest.TestCase):
    def test_each_shot_gets_its_verdict_and_the_hud_does_not_count(self):
        with tempfile.TemporaryDirectory() as folder:
            # Bright HUD buttons in the bottom-right corner over a black view: still black and flat.
            hud_only = picture(folder, "hud.png", lambda x, y: 250 if x >= W * 0.85 and y >= H * 0.75 else 4)
            # Even and mid-grey: lit but flat.
            flat = picture(folder, "flat.png", lambda x, y: 60)
            # Dark bands with lit ones between them: lit and with contrast.
            lit = picture(folder, "lit.png", lambda x, y: 70 if (x // 4) % 2 else 10)
            cases = [([hud_only], 1, "black, flat"), ([flat], 1, "flat"), ([lit], 0, "ok")]
            for shots, status, verdict in cases:
                with self.subTest(verdict):
                    result = run(*shots)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertTrue(result.stdout.splitlines()[1].endswith("  " + verdict), result.stdout)
            # Told that the HUD is only the top-left 7 x 4 pixels, the buttons count as view: 81 of
            # the other 2276 pixels at 250 lift the mean from 4 to 12.76.
            result = run(hud_only, "--hud", "0,0,0.1,0.1")
            mean = float(result.stdout.splitlines()[1].split()[1])
            self.assertAlmostEqual(mean, 4 + 246 * 81 / (W * H - 28), delta=0.05)
            # One bad shot among good ones fails the run.
            self.assertEqual(run(lit, flat).returncode, 1)

    def test_an_unreadable_shot_or_a_bad_box_is_one_clear_error(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = os.path.join(folder, "broken.png")
            with open(broken, "wb") as f:
                f.write(b"not a picture")
            result = run(broken)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.strip(), "shot_levels: %s: %s: not a PNG file" % (broken, broken))
            result = run(broken, "--hud", "0.5,0,0.2,1")
            self.assertEqual(result.returncode, 2)
            self.assertIn("--hud: expected L,T,R,B fractions with L < R and T < B", result.stderr)


if __name__ == "__main__":
    unittest.main()
