#!/usr/bin/env python3
"""Counts, on a screenshot of the window at its design size (600 x 500), the pixels
that only live content paints in each analysis pane, and fails when a pane shows
none. The editor is found by the first row of its header fill.
Usage: pane-content.py SCREENSHOT.png"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshot import Shot, near  # noqa: E402


# Pane, area inside the editor (x, y, w, h), what live content looks like, how much of it.
checks = {
    # The true-peak bar.
    "loudness meter": ((303, 243, 288, 176), lambda p: near(p, (0xB8, 0xD0, 0x00), 12), 200),
    # Points and density cells in the scope area: cyan, up to half-way to white.
    "vectorscope": ((313, 71, 208, 114), lambda p: p[0] < 0x90 and p[1] > 0x90 and p[2] > 0xC0 and p[2] - p[0] > 0x60, 200),
    # The violet fill and glow of the live curve.
    "spectrum": ((9, 243, 288, 176), lambda p: p[2] > 0x60 and p[2] > p[0] + 0x20 and p[0] > p[1] + 0x18, 100),
}
shot = Shot(sys.argv[1])
width, height, pixel_at = shot.width, shot.height, shot.at
origin = shot.editor_origin()
if origin is None:
    print("no editor header found on the screenshot")
    sys.exit(1)

print(f"editor at {origin}")
counts = {}
for name, ((x, y, w, h), test, _) in checks.items():
    counts[name] = sum(1 for py in range(origin[1] + y, min(origin[1] + y + h, height))
                       for px in range(origin[0] + x, min(origin[0] + x + w, width)) if test(pixel_at(px, py)))

failed = False
for name, (_, _, minimum) in checks.items():
    print(f"{name}: {counts[name]} pixels of live content (need {minimum})")
    failed |= counts[name] < minimum

sys.exit(1 if failed else 0)
