#!/usr/bin/env python3
"""Compares named parts of the editor between two screenshots of the window at its
design size (600 x 500).
  regions.py origin SHOT                 prints the editor's top-left corner "x y"
  regions.py close SHOT                  prints the window's close button (the red
                                         cross in the title bar above the editor) "x y"
  regions.py differ A B NAME...          fails unless every named part changed (over 20 pixels)
  regions.py same A B NAME...            fails unless every named part is unchanged (up to 20
                                         pixels may differ: a live meter value's last digit)
Names: avg, hold, win, scope, meter."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshot import Shot  # noqa: E402

AREAS = {
    "avg": (402, 14, 60, 24),
    "hold": (467, 14, 60, 24),
    "win": (532, 14, 60, 24),
    "scope": (313, 71, 208, 114),
    "meter": (303, 243, 288, 176),
}


def crop(shot, name):
    ox, oy = shot.editor_origin()
    x, y, w, h = AREAS[name]
    return [shot.at(ox + i, oy + j) for j in range(y, y + h) for i in range(x, x + w)]


command = sys.argv[1]
if command == "origin":
    print(*Shot(sys.argv[2]).editor_origin())
    sys.exit(0)

if command == "close":
    shot = Shot(sys.argv[2])
    ox, oy = shot.editor_origin()
    red = [(x, y) for y in range(max(oy - 40, 0), oy) for x in range(ox + 450, min(ox + 640, shot.width))
           if shot.at(x, y)[0] > 0x90 and shot.at(x, y)[1] < 0x50 and shot.at(x, y)[2] < 0x60]
    if not red:
        print("no close button found", file=sys.stderr)
        sys.exit(1)
    print(sum(x for x, _ in red) // len(red), sum(y for _, y in red) // len(red))
    sys.exit(0)

a, b = Shot(sys.argv[2]), Shot(sys.argv[3])
failed = False
for name in sys.argv[4:]:
    changed = sum(1 for p, q in zip(crop(a, name), crop(b, name)) if p != q)
    ok = changed > 20 if command == "differ" else changed <= 20
    print(f"{name}: {changed} pixels changed ({'ok' if ok else 'expected ' + command})")
    failed |= not ok
sys.exit(1 if failed else 0)
