"""The sewer's generated textures and sounds, as committed: sizes and lengths as the level expects,
pictures that tile and read in the dark, loops that repeat without a click and one-off sounds that
end in silence."""

import math
import os
import sys
import unittest
import wave
from array import array

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
from make_sewer_assets import FLOOR, LOOPS, ONE_SHOTS, RATE, SIZE, TEXTURE_NAMES  # noqa: E402
from png_io import read_png  # noqa: E402


def luminance(r, g, b):
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255


def seam_ratio(size, value):
    """How much the step across the tile's wrap (last column to first, last row to first) outgrows
    the steps beside it: the mean absolute difference across the seam over the mean across the two
    pairs of columns (rows) on either side. A picture that tiles changes there as it does anywhere."""
    def step(a, b):
        return sum(abs(value(a, y) - value(b, y)) + abs(value(y, a) - value(y, b)) for y in range(size)) / (2 * size)
    beside = (step(size - 3, size - 2) + step(size - 2, size - 1) + step(0, 1) + step(1, 2)) / 4
    return step(size - 1, 0) / max(beside, 1e-6)


def read_texture(name):
    width, height, rgba = read_png(os.path.join(ROOT, "content", "textures", name + ".png"))
    return width, height, rgba


def read_sound(name):
    with wave.open(os.path.join(ROOT, "content", "sounds", name + ".wav"), "rb") as w:
        shape = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        samples = array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    return shape, [s / 32768 for s in samples]


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples))


class SeamMeasure(unittest.TestCase):
    def test_a_ramp_that_does_not_wrap_is_caught_and_a_wave_that_does_is_not(self):
        ramp = lambda x, y: x * 4 + y * 4
        wave_ = lambda x, y: 100 * math.sin(2 * math.pi * x / 16) + 100 * math.cos(2 * math.pi * y / 8)
        self.assertGreater(seam_ratio(32, ramp), 10)
        self.assertLess(seam_ratio(32, wave_), 1.5)


class Textures(unittest.TestCase):
    def test_each_texture_tiles_and_reads_in_the_dark(self):
        for name in TEXTURE_NAMES:
            with self.subTest(name):
                width, height, rgba = read_texture(name)
                self.assertEqual((width, height), (SIZE, SIZE))
                texel = lambda x, y: rgba[(y * width + x) * 4:(y * width + x) * 4 + 4]
                # Premultiplied by alpha, so a see-through part counts as the dark it is drawn over.
                light = lambda x, y: luminance(*texel(x, y)[:3]) * texel(x, y)[3] / 255
                self.assertLess(seam_ratio(SIZE, light), 1.5, "the edges do not meet")
                # The statistics are over the texels that show as surface: at least half covering.
                solid = [texel(x, y)[:3] for y in range(height) for x in range(width) if texel(x, y)[3] >= 128]
                self.assertGreater(len(solid), SIZE * SIZE // 10)
                self.assertGreaterEqual(min(min(t) for t in solid), int(FLOOR * 255) - 1, "pure black")
                opaque = [luminance(*t) for t in solid]
                mean = sum(opaque) / len(opaque)
                spread = math.sqrt(sum((v - mean) ** 2 for v in opaque) / len(opaque))
                self.assertTrue(0.08 <= mean <= 0.45, "mean brightness %.3f is not mid-dark" % mean)
                self.assertGreater(spread, 0.025, "flat: brightness spread %.3f" % spread)


class Sounds(unittest.TestCase):
    def test_every_sound_is_mono_at_the_games_rate_and_as_long_as_planned(self):
        for name, seconds in list(LOOPS.items()) + list(ONE_SHOTS.items()):
            with self.subTest(name):
                shape, samples = read_sound(name)
                self.assertEqual(shape, (1, 2, RATE))
                self.assertAlmostEqual(len(samples) / RATE, seconds, delta=0.01)
                peak = max(abs(s) for s in samples)
                self.assertTrue(0.2 < peak < 0.99, "peak %.3f: silent or clipped" % peak)

    def test_loops_join_end_to_start_without_a_click_or_a_dip(self):
        for name in LOOPS:
            with self.subTest(name):
                _, samples = read_sound(name)
                steps = sorted(abs(b - a) for a, b in zip(samples, samples[1:]))
                usual = steps[int(len(steps) * 0.999)]
                self.assertLessEqual(abs(samples[0] - samples[-1]), usual, "a click where the loop wraps")
                # A fade at either end would be heard as a dip every time round.
                edge = RATE // 20
                level = rms(samples)
                self.assertGreater(rms(samples[:edge]), level * 0.35)
                self.assertGreater(rms(samples[-edge:]), level * 0.35)

    def test_one_shots_end_in_silence(self):
        for name in ONE_SHOTS:
            with self.subTest(name):
                _, samples = read_sound(name)
                self.assertLess(max(abs(s) for s in samples[-RATE // 200:]), 0.01)


if __name__ == "__main__":
    unittest.main()
