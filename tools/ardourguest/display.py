"""The virtual display: Xvfb, the window manager, screenshots and pixels."""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

from ardourguest.common import *  # noqa: F401,F403
from ardourguest.scratch import *  # noqa: F401,F403

class Display:
    """An Xvfb server with openbox, and the X helpers the checks use."""

    def __init__(self, env, outdir, size=(2560, 1600)):
        self.env = dict(env)
        self.outdir = outdir
        self.size = size
        self.procs = []
        self.shot_no = 0

    def start(self):
        for n in range(91, 140):
            if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
        self.env["DISPLAY"] = f":{n}"
        log(f"starting Xvfb on :{n} ({self.size[0]}x{self.size[1]}) and openbox")
        xlog = open(os.path.join(self.outdir, "xvfb.log"), "w")
        self.procs.append(subprocess.Popen(
            ["Xvfb", f":{n}", "-screen", "0", f"{self.size[0]}x{self.size[1]}x24", "-nolisten", "tcp"],
            stdout=xlog, stderr=subprocess.STDOUT, start_new_session=True))
        end = time.time() + 20
        while time.time() < end:
            if run(["xdpyinfo"], env=self.env, timeout=5)[0] == 0:
                break
            time.sleep(0.3)
        else:
            raise RuntimeError("Xvfb did not come up")
        olog = open(os.path.join(self.outdir, "openbox.log"), "w")
        self.procs.append(subprocess.Popen(["openbox"], env=self.env, stdout=olog,
                                           stderr=subprocess.STDOUT, start_new_session=True))
        time.sleep(1.5)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        self.procs = []

    def x(self, *cmd, timeout=15):
        return run(list(cmd), env=self.env, timeout=timeout)

    def shot(self, name):
        """Saves a screenshot of the whole screen as NN-name.png."""
        self.shot_no += 1
        path = os.path.join(self.outdir, f"{self.shot_no:02d}-{name}.png")
        rc, out = self.x("import", "-window", "root", path, timeout=30)
        if rc != 0:
            log(f"screenshot {name} failed: {out.strip()[:200]}")
        return path

    def windows(self):
        """Returns {window id: title} of the managed top-level windows."""
        rc, out = self.x("wmctrl", "-l")
        wins = {}
        for line in out.splitlines():
            parts = line.split(None, 3)
            if len(parts) >= 3:
                wins[int(parts[0], 16)] = parts[3] if len(parts) > 3 else ""
        return wins

    def find_window(self, pattern):
        rx = re.compile(pattern)
        for wid, title in self.windows().items():
            if rx.search(title):
                return wid
        return None

    def wait_window(self, pattern, timeout):
        end = time.time() + timeout
        while time.time() < end:
            wid = self.find_window(pattern)
            if wid and self.map_state(wid) == "IsViewable":
                return wid
            time.sleep(0.25)
        return None

    def info(self, wid):
        rc, out = self.x("xwininfo", "-id", hex(wid))
        return out if rc == 0 else None

    def map_state(self, wid):
        out = self.info(wid)
        if out is None:
            return "gone"
        m = re.search(r"Map State:\s*(\S+)", out)
        return m.group(1) if m else "unknown"

    def geometry(self, wid):
        """(x, y, w, h) of a window in root coordinates."""
        out = self.info(wid) or ""
        g = {}
        for key, name in (("Absolute upper-left X", "x"), ("Absolute upper-left Y", "y"),
                          ("Width", "w"), ("Height", "h")):
            m = re.search(key + r":\s*(-?\d+)", out)
            g[name] = int(m.group(1)) if m else 0
        return g["x"], g["y"], g["w"], g["h"]

    def children(self, wid):
        """All descendant windows of wid: [(id, depth, x, y, w, h)] in root coords."""
        rc, out = self.x("xwininfo", "-id", hex(wid), "-tree")
        res = []
        for line in out.splitlines():
            m = re.match(r"^(\s+)(0x[0-9a-f]+) .*?(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)", line)
            if m:
                res.append((int(m.group(2), 16), len(m.group(1)), int(m.group(5)), int(m.group(6)),
                            int(m.group(3)), int(m.group(4))))
        return res

    def activate(self, wid):
        self.x("xdotool", "windowactivate", "--sync", str(wid), timeout=5)
        time.sleep(0.2)

    def key(self, wid, *keys):
        """Focuses a window and types keys into it (as a user would)."""
        if wid:
            self.activate(wid)
        self.x("xdotool", "key", "--clearmodifiers", *keys)

    def click(self, x, y, double=False):
        self.x("xdotool", "mousemove", "--sync", str(x), str(y))
        if double:
            self.x("xdotool", "click", "--repeat", "2", "--delay", "90", "1")
        else:
            self.x("xdotool", "click", "1")

    def close(self, wid):
        """Closes a window the way its title bar's close button does."""
        self.x("wmctrl", "-i", "-c", hex(wid))

    def move(self, wid, x, y):
        self.x("wmctrl", "-i", "-r", hex(wid), "-e", f"0,{x},{y},-1,-1")

    def grab(self, wid, crop=None):
        """Raw RGB bytes of a window (optionally a crop WxH+X+Y)."""
        if self.map_state(wid) != "IsViewable":
            return b""
        cmd = ["import", "-window", hex(wid)]
        if crop:
            cmd += ["-crop", crop, "+repage"]
        cmd += ["-depth", "8", "rgb:-"]
        try:
            p = subprocess.run(cmd, env=self.env, timeout=10, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
            return p.stdout
        except subprocess.TimeoutExpired:
            return b""


# Mean difference (0..255) of the block-averaged brightness above which an
# editor's picture is taken for not painted (live meters move it by ~5-15).
UNPAINTED_DIFF = 35


def picture_signature(rgb, width, height, blocks=(24, 20)):
    """Mean brightness of a grid of blocks of a raw RGB picture."""
    if width <= 0 or height <= 0 or len(rgb) < width * height * 3:
        return None
    bw, bh = blocks
    sig = []
    for by in range(bh):
        for bx in range(bw):
            total = n = 0
            for y in range(by * height // bh, (by + 1) * height // bh, 3):
                row = y * width * 3
                for x in range(bx * width // bw, (bx + 1) * width // bw, 3):
                    i = row + 3 * x
                    total += rgb[i] + rgb[i + 1] + rgb[i + 2]
                    n += 3
            sig.append(total / n if n else 0)
    return sig


def find_colour_boxes(rgb, width, colour, tol=12, min_span=50, max_gap=10, min_count=12):
    """Finds boxes filled with `colour` in raw RGB: [(x0, y0, x1, y1)].

    Used to locate the plug-in rows in Ardour's mixer strips: pre-fader
    plug-ins are drawn as dark red rows in each strip's processor box. The
    row's name is written over the colour, so matching pixels may have gaps.
    """
    height = len(rgb) // (3 * width)
    rows = {}
    for y in range(height):
        base = y * width * 3
        span, last, count = None, None, 0
        xs = []
        for x in range(width):
            i = base + 3 * x
            if abs(rgb[i] - colour[0]) <= tol and abs(rgb[i + 1] - colour[1]) <= tol \
                    and abs(rgb[i + 2] - colour[2]) <= tol:
                xs.append(x)
        for x in xs + [None]:
            if x is not None and last is not None and x - last <= max_gap:
                last, count = x, count + 1
                continue
            if span is not None and last - span >= min_span and count >= min_count:
                rows.setdefault(y, []).append((span, last))
            span, last, count = x, x, 1
    boxes = []
    for y in sorted(rows):
        for (x0, x1) in rows[y]:
            for b in boxes:
                if b[3] >= y - 2 and abs(b[0] - x0) < 15:
                    b[1] = min(b[1], y); b[3] = y; b[0] = min(b[0], x0); b[2] = max(b[2], x1)
                    break
            else:
                boxes.append([x0, y, x1, y])
    return [tuple(b) for b in boxes if b[3] - b[1] >= 6]


# --------------------------------------------------------------------------
# Ardour under test
# --------------------------------------------------------------------------
