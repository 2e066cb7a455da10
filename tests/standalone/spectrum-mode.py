#!/usr/bin/env python3
"""Tells, on a screenshot of the window at its design size (600 x 500), what the
spectrum pane shows, and fails unless it is the expected one:
  live    the violet live curve
  frozen  a recorded spectrum, in teal
  empty   neither curve: the "No spectrum recorded at this point" message
Usage: spectrum-mode.py SCREENSHOT.png live|frozen|empty"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshot import Shot  # noqa: E402

shot = Shot(sys.argv[1])
expected = sys.argv[2]
origin = shot.editor_origin()
if origin is None:
    print("no editor header found on the screenshot")
    sys.exit(1)

# The pane's plot, below its header row and buttons.
x0, y0, w, h = origin[0] + 40, origin[1] + 275, 250, 135
pixels = [shot.at(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]
violet = sum(1 for p in pixels if p[2] > 0x60 and p[2] > p[0] + 0x20 and p[0] > p[1] + 0x18)
teal = sum(1 for p in pixels if p[1] > p[0] + 0x18 and p[2] > p[0] + 0x18 and p[1] > 0x30)
grey = sum(1 for p in pixels if min(p) > 0x60 and max(p) - min(p) < 0x18)
print(f"spectrum pane: {violet} violet, {teal} teal, {grey} grey text pixels")

if expected == "live":
    ok = violet >= 100 and teal < 20
elif expected == "frozen":
    ok = teal >= 100 and violet < 20
else:
    ok = violet < 20 and teal < 20 and grey >= 30
sys.exit(0 if ok else 1)
