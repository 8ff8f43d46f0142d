#!/usr/bin/env python3
"""How far two screenshots are apart: a check for a change to the renderer that should leave the
pictures as they were (or change them only so much).

    tools/compare_shots.py BEFORE AFTER [--max-mean X]

BEFORE and AFTER are two PNG files, or two folders whose PNG files of the same names are compared
pairwise. For each picture it prints one line: the mean absolute difference of each channel (red,
green, blue, 0 to 255) and their mean, the share of pixels that differ by more than 8 in any channel,
and the mean brightness (luma, 0 to 255) of each side. Alpha is left out: screenshots are opaque.

The exit status is 1 when --max-mean is given and any picture's mean difference is above it; 2 when
a file cannot be read, the two sides of a picture differ in size, or a picture is on one side only."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_io import read_png  # noqa: E402

# A pixel counts as changed when one of its channels moved by more than this: above the noise of
# dithering and of a driver's rounding, below anything an eye would notice as a change of look.
CHANGED = 8


class Difference:
    """The figures of one pair of pictures of the same size (RGBA bytes)."""

    def __init__(self, before, after):
        if len(before) != len(after):
            raise ValueError("the pictures differ in size")
        n = len(before) // 4
        if n == 0:
            raise ValueError("the pictures have no pixels")
        sums = [0, 0, 0]
        changed = 0
        luma_before = luma_after = 0.0
        for i in range(0, n * 4, 4):
            dr = abs(before[i] - after[i])
            dg = abs(before[i + 1] - after[i + 1])
            db = abs(before[i + 2] - after[i + 2])
            sums[0] += dr
            sums[1] += dg
            sums[2] += db
            if dr > CHANGED or dg > CHANGED or db > CHANGED:
                changed += 1
            luma_before += 0.2126 * before[i] + 0.7152 * before[i + 1] + 0.0722 * before[i + 2]
            luma_after += 0.2126 * after[i] + 0.7152 * after[i + 1] + 0.0722 * after[i + 2]
        self.channels = [s / n for s in sums]
        self.mean = sum(self.channels) / 3
        self.changed = changed / n
        self.brightness_before = luma_before / n
        self.brightness_after = luma_after / n

    def line(self, name):
        r, g, b = self.channels
        return ("%s: difference R %.2f G %.2f B %.2f (mean %.2f), %.2f%% of pixels changed by more than %d, "
                "brightness %.1f -> %.1f" % (name, r, g, b, self.mean, self.changed * 100, CHANGED,
                                              self.brightness_before, self.brightness_after))


def compare_files(before, after):
    """The Difference of two PNG files; ValueError naming the files when they do not compare."""
    w1, h1, rgba1 = read_png(before)
    w2, h2, rgba2 = read_png(after)
    if (w1, h1) != (w2, h2):
        raise ValueError("%s is %d x %d but %s is %d x %d" % (before, w1, h1, after, w2, h2))
    return Difference(rgba1, rgba2)


def pairs(before, after):
    """(name, before file, after file) of each picture to compare, and the names found on one side
    only. Two files are one pair named after the first."""
    if os.path.isdir(before) != os.path.isdir(after):
        raise ValueError("compare two files or two folders, not %s with %s" % (before, after))
    if not os.path.isdir(before):
        return [(os.path.basename(before), before, after)], []
    def pngs(folder):
        return {n for n in os.listdir(folder) if n.lower().endswith(".png")}
    names1, names2 = pngs(before), pngs(after)
    both = sorted(names1 & names2)
    lonely = ["%s: only in %s" % (n, before if n in names1 else after) for n in sorted(names1 ^ names2)]
    if not both and not lonely:
        raise ValueError("no PNG files in %s or %s" % (before, after))
    return [(n, os.path.join(before, n), os.path.join(after, n)) for n in both], lonely


def main(argv=None):
    parser = argparse.ArgumentParser(description="Compare two screenshots, or two folders of them.")
    parser.add_argument("before", help="a PNG file or a folder of them")
    parser.add_argument("after", help="a PNG file or a folder of PNG files of the same names")
    parser.add_argument("--max-mean", type=float, default=None,
                        help="exit 1 when a picture's mean difference (0 to 255) is above this")
    args = parser.parse_args(argv)

    try:
        todo, lonely = pairs(args.before, args.after)
    except (OSError, ValueError) as e:
        print("compare_shots: %s" % e, file=sys.stderr)
        return 2
    status = 0
    for line in lonely:
        print("compare_shots: %s" % line, file=sys.stderr)
        status = 2
    worst = None
    for name, before, after in todo:
        try:
            difference = compare_files(before, after)
        except (OSError, ValueError) as e:
            print("compare_shots: %s" % e, file=sys.stderr)
            status = 2
            continue
        over = args.max_mean is not None and difference.mean > args.max_mean
        print(difference.line(name) + (" (above --max-mean %g)" % args.max_mean if over else ""))
        if over and status == 0:
            status = 1
        if worst is None or difference.mean > worst[1]:
            worst = (name, difference.mean)
    if worst is not None and len(todo) > 1:
        print("%d pictures; the largest mean difference is %.2f (%s)" % (len(todo), worst[1], worst[0]))
    return status


if __name__ == "__main__":
    sys.exit(main())
