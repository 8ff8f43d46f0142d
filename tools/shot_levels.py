#!/usr/bin/env python3
"""How dark and how flat each screenshot of a level is: a check to re-run after a change of lights
or materials.

    tools/shot_levels.py SHOT.png ... [--hud L,T,R,B ...] [--min-mean M] [--min-spread S]

For each PNG it measures the 3-D view: the picture less the boxes the HUD draws in (each --hud box
given as fractions of the width and height; by default those of the player's HUD on the default
1280x720 screen) and prints one line: the mean brightness (luma, 0 to 255), its spread (the standard deviation), the 5th and the
95th percentile and the share of pixels that are near black (luma below 12, about the level's fog
colour and the darkest a texture may be). A shot is "black" when its mean is below --min-mean and
"flat" when its spread is below --min-spread; the exit status is 1 when any shot is either, 2 when a
file cannot be read.

The defaults are for the sewer: its fog colour alone gives a mean of about 14 and the darkest
texel about 9, so 18 is clearly above a view of nothing but murk; a spread of 8 is where lit walls,
edges and floor start to stand apart from each other. The sewer's look test holds its shots to the
same figures."""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_io import read_png  # noqa: E402

NEAR_BLACK = 12
# Where the player's HUD draws, as fractions (left, top, right, bottom) of the default screen: the
# objective display, the pause button, the touch pad with the run button, the buttons at the right.
# The dialog lines are faint text over the view and stay in.
DEFAULT_HUD = ((0.0, 0.0, 0.275, 0.19), (0.465, 0.0, 0.535, 0.1), (0.0, 0.64, 0.29, 1.0), (0.84, 0.7, 1.0, 1.0))


class Levels:
    """The brightness figures of one picture's view."""

    def __init__(self, lumas):
        if not lumas:
            raise ValueError("no pixels in the view")
        ordered = sorted(lumas)
        n = len(ordered)
        self.mean = sum(ordered) / n
        self.spread = math.sqrt(sum((v - self.mean) ** 2 for v in ordered) / n)
        self.p5 = ordered[min(n - 1, n * 5 // 100)]
        self.p95 = ordered[min(n - 1, n * 95 // 100)]
        self.near_black = sum(1 for v in ordered if v < NEAR_BLACK) / n

    def verdict(self, min_mean, min_spread):
        """"ok", or what is wrong: "black", "flat" or "black, flat"."""
        faults = [word for word, bad in (("black", self.mean < min_mean), ("flat", self.spread < min_spread)) if bad]
        return ", ".join(faults) or "ok"


def view_lumas(width, height, rgba, hud):
    """The luma (Rec. 709 weights, 0 to 255) of every pixel outside the `hud` boxes (fractions
    l, t, r, b of the picture)."""
    boxes = [(int(width * l), int(height * t), int(math.ceil(width * r)), int(math.ceil(height * b))) for l, t, r, b in hud]
    out = []
    for y in range(height):
        row = rgba[y * width * 4:(y + 1) * width * 4]
        # The runs of the row that no box covers.
        cut = sorted((x0, x1) for x0, y0, x1, y1 in boxes if y0 <= y < y1)
        x = 0
        for x0, x1 in cut + [(width, width)]:
            out.extend(0.2126 * row[i] + 0.7152 * row[i + 1] + 0.0722 * row[i + 2] for i in range(x * 4, x0 * 4, 4))
            x = max(x, x1)
    return out


def parse_box(text):
    try:
        box = tuple(float(v) for v in text.split(","))
    except ValueError:
        box = ()
    if len(box) != 4 or not (0 <= box[0] < box[2] <= 1 and 0 <= box[1] < box[3] <= 1):
        raise argparse.ArgumentTypeError("--hud: expected L,T,R,B fractions with L < R and T < B, got %r" % text)
    return box


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("shots", nargs="+", metavar="SHOT.png")
    parser.add_argument("--hud", type=parse_box, action="append", metavar="L,T,R,B",
                        help="a box the HUD draws in, as fractions of the picture (repeat for more; replaces the default boxes)")
    parser.add_argument("--min-mean", type=float, default=18.0)
    parser.add_argument("--min-spread", type=float, default=8.0)
    args = parser.parse_args(argv)

    failed = False
    print("%-28s %6s %6s %4s %4s %6s  %s" % ("shot", "mean", "spread", "p5", "p95", "black%", "verdict"))
    for path in args.shots:
        try:
            width, height, rgba = read_png(path)
            levels = Levels(view_lumas(width, height, rgba, args.hud or DEFAULT_HUD))
        except (OSError, ValueError) as error:
            print("shot_levels: %s: %s" % (path, error), file=sys.stderr)
            return 2
        verdict = levels.verdict(args.min_mean, args.min_spread)
        failed |= verdict != "ok"
        print("%-28s %6.1f %6.1f %4.0f %4.0f %5.1f%%  %s" % (os.path.basename(path), levels.mean, levels.spread,
                                                          levels.p5, levels.p95, 100 * levels.near_black, verdict))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
