#!/usr/bin/env python3
"""Checks screenshots of the standalone window at its design size (600 x 500).

  health-strip.py strip SHOT.png
      The health readout and the status dot in the bottom strip are red (a critical
      finding is active). Prints the editor's origin "x y" on success.
  health-strip.py feed BEFORE.png AFTER.png
      Between the two screenshots a pop-up opened above the strip: the area that
      changed holds the feed's title (white) and a red severity dot."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshot import Shot, near  # noqa: E402

RED = (0xD2, 0x3B, 0x2E)


def reddish(p):
    return p[0] > 0x70 and p[0] > 2 * p[1] and p[0] > 2 * p[2]


def check_strip(path):
    shot = Shot(path)
    origin = shot.editor_origin()
    if origin is None:
        print("no editor header found on the screenshot", file=sys.stderr)
        return 1
    ox, oy = origin
    dot = shot.at(ox + 12, oy + 487)
    text = sum(1 for y in range(oy + 476, oy + 498) for x in range(ox + 22, ox + 408) if reddish(shot.at(x, y)))
    print(f"status dot {dot}, red readout pixels {text}", file=sys.stderr)
    if not near(dot, RED, 4) or text < 40:
        return 1
    print(ox, oy)
    return 0


def check_feed(before_path, after_path):
    before, after = Shot(before_path), Shot(after_path)
    origin = after.editor_origin()
    if origin is None:
        print("no editor header found on the screenshot", file=sys.stderr)
        return 1
    strip_top = origin[1] + 474
    changed = [(x, y) for y in range(0, strip_top) for x in range(after.width) if before.at(x, y) != after.at(x, y)]
    if not changed:
        print("nothing changed above the strip", file=sys.stderr)
        return 1
    left, right = min(x for x, _ in changed), max(x for x, _ in changed)
    top, bottom = min(y for _, y in changed), max(y for _, y in changed)
    red = sum(1 for y in range(top, bottom + 1) for x in range(left, right + 1) if near(after.at(x, y), RED, 4))
    white = sum(1 for y in range(top, bottom + 1) for x in range(left, right + 1) if min(after.at(x, y)) > 0xE0)
    print(f"pop-up at ({left}, {top}) - ({right}, {bottom}): {red} red dot pixels, {white} white title pixels", file=sys.stderr)
    wide_enough = right - left + 1 >= 340
    return 0 if wide_enough and red >= 20 and white >= 40 else 1


if __name__ == "__main__":
    if sys.argv[1] == "strip":
        sys.exit(check_strip(sys.argv[2]))
    sys.exit(check_feed(sys.argv[2], sys.argv[3]))
