#!/usr/bin/env python3
"""Reads the spectrum pane's tool layers on screenshots of the window at its design
size (600 x 500); the pane sits at (9, 243), 288 x 176, its plot at (37, 245).
  spectrum-tools.py mask SHOT              red masking shading and the light-red callout
  spectrum-tools.py lens SHOT on|off       the orange "LENS: ..." label shown or not
  spectrum-tools.py readout BEFORE AFTER   the cursors' difference readout appeared"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshot import Shot  # noqa: E402


def count(shot, area, test):
    ox, oy = shot.editor_origin()
    x, y, w, h = area
    return sum(1 for j in range(y, y + h) for i in range(x, x + w) if test(shot.at(ox + i, oy + j)))


PLOT = (37, 280, 258, 123)
BOTTOM_LEFT = (41, 243 + 160 - 16, 250, 14)
TOP_CENTRE = (37 + 129 - 110, 243 + 43, 220, 14)

shading = lambda p: p[0] > 0x50 and p[0] > p[1] + 0x30 and p[0] > p[2] + 0x30
light_red = lambda p: p[0] > 0xD0 and 0x70 < p[1] < 0xA8 and 0x60 < p[2] < 0xA0
orange = lambda p: p[0] > 0xC0 and 0x80 < p[1] < 0xB8 and p[2] < 0x70
white = lambda p: min(p) > 0xE0

mode = sys.argv[1]
if mode == "mask":
    shot = Shot(sys.argv[2])
    s, c = count(shot, PLOT, shading), count(shot, BOTTOM_LEFT, light_red)
    print(f"masking: {s} shaded pixels, {c} callout pixels")
    sys.exit(0 if s >= 200 and c >= 20 else 1)
if mode == "lens":
    n = count(Shot(sys.argv[2]), BOTTOM_LEFT, orange)
    print(f"lens label: {n} orange pixels")
    sys.exit(0 if (n >= 20) == (sys.argv[3] == "on") else 1)
before, after = count(Shot(sys.argv[2]), TOP_CENTRE, white), count(Shot(sys.argv[3]), TOP_CENTRE, white)
print(f"readout: {before} white pixels before, {after} after")
sys.exit(0 if after >= before + 40 else 1)
