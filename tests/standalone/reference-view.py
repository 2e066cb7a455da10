#!/usr/bin/env python3
"""Reads the spectrum pane's reference layers on screenshots of the window at its
design size (600 x 500).
  reference-view.py curve SHOT             the green reference curve is drawn
  reference-view.py corridor BEFORE AFTER  a shaded corridor appeared between two shots
  reference-view.py delta SHOT             the tone-match view replaced the live curve"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshot import Shot  # noqa: E402

PLOT = (9 + 28, 243 + 34, 258, 124)   # below the pane's two button rows


def pixels(shot):
    ox, oy = shot.editor_origin()
    x, y, w, h = PLOT
    return [shot.at(ox + i, oy + j) for j in range(y, y + h) for i in range(x, x + w)]


def count(shot, test):
    return sum(1 for p in pixels(shot) if test(p))


green = lambda p: p[1] > 0x90 and p[1] > p[0] + 0x28 and p[1] > p[2] + 0x40
tint = lambda p: p[1] > p[0] + 4 and p[1] > p[2] + 4
teal = lambda p: p[1] > 0x90 and p[2] > 0x80 and p[0] < 0x70
violet = lambda p: p[2] > 0x60 and p[2] > p[0] + 0x20 and p[0] > p[1] + 0x18

mode = sys.argv[1]
if mode == "curve":
    n = count(Shot(sys.argv[2]), green)
    print(f"reference curve: {n} green pixels")
    sys.exit(0 if n >= 60 else 1)
if mode == "corridor":
    before, after = count(Shot(sys.argv[2]), tint), count(Shot(sys.argv[3]), tint)
    print(f"green-tinted pixels: {before} before, {after} after")
    sys.exit(0 if after >= before + 1500 else 1)
shot = Shot(sys.argv[2])
t, v = count(shot, teal), count(shot, violet)
print(f"tone match: {t} teal pixels, {v} violet (live curve) pixels")
sys.exit(0 if t >= 100 and v < 20 else 1)
