#!/usr/bin/env python3
"""Counts, on a screenshot of the window at its design size (600 x 500), the pixels
that only live content paints in each analysis pane, and fails when a pane shows
none. The editor is found by the first row of its header fill.
Usage: pane-content.py SCREENSHOT.png"""
import subprocess
import sys


def read_ppm(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:                      # magic, width, height, maximum
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]


def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


# Pane, area inside the editor (x, y, w, h), what live content looks like, how much of it.
checks = {
    # The true-peak bar.
    "loudness meter": ((303, 243, 288, 176), lambda p: near(p, (0xB8, 0xD0, 0x00), 12), 200),
    # Points and density cells in the scope area: cyan, up to half-way to white.
    "vectorscope": ((313, 71, 208, 114), lambda p: p[0] < 0x90 and p[1] > 0x90 and p[2] > 0xC0 and p[2] - p[0] > 0x60, 200),
    # The violet fill and glow of the live curve.
    "spectrum": ((9, 243, 288, 176), lambda p: p[2] > 0x60 and p[2] > p[0] + 0x20 and p[0] > p[1] + 0x18, 100),
}
header = (0x12, 0x12, 0x16)

width, height, pixels = read_ppm(sys.argv[1])


def pixel_at(x, y):
    i = 3 * (y * width + x)
    return pixels[i], pixels[i + 1], pixels[i + 2]


def find_editor():
    for y in range(height):
        run = 0
        for x in range(width):
            run = run + 1 if pixel_at(x, y) == header else 0
            if run == 500:
                return x - 499, y
    return None


origin = find_editor()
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
