"""Ardour driven through its windows: start, open and close editors, quit."""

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
from ardourguest.display import *  # noqa: F401,F403

MAIN_TITLE = r"^" + SESSION_NAME + r" - Ardour"
EDITOR_TITLE = {"LV2": r"^" + TRACK_LV2 + r": .*\[LV2\]", "VST3": r"^" + TRACK_VST3 + r": .*\[VST3\]"}
EDITOR_SLOT = {"LV2": (0, 780), "VST3": (720, 780)}


class Ardour:
    """One running Ardour GUI with the test session, and its observations."""

    def __init__(self, disp, env, session_file, outdir, report):
        self.d = disp
        self.env = env
        self.session_file = session_file
        self.outdir = outdir
        self.report = report
        self.proc = None
        self.main = None
        self.entries = {}
        self.log_path = os.path.join(outdir, "ardour-stderr.log")
        self.log_pos = 0
        self.runs = 0
        self.reference = {}

    # --- process ---------------------------------------------------------

    def start(self):
        """Starts Ardour on the session and waits for its main window."""
        self.runs += 1
        log(f"starting Ardour (run {self.runs})")
        with open(self.log_path, "a") as f:
            f.write(f"\n===== Ardour run {self.runs} =====\n")
        self.log_pos = os.path.getsize(self.log_path)
        logf = open(self.log_path, "a")
        self.exit_reported = False
        self.proc = subprocess.Popen(["ardour", self.session_file], env=self.d.env,
                                     stdout=logf, stderr=subprocess.STDOUT, start_new_session=True)
        self.main = self.d.wait_window(MAIN_TITLE, 120)
        if not self.main:
            self.handle_engine_dialog()
            self.main = self.d.wait_window(MAIN_TITLE, 60)
        if not self.main:
            self.d.shot("no-main-window")
            raise RuntimeError("Ardour's main window did not appear (see the screenshot and "
                               + self.log_path + ")")
        self.d.move(self.main, 0, 0)
        time.sleep(2)
        self.entries = {}
        return self.main

    def loaded_binaries(self):
        """The Prismet shared objects mapped into Ardour (which copies it runs)."""
        found = set()
        try:
            with open(f"/proc/{self.proc.pid}/maps") as f:
                for line in f:
                    path = line.split(None, 5)[-1].strip() if len(line.split(None, 5)) == 6 else ""
                    if "prismet" in path.lower() and path.endswith(".so"):
                        found.add(path)
        except OSError:
            pass
        return sorted(found)

    def all_windows_named(self, pattern):
        """Window ids with a matching name, mapped or not (xdotool search)."""
        rc, out = self.d.x("xdotool", "search", "--name", pattern)
        return [int(l) for l in out.split() if l.strip().isdigit()]

    def plugin_window_count(self):
        """Windows the plug-ins created inside Ardour's editor windows, shown or hidden."""
        n = 0
        for fmt in ("LV2", "VST3"):
            for wid in self.all_windows_named(EDITOR_TITLE[fmt]):
                n += len(self.plugin_windows(wid))
        return n

    def handle_engine_dialog(self):
        """Fallback: picks "None (Dummy)" in the Audio/MIDI Setup dialog and starts it."""
        wid = self.d.find_window(r"Audio/MIDI Setup")
        if not wid:
            return
        log("the Audio/MIDI Setup dialog appeared: choosing None (Dummy)")
        x, y, w, h = self.d.geometry(wid)
        self.d.activate(wid)
        # The backend combo is the first row; the Start button is bottom right.
        self.d.click(x + int(w * 0.37), y + int(h * 0.09) + 10)
        time.sleep(1)
        self.d.x("xdotool", "key", "Down", "Down", "Return")
        time.sleep(2)
        self.d.click(x + w - 60, y + h - 30)

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def quit(self, step, timeout=60):
        """Quits Ardour with Ctrl+Q, as a user closes the session and leaves."""
        if not self.alive():
            return
        self.d.key(self.main, "ctrl+q")
        end = time.time() + timeout
        noted = False
        while time.time() < end and self.alive():
            time.sleep(0.5)
            if not noted and time.time() > end - timeout + 8:
                noted = True
                log("still running 8 s after Ctrl+Q; windows: %s" % list(self.d.windows().values()))
                self.d.shot("quit-waiting")
        if self.alive():
            self.report.crash(step, "Ardour did not quit within %d s (hang); killed" % timeout)
            self.d.shot("quit-hang")
            self.kill()
        self.check(step)

    def kill(self):
        if self.proc and self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass

    def new_log(self):
        """Ardour's output since the last call."""
        try:
            with open(self.log_path, "rb") as f:
                f.seek(self.log_pos)
                data = f.read().decode(errors="replace")
                self.log_pos = f.tell()
            return data
        except OSError:
            return ""

    def check(self, step):
        """Records a crash if Ardour died or printed crash text; True if still fine."""
        ok = True
        text = self.new_log()
        bad = [l.strip() for l in text.splitlines() if any(p.search(l) for p in CRASH_PATTERNS)]
        if bad:
            self.report.crash(step, "on Ardour's output: " + " | ".join(bad[:4]))
            ok = False
        if self.proc is not None and self.proc.poll() is not None and not self.exit_reported:
            self.exit_reported = True
            rc = self.proc.returncode
            if rc < 0:
                why = f"Ardour died with signal {signal.Signals(-rc).name}"
            else:
                why = f"Ardour exited with status {rc}"
            if rc != 0 or "quit" not in step:
                self.report.crash(step, why)
                ok = False
        if not ok:
            self.d.shot("crash-" + re.sub(r"\W+", "-", step)[:40])
        return ok

    def ensure_running(self, step):
        """Restarts Ardour after a crash so the remaining checks still run."""
        if not self.alive():
            log(f"Ardour is gone after '{step}': restarting it")
            self.proc = None
            self.start()
            self.start_loop()

    # --- transport -------------------------------------------------------

    def clock_band(self):
        """Bytes of the transport bar (clocks, mini-timeline) of the main window."""
        if not self.alive():
            return b""
        x, y, w, h = self.d.geometry(self.main)
        if w < 200:
            return b""
        return self.d.grab(self.main, f"{min(w, 1340)}x44+0+36")

    def rolling(self, gap=0.8):
        """True if the playhead moves: the clocks change between two grabs."""
        a = self.clock_band()
        time.sleep(gap)
        b = self.clock_band()
        if not a or not b:
            return None
        return a != b

    def start_loop(self):
        """Starts loop playback with Ardour's "l" key (Transport > Loop)."""
        if not self.alive():
            return False
        for _ in range(3):
            if self.rolling():
                return True
            self.d.key(self.main, "l")
            time.sleep(1.0)
        return bool(self.rolling())

    def stop_transport(self):
        if not self.alive():
            return False
        for _ in range(3):
            if not self.rolling():
                return True
            self.d.key(self.main, "space")
            time.sleep(1.0)
        return not self.rolling()

    # --- plug-in editors -------------------------------------------------

    def show_mixer(self):
        """Shows the mixer in the main window and finds the plug-in rows.

        Alt+M switches between the editor and the mixer, so the rows are
        looked for first and the key is pressed only when they are not there.
        """
        boxes = []
        for attempt in range(4):
            # A row under the mouse pointer is drawn lighter: park the pointer.
            self.d.x("xdotool", "mousemove", str(self.d.size[0] - 5), str(self.d.size[1] - 5))
            time.sleep(0.4)
            x, y, w, h = self.d.geometry(self.main)
            rgb = self.d.grab(self.main)
            boxes = sorted(find_colour_boxes(rgb, w, (106, 51, 51)), key=lambda b: b[0])
            if len(boxes) >= 2:
                break
            self.d.key(self.main, "alt+m")
            time.sleep(1.5)
        if len(boxes) < 2:
            self.d.shot("mixer-no-plugins")
            raise RuntimeError(f"could not find the two plug-in rows in the mixer (found {boxes})")
        # Strip order is the track order: LV2 first, VST3 second.
        for fmt, b in zip(("LV2", "VST3"), boxes[:2]):
            self.entries[fmt] = (x + (b[0] + b[2]) // 2, y + (b[1] + b[3]) // 2)
        log(f"plug-in rows in the mixer: {self.entries}")

    def editor(self, fmt):
        """The editor window of a format if it is open (mapped), else None."""
        wid = self.d.find_window(EDITOR_TITLE[fmt])
        if wid and self.d.map_state(wid) == "IsViewable":
            return wid
        return None

    def plugin_windows(self, wid):
        """Windows inside an editor that the plug-in created (another X client).

        Ardour's windows share one X resource-id base; a window with another
        base belongs to the plug-in's own X connection.
        """
        base = wid & ~0x1FFFFF
        return [c for c in self.d.children(wid) if (c[0] & ~0x1FFFFF) != base]

    def open_editor(self, fmt, step, timeout=20):
        """Double-clicks the plug-in row in the mixer strip; waits for the window."""
        if not self.alive():
            return None
        if not self.entries:
            self.show_mixer()
        if self.editor(fmt):
            return self.editor(fmt)
        self.d.activate(self.main)
        self.d.click(*self.entries[fmt], double=True)
        wid = self.d.wait_window(EDITOR_TITLE[fmt], timeout)
        if not wid:
            if self.alive():
                self.report.note(f"{step}: the {fmt} editor did not open within {timeout} s")
            return None
        x, y = EDITOR_SLOT[fmt]
        gx, gy, _, _ = self.d.geometry(wid)
        if abs(gx - x) > 40 or abs(gy - y) > 80:
            self.d.move(wid, x, y)
            time.sleep(0.3)
        self.check_painted(fmt, wid, step)
        return wid

    def check_painted(self, fmt, wid, step, settle=0.8):
        """Compares the plug-in's window with how it looked when first opened.

        An editor that does not paint shows whatever was on screen before
        (often a piece of Ardour's own window): its picture then differs
        strongly from the first one, while live meters change it only a bit.
        """
        time.sleep(settle)
        kids = self.plugin_windows(wid)
        if not kids:
            self.report.note(f"{step}: the {fmt} editor has no window of the plug-in inside")
            return
        kid = max(kids, key=lambda c: c[4] * c[5])
        rgb = self.d.grab(kid[0])
        sig = picture_signature(rgb, kid[4], kid[5])
        if sig is None:
            return
        ref = self.reference.get(fmt)
        if ref is None or len(ref) != len(sig):
            self.reference[fmt] = sig
            return
        diff = sum(abs(a - b) for a, b in zip(ref, sig)) / len(sig)
        self.report.paint_diffs.append(diff)
        if diff > UNPAINTED_DIFF:
            self.report.unpainted.append((step, fmt, diff))
            log(f"{step}: the {fmt} editor looks unpainted (differs by {diff:.0f}/255 from its first picture)")
            self.d.shot(f"unpainted-{fmt.lower()}")

    def close_editor(self, fmt, step, wait=True, timeout=10):
        """Closes an editor with its window's close button (WM_DELETE_WINDOW)."""
        wid = self.editor(fmt)
        if not wid:
            return True
        self.d.close(wid)
        if not wait:
            return True
        end = time.time() + timeout
        while time.time() < end:
            if self.d.map_state(wid) != "IsViewable":
                return True
            time.sleep(0.2)
        self.report.note(f"{step}: the {fmt} editor was still shown {timeout} s after closing it")
        return False


# --------------------------------------------------------------------------
# CPU
# --------------------------------------------------------------------------
