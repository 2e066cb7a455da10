#!/usr/bin/env python3
"""Drive Ardour 7's GUI under Xvfb with Prismet's LV2 and VST3 editors.

Called by tools/ardour-guest-check.sh, which installs the packages and finds the
bundles. This program:

  * builds a scratch HOME with a pre-seeded Ardour config (no first-start
    wizard, the Dummy backend started on its own),
  * makes a 48 kHz session with two stereo tracks playing a looping
    programme-like file, Prismet LV2 on one and Prismet VST3 on the other,
  * opens and closes both plug-in editors repeatedly (including a save with the
    editors open and a reload that restores them, closing while the transport
    rolls, closing the session with the editors open, and the first close of
    each editor in fresh Ardour instances),
  * checks whether Space still reaches Ardour's transport after a click inside
    each editor,
  * measures Ardour's CPU share with no editor, with the editors open and after
    they were closed, and tells whether a closed editor's plug-in window
    was destroyed or only hidden with its parent,
  * watches for crashes, saves a screenshot per stage and prints a summary.

Every wait has a time-out; nothing here can hang forever.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

LV2_URI = "https://korvel.audio/plugins/prismet"
PLUGIN_NAME = "KorvelAudio.Prismet"
SESSION_NAME = "guest"
TRACK_LV2 = "Prismet LV2"
TRACK_VST3 = "Prismet VST3"
SAMPLE_RATE = 48000
PROGRAMME_SECONDS = 30

# Lines on Ardour's output that mean something went badly wrong.
CRASH_PATTERNS = [
    re.compile(p, re.I) for p in (
        r"segmentation fault", r"\bSIGSEGV\b", r"\bSIGABRT\b", r"core dumped",
        r"\bBadWindow\b", r"\bBadDrawable\b", r"\bBadMatch\b", r"\bBadAccess\b",
        r"X Error of failed request", r"terminate called", r"double free",
        r"corrupted", r"stack smashing", r"assertion .* failed", r"\bAborted\b",
        r"\bcrash", r"Fatal IO error",
    )
]


def log(msg):
    print(f"[{time.strftime('%H:%M:%S')}] {msg}", flush=True)


def run(cmd, timeout=60, env=None, check=False, capture=True):
    """Runs a short command with a time-out; returns (rc, stdout+stderr)."""
    try:
        p = subprocess.run(cmd, env=env, timeout=timeout, text=True,
                           stdout=subprocess.PIPE if capture else None,
                           stderr=subprocess.STDOUT if capture else None)
    except subprocess.TimeoutExpired:
        return 124, f"time-out after {timeout} s: {' '.join(cmd)}"
    if check and p.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} failed ({p.returncode}):\n{p.stdout}")
    return p.returncode, p.stdout or ""


# --------------------------------------------------------------------------
# Scratch home and Ardour configuration
# --------------------------------------------------------------------------

ARDOUR_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="discover-plugins-on-start" value="0"/>
    <Option name="use-plugin-own-gui" value="1"/>
    <Option name="use-vst3" value="1"/>
    <Option name="periodic-safety-backups" value="0"/>
    <Option name="stop-at-session-end" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="{rate}" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
"""


def make_scratch_home(root, lv2_bundle, vst3_bundle):
    """Creates HOME, XDG_* folders, the plug-in copies and Ardour's config.

    Ardour skips its first-start wizard when $XDG_CONFIG_HOME/ardour7/.a7
    exists; the AudioMIDISetup state with active="1" and try-autostart-engine
    let it start the Dummy backend without showing the engine dialog. OSC
    stays off: Ardour 7.3's OSC surface crashes on a new client's first
    message, so the transport is read from the screen instead.
    """
    home = os.path.join(root, "home")
    if os.path.exists(home):
        shutil.rmtree(home)
    cfg = os.path.join(home, ".config", "ardour7")
    os.makedirs(cfg)
    os.makedirs(os.path.join(home, ".cache"))
    os.makedirs(os.path.join(home, ".local", "share"))
    for sub in (".lv2", ".vst3"):
        os.makedirs(os.path.join(home, sub))
    shutil.copytree(lv2_bundle, os.path.join(home, ".lv2", os.path.basename(lv2_bundle.rstrip("/"))))
    shutil.copytree(vst3_bundle, os.path.join(home, ".vst3", os.path.basename(vst3_bundle.rstrip("/"))))
    open(os.path.join(cfg, ".a7"), "w").close()
    with open(os.path.join(cfg, "config"), "w") as f:
        f.write(ARDOUR_CONFIG.format(rate=SAMPLE_RATE))
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               LV2_PATH=os.path.join(home, ".lv2"))
    env.pop("VST3_PATH", None)
    return home, env


# --------------------------------------------------------------------------
# Programme material and session
# --------------------------------------------------------------------------

def make_programme(folder, seconds=PROGRAMME_SECONDS):
    """Writes prog-L.wav and prog-R.wav (mono, 48 kHz, 24 bit) with sox.

    The mix is programme-like: a low pink-noise bed, a hissy top band, a mid
    band and a few tones, each with its own slow level movement, so every
    pane of an analyser has something that moves.
    """
    parts = [
        # (synth spec for L and R, effects)
        ("pinknoise pinknoise", "lowpass 250 tremolo 0.23 70 gain -3"),
        ("pinknoise pinknoise", "highpass 4000 tremolo 0.41 85 gain -14"),
        ("pinknoise pinknoise", "bandpass 1200 600h tremolo 0.13 60 gain -8"),
        ("sine 110 sine 110.5", "tremolo 0.5 90 gain -12"),
        ("sine 440 sine 660", "tremolo 0.31 95 gain -18"),
        ("sine 2500 sine 3100", "tremolo 1.7 100 gain -26"),
    ]
    tmp = []
    for i, (synth, fx) in enumerate(parts):
        out = os.path.join(folder, f"part{i}.wav")
        run(["sox", "-n", "-r", str(SAMPLE_RATE), "-c", "2", "-b", "24", out,
             "synth", str(seconds)] + synth.split() + fx.split(), check=True)
        tmp.append(out)
    stereo = os.path.join(folder, "prog.wav")
    run(["sox", "-m"] + tmp + [stereo, "fade", "t", "0.05", str(seconds), "0.05",
                               "norm", "-3"], check=True)
    for f in tmp:
        os.remove(f)
    left = os.path.join(folder, "prog-L.wav")
    right = os.path.join(folder, "prog-R.wav")
    run(["sox", stereo, "-b", "24", left, "remix", "1"], check=True)
    run(["sox", stereo, "-b", "24", right, "remix", "2"], check=True)
    os.remove(stereo)
    return left, right, seconds * SAMPLE_RATE


SESSION_LUA = """
local s = load_session("{dir}", "{name}")
assert(s, "could not load the session")
local function add(track, id, ty)
  local tl = Session:new_audio_track(2, 2, nil, 1, track, ARDOUR.PresentationInfo.max_order,
                                     ARDOUR.TrackMode.Normal, true)
  for t in tl:iter() do
    local p = ARDOUR.LuaAPI.new_plugin(Session, id, ty, "")
    if p:isnil() then print("PLUGIN-MISSING " .. track)
    elseif t:add_processor_by_index(p, 0, nil, true) ~= 0 then print("PLUGIN-REFUSED " .. track)
    else print("PLUGIN-ADDED " .. track) end
  end
end
add("{lv2_track}", "{lv2_uri}", ARDOUR.PluginType.LV2)
add("{vst3_track}", "{vst3_name}", ARDOUR.PluginType.VST3)
Session:save_state("", false, false, false, false, false)
close_session()
"""


def make_session(root, env, vst3_copy):
    """Creates the session: tracks and plug-ins by headless Lua, audio by XML.

    1. ardour7-new_empty_session makes an empty 48 kHz session.
    2. ardour-vst3-scanner caches the VST3 bundle so Ardour can find it.
    3. ardour7-lua adds the two stereo tracks with their plug-in first in line.
    4. The session XML gets two mono sources (the programme's L and R), a
       stereo region on each track's playlist and a loop range over it.
    """
    sdir = os.path.join(root, SESSION_NAME)
    if os.path.exists(sdir):
        shutil.rmtree(sdir)
    rc, out = run(["ardour7-new_empty_session", "-s", str(SAMPLE_RATE), sdir, SESSION_NAME],
                  env=env, timeout=120)
    if rc != 0 or not os.path.exists(os.path.join(sdir, SESSION_NAME + ".ardour")):
        raise RuntimeError("ardour7-new_empty_session failed:\n" + out)

    scan_env = dict(env, LD_LIBRARY_PATH="/usr/lib/ardour7")
    rc, out = run(["/usr/lib/ardour7/ardour-vst3-scanner", "-f", vst3_copy], env=scan_env, timeout=120)
    log("VST3 scan: " + " | ".join(l for l in out.splitlines() if "Found" in l or "rror" in l))

    lua = os.path.join(root, "make-session.lua")
    with open(lua, "w") as f:
        f.write(SESSION_LUA.format(dir=sdir, name=SESSION_NAME, lv2_track=TRACK_LV2,
                                   vst3_track=TRACK_VST3, lv2_uri=LV2_URI,
                                   vst3_name=PLUGIN_NAME))
    rc, out = run(["ardour7-lua", lua], env=env, timeout=180)
    added = re.findall(r"PLUGIN-ADDED (.*)", out)
    if len(added) != 2:
        raise RuntimeError("ardour7-lua could not add both plug-ins:\n" + out)

    # Ardour keeps exactly one folder under interchange/ (named after the
    # session folder); the imported audio goes into its audiofiles/.
    inter = os.path.join(sdir, "interchange")
    subs = os.listdir(inter) if os.path.isdir(inter) else []
    audio_dir = os.path.join(inter, subs[0] if len(subs) == 1 else os.path.basename(sdir), "audiofiles")
    os.makedirs(audio_dir, exist_ok=True)
    _, _, length = make_programme(audio_dir)
    add_programme_to_session(os.path.join(sdir, SESSION_NAME + ".ardour"), length)
    return sdir


def add_programme_to_session(path, length):
    """Puts the programme on both tracks' playlists and a loop range over it.

    Positions and lengths are written as plain sample counts, which Ardour 7
    still reads (it converts them to its own time base).
    """
    tree = ET.parse(path)
    sess = tree.getroot()
    next_id = int(sess.get("id-counter")) + 10
    def new_id():
        nonlocal next_id
        next_id += 1
        return str(next_id)

    sources = sess.find("Sources")
    src = []
    for ch in ("L", "R"):
        sid = new_id()
        ET.SubElement(sources, "Source", {
            "name": f"prog-{ch}.wav", "take-id": "", "type": "audio", "flags": "",
            "id": sid, "natural-position": "0", "channel": "0", "origin": "", "gain": "1"})
        src.append(sid)

    def region(parent, rid, name, whole):
        ET.SubElement(parent, "Region", {
            "name": name, "id": rid, "type": "audio", "position": "0", "length": str(length),
            "start": "0", "sync-position": "0", "ancestral-start": "0",
            "ancestral-length": str(length), "stretch": "1", "shift": "1", "layer": "0",
            "whole-file": "1" if whole else "0", "opaque": "1", "muted": "0", "locked": "0",
            "scale-amplitude": "1", "envelope-active": "0", "default-fade-in": "1",
            "default-fade-out": "1", "fade-in-active": "1", "fade-out-active": "1",
            "channels": "2", "source-0": src[0], "source-1": src[1],
            "master-source-0": src[0], "master-source-1": src[1]})

    region(sess.find("Regions"), new_id(), "prog", True)
    n = 0
    for pl in sess.find("Playlists"):
        if pl.get("name") in (TRACK_LV2, TRACK_VST3):
            n += 1
            region(pl, new_id(), "prog.%d" % n, False)
    if n != 2:
        raise RuntimeError("did not find both tracks' playlists in " + path)

    locs = sess.find("Locations")
    ET.SubElement(locs, "Location", {
        "id": new_id(), "name": "Loop", "start": "0", "end": str(length),
        "flags": "IsAutoLoop", "locked": "0", "timestamp": str(int(time.time())), "cue": "0"})
    ET.SubElement(locs, "Location", {
        "id": new_id(), "name": "session", "start": "0", "end": str(length),
        "flags": "IsSessionRange", "locked": "0", "timestamp": str(int(time.time())), "cue": "0"})
    sess.set("id-counter", str(next_id + 10))
    tree.write(path, encoding="UTF-8", xml_declaration=True)


# --------------------------------------------------------------------------
# X display: Xvfb, openbox, windows, screenshots
# --------------------------------------------------------------------------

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

CLK_TCK = os.sysconf("SC_CLK_TCK")


def proc_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def thread_ticks(pid):
    res = {}
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/stat") as f:
                    data = f.read()
                name = data[data.index("(") + 1:data.rindex(")")]
                fields = data.rsplit(")", 1)[1].split()
                res[tid] = (name, int(fields[11]) + int(fields[12]))
            except (OSError, ValueError):
                pass
    except OSError:
        pass
    return res


def measure_cpu(pid, seconds, xpid=None):
    """Ardour's CPU share of one core over `seconds` (utime+stime from /proc),
    its three busiest threads, and the X server's share over the same time
    (an editor that keeps drawing while hidden costs there too)."""
    t0, th0, w0 = proc_ticks(pid), thread_ticks(pid), time.time()
    x0 = proc_ticks(xpid) if xpid else 0
    time.sleep(seconds)
    t1, th1, w1 = proc_ticks(pid), thread_ticks(pid), time.time()
    x1 = proc_ticks(xpid) if xpid else 0
    span = w1 - w0
    total = 100.0 * (t1 - t0) / CLK_TCK / span
    per = []
    for tid, (name, ticks) in th1.items():
        if tid in th0:
            per.append((100.0 * (ticks - th0[tid][1]) / CLK_TCK / span, name))
    per.sort(reverse=True)
    juce = sum(p for p, n in per if n.startswith("JUCE"))
    top = [(round(p, 1), n) for p, n in per[:3] if p > 0]
    return total, top, 100.0 * (x1 - x0) / CLK_TCK / span, juce


# --------------------------------------------------------------------------
# Report
# --------------------------------------------------------------------------

class Report:
    def __init__(self):
        self.crashes = []
        self.crash_time = 0.0
        self.notes = []
        self.space = {}
        self.cpu = {}
        self.hidden = {}
        self.leftover = {}
        self.unpainted = []
        self.loaded = []
        self.paint_diffs = []

    def crash(self, step, why):
        """Records a crash; text and exit seen for one step count once."""
        log(f"CRASH at '{step}': {why}")
        if self.crashes and step.startswith(self.crashes[-1][0]) \
                and time.time() - self.crash_time < 15:
            prev_step, prev_why = self.crashes[-1]
            self.crashes[-1] = (prev_step, prev_why + "; " + why)
        else:
            self.crashes.append((step, why))
        self.crash_time = time.time()

    def note(self, text):
        log("note: " + text)
        self.notes.append(text)


# --------------------------------------------------------------------------
# The checks
# --------------------------------------------------------------------------

def step_alive(a, step):
    """After each step: crash check, then restart Ardour if it died.

    GTK ends the program a moment after it prints an X error, so after crash
    text Ardour is given a few seconds to go before the next step.
    """
    ok = a.check(step)
    if not ok:
        end = time.time() + 5
        while a.alive() and time.time() < end:
            time.sleep(0.2)
        if not a.alive():
            a.check(step + " (exit)")
    if not a.alive():
        a.ensure_running(step)
    return ok


def check_cpu(a, r, label, seconds, since_run=None):
    """Measures Ardour's CPU; `since_run` is the Ardour run in which the
    editors were opened: a restart after a crash in between makes the figure
    say nothing about closed editors, and it is marked so."""
    if not a.alive():
        return
    note = ""
    if since_run is not None and a.runs != since_run:
        note = "Ardour was restarted after a crash since the editors were opened"
    xpid = a.d.procs[0].pid if a.d.procs else None
    try:
        total, threads, xcpu, juce = measure_cpu(a.proc.pid, seconds, xpid)
    except OSError:  # Ardour died while being measured
        a.check(f"measuring CPU ({label})")
        return
    r.cpu[label] = (total, threads, xcpu, note, juce)
    log(f"CPU {label}: Ardour {total:.1f} % of one core (busiest threads {threads}; "
        f"the plug-ins' own JUCE threads {juce:.1f} %), X server {xcpu:.1f} %")


# Where the Space check clicks, as fractions of the plug-in window: inside
# the waveform and loudness panes and on the header between the logo and the
# buttons, places where a click changes nothing (a click in the spectrum pane
# steps its averaging).
CLICK_SPOTS = {"waveform pane": (0.25, 0.33), "loudness pane": (0.80, 0.80),
               "header": (0.31, 0.06)}


def check_space(a, r, fmt, when=""):
    """Click inside the plug-in's editor, press Space: does the transport toggle?

    The transport is stopped first, so Space reaching Ardour starts it. The
    clicks land on a few panes of the plug-in's own window, away from buttons;
    each is followed by Space, and every one must start the transport.
    """
    key = fmt + (f" ({when})" if when else "")
    step = f"Space after a click in the {fmt} editor" + (" (" + when + ")" if when else "")
    if not a.stop_transport():
        r.space[key] = (None, "could not stop the transport first")
        return
    wid = a.open_editor(fmt, step)
    if not wid:
        r.space[key] = (None, "editor did not open")
        return
    time.sleep(1.5)
    kids = a.plugin_windows(wid)
    target = max(kids, key=lambda c: c[4] * c[5]) if kids else None
    if target:
        _, _, x, y, w, h = target
    else:
        x, y, w, h = a.d.geometry(wid)
    kid_ids = {c[0] for c in kids}
    results = []
    for spot, (fx, fy) in CLICK_SPOTS.items():
        if not a.stop_transport():
            results.append((spot, None, "could not stop the transport"))
            continue
        # No explicit activation: the click itself activates the window
        # (openbox focuses on click), as when a user clicks in the editor.
        a.d.click(x + int(w * fx), y + int(h * fy))
        time.sleep(0.5)
        rc, out = a.d.x("xdotool", "getwindowfocus")
        focus = int(out.strip()) if out.strip().isdigit() else 0
        where = ("the plug-in's window" if focus in kid_ids else
                 "Ardour's editor window" if focus == wid else
                 "Ardour's main window" if focus == a.main else f"window {hex(focus)}")
        a.d.x("xdotool", "key", "space")
        time.sleep(1.0)
        rolled = bool(a.rolling())
        results.append((spot, rolled, where))
        log(f"{step}, click on the {spot}: {'OK' if rolled else 'NOT OK'} (focus: {where})")
        if not a.alive():
            break
    a.d.shot(f"space-{fmt.lower()}" + ("-" + when.split()[0] if when else ""))
    bad = [f"{spot} (focus: {where})" for spot, ok, where in results if not ok]
    rolled = bool(results) and not bad
    if rolled:
        what = "transport started after a click on each of: " + ", ".join(s for s, _, _ in results) \
               + f"; focus after the clicks: {results[0][2]}"
    else:
        what = "transport did not start after a click on: " + ", ".join(bad)
    r.space[key] = (rolled, what)
    log(f"{step}: {'OK' if rolled else 'NOT OK'}")
    step_alive(a, step)
    a.close_editor(fmt, step)
    step_alive(a, step + " (closing the editor)")
    a.start_loop()


def run_checks(args, outdir, disp, env, session_file, r):
    a = Ardour(disp, env, session_file, outdir, r)
    try:
        # 1. Session open, looping, no editor.
        a.start()
        if not a.start_loop():
            r.note("the transport did not start looping")
        disp.shot("session-looping")
        step_alive(a, "opening the session")
        check_cpu(a, r, "no editor open", args.cpu_seconds)

        # 2. Both editors open.
        a.show_mixer()
        disp.shot("mixer")
        for fmt in ("LV2", "VST3"):
            a.open_editor(fmt, f"opening the {fmt} editor")
            step_alive(a, f"opening the {fmt} editor")
        time.sleep(2)
        disp.shot("editors-open")
        r.loaded = a.loaded_binaries()
        log("plug-in binaries Ardour has loaded: " + ", ".join(r.loaded))
        opened_in = a.runs
        check_cpu(a, r, "editors open", args.cpu_seconds, opened_in)

        # 3. Both closed; is the plug-in's own window still there?
        for fmt in ("LV2", "VST3"):
            wid = a.editor(fmt)
            kids = a.plugin_windows(wid) if wid else []
            run_before = a.runs
            a.close_editor(fmt, f"closing the {fmt} editor")
            time.sleep(1)
            left = [c for c in kids if a.d.map_state(c[0]) != "gone"]
            r.hidden[fmt] = (len(kids), len(left), a.alive() and a.runs == run_before)
            log(f"{fmt}: plug-in windows in the editor: {len(kids)}, still existing after close: {len(left)}")
            step_alive(a, f"closing the {fmt} editor")
        time.sleep(2)
        disp.shot("editors-closed")
        check_cpu(a, r, "editors closed after opening", args.cpu_seconds, opened_in)

        # 4. Space after a click in each editor.
        for fmt in ("LV2", "VST3"):
            check_space(a, r, fmt)

        # 5. Open/close cycles while the loop plays. Editors stay open 0.3 to
        #    1.7 s; odd cycles close them one by one (each close checked on
        #    its own), even cycles close both in quick succession.
        a.start_loop()
        last_cycle_run = a.runs
        for i in range(1, args.cycles + 1):
            for fmt in ("LV2", "VST3"):
                a.open_editor(fmt, f"cycle {i}: opening the {fmt} editor")
                step_alive(a, f"cycle {i}: opening the {fmt} editor")
            time.sleep(0.3 + 0.7 * (i % 3))
            if i == 1:
                disp.shot("cycle-1-open")
            last_cycle_run = a.runs
            quick = (i % 2 == 0)
            if quick:
                for fmt in ("LV2", "VST3"):
                    a.close_editor(fmt, f"cycle {i}: closing the {fmt} editor", wait=False)
                time.sleep(0.5)
                step_alive(a, f"cycle {i}: closing both editors in quick succession")
            else:
                for fmt in ("LV2", "VST3"):
                    a.close_editor(fmt, f"cycle {i}: closing the {fmt} editor")
                    time.sleep(0.3)
                    step_alive(a, f"cycle {i}: closing the {fmt} editor")
            if i % 5 == 0:
                log(f"cycle {i}/{args.cycles} done")
        disp.shot("cycles-done")
        r.leftover[f"after {args.cycles} cycles"] = a.plugin_window_count()
        log(f"plug-in windows still existing after {args.cycles} cycles: {a.plugin_window_count()}")
        # After a restart the cycles since then still opened and closed editors
        # in this instance, unless the crash came in the very last cycle.
        check_cpu(a, r, f"editors closed after {args.cycles} cycles", args.cpu_seconds, last_cycle_run)

        # 6. An editor closed while the transport rolls (explicitly checked).
        a.start_loop()
        for fmt in ("VST3", "LV2"):
            step = f"closing the {fmt} editor while the transport rolls"
            a.open_editor(fmt, step)
            time.sleep(1.0)
            rolling = a.rolling()
            a.close_editor(fmt, step)
            step_alive(a, step + ("" if rolling else " (transport was not rolling)"))

        # 7. Save with both editors open, quit (the session closes with the
        #    editors open), reopen: Ardour restores the editors; close them
        #    in quick succession.
        for fmt in ("LV2", "VST3"):
            a.open_editor(fmt, "opening the editors before saving")
        step_alive(a, "opening the editors before saving")
        disp.shot("editors-open-before-save")
        a.d.key(a.main, "ctrl+s")
        time.sleep(2)
        step_alive(a, "saving the session with the editors open")
        a.quit("quitting Ardour with the editors open (session closed)")
        a.proc = None
        a.start()
        restored = {}
        for fmt in ("LV2", "VST3"):
            restored[fmt] = a.d.wait_window(EDITOR_TITLE[fmt], 30)
        disp.shot("reopened-editors-restored")
        step_alive(a, "reopening the session saved with the editors open")
        missing = [f for f, w in restored.items() if not w]
        if missing:
            r.note("editors not restored on reopening: " + ", ".join(missing))
        a.start_loop()
        time.sleep(2)
        for fmt in ("LV2", "VST3"):
            a.close_editor(fmt, "closing the restored editors", wait=False)
        time.sleep(2)
        step_alive(a, "closing the restored editors in quick succession")
        disp.shot("restored-editors-closed")
        for fmt in ("LV2", "VST3"):
            check_space(a, r, fmt, "after reopening")

        # 8. The session closed with editors open once more, while rolling.
        a.start_loop()
        for fmt in ("LV2", "VST3"):
            a.open_editor(fmt, "opening the editors before quitting")
        step_alive(a, "opening the editors before quitting")
        a.d.key(a.main, "ctrl+s")
        time.sleep(1)
        a.quit("quitting Ardour with the editors open while rolling")

        # 9. Fresh Ardour instances: the session (saved with the editors
        #    open) restores them, and each editor is closed for the first
        #    time in that instance, the VST3 one first, while the loop plays.
        for k in range(1, args.restarts + 1):
            a.proc = None
            a.start()
            for fmt in ("VST3", "LV2"):
                if not a.d.wait_window(EDITOR_TITLE[fmt], 20):
                    a.open_editor(fmt, f"fresh Ardour {k}: opening the {fmt} editor")
            a.start_loop()
            time.sleep(1.5)
            if k == 1:
                disp.shot("fresh-1-editors-restored")
            for fmt in ("VST3", "LV2"):
                step = f"fresh Ardour {k}: first close of the {fmt} editor"
                a.close_editor(fmt, step)
                time.sleep(0.5)
                step_alive(a, step)
            for fmt in ("LV2", "VST3"):
                a.open_editor(fmt, f"fresh Ardour {k}: opening the editors again")
            step_alive(a, f"fresh Ardour {k}: opening the editors again")
            a.d.key(a.main, "ctrl+s")
            time.sleep(1)
            a.quit(f"fresh Ardour {k}: quitting with the editors open")
        if args.restarts:
            disp.shot("fresh-instances-done")
    finally:
        a.kill()
    return a


def summary(r, args, outdir):
    """Prints the findings; returns the exit status (0 clean, 1 faults)."""
    faults = 0
    lines = ["", "=" * 72, "Ardour guest check: summary", "=" * 72]
    lines += ["Build: " + b for b in getattr(r, "builds", [])]
    lines.append(f"Crashes: {len(r.crashes)}")
    for step, why in r.crashes:
        lines.append(f"  - at '{step}': {why}")
    faults += len(r.crashes)
    lines.append("Space reaches Ardour's transport after a click in the editor:")
    for key in ("LV2", "VST3", "LV2 (after reopening)", "VST3 (after reopening)"):
        ok, what = r.space.get(key, (None, "not checked"))
        lines.append(f"  - {key}: {'OK' if ok else 'NOT OK'} ({what})")
        faults += 0 if ok else 1
    lines.append(f"Ardour's CPU share of one core ({args.cpu_seconds:.0f} s each, loop playing):")
    for label in ("no editor open", "editors open", "editors closed after opening",
                  f"editors closed after {args.cycles} cycles"):
        if label in r.cpu:
            total, threads, xcpu, note, juce = r.cpu[label]
            th = ", ".join(f"{n} {p}%" for p, n in threads)
            lines.append(f"  - {label:32s} {total:5.1f} %   JUCE threads {juce:4.1f} %   X server {xcpu:4.1f} %"
                         f"   (busiest threads: {th})" + (f"  [{note}: not comparable]" if note else ""))
        else:
            lines.append(f"  - {label:32s} not measured")
    for label in ("editors closed after opening", f"editors closed after {args.cycles} cycles"):
        if "no editor open" in r.cpu and label in r.cpu and not r.cpu[label][3]:
            base = r.cpu["no editor open"][0]
            extra = r.cpu[label][0] - base
            verdict = "OK" if extra <= max(3.0, 0.25 * base) else "TOO HIGH: closed editors still cost CPU"
            lines.append(f"  - {label}: {extra:+.1f} points over no editor: {verdict}")
            if not verdict.startswith("OK"):
                faults += 1
    lines.append(f"Editors that opened unpainted (picture unlike the first one): {len(r.unpainted)}")
    for step, fmt, diff in r.unpainted[:10]:
        lines.append(f"  - {fmt} at '{step}' (differs by {diff:.0f}/255)")
    if r.paint_diffs:
        lines.append(f"  (differences seen on {len(r.paint_diffs)} openings: "
                     f"{min(r.paint_diffs):.0f} to {max(r.paint_diffs):.0f}; threshold {UNPAINTED_DIFF})")
    faults += len(r.unpainted)
    lines.append("Plug-in windows left after closing the editor (Ardour hides its window):")
    for fmt in ("LV2", "VST3"):
        if fmt in r.hidden:
            n, left, alive = r.hidden[fmt]
            if not alive:
                state = "unknown: Ardour crashed while the editor closed"
            elif left == 0:
                state = "destroyed when the editor closed"
            else:
                state = f"{left} of {n} still exist (editor window hidden, plug-in view still attached)"
            lines.append(f"  - {fmt}: {state}")
    for when, n in r.leftover.items():
        lines.append(f"  - all editors closed {when}: {n} plug-in window(s) still exist")
    if r.notes:
        lines.append("Notes:")
        lines += [f"  - {n}" for n in r.notes]
    if r.loaded:
        lines.append("Plug-in binaries Ardour loaded: " + ", ".join(r.loaded))
    lines.append(f"Screenshots and Ardour's output: {outdir}")
    lines.append("Result: " + ("no faults found" if faults == 0 else f"{faults} fault(s) found"))
    print("\n".join(lines), flush=True)
    with open(os.path.join(outdir, "summary.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0 if faults == 0 else 1


def describe_binary(bundle):
    """Names the shared object in a bundle by its time and a short hash, so a
    report says which build it is about."""
    import glob
    import hashlib
    sos = sorted(glob.glob(os.path.join(bundle, "*.so")) +
                 glob.glob(os.path.join(bundle, "Contents", "*", "*.so")))
    if not sos:
        return "no shared object"
    so = sos[0]
    h = hashlib.md5()
    with open(so, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    when = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(os.path.getmtime(so)))
    return f"{os.path.basename(so)} built {when} UTC, md5 {h.hexdigest()[:12]}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("lv2", help="the Prismet.lv2 bundle")
    ap.add_argument("vst3", help="the Prismet.vst3 bundle")
    ap.add_argument("--out", default="ardour-guest-check-out", help="output folder")
    ap.add_argument("--work", default=None, help="scratch folder (default: OUT/work)")
    ap.add_argument("--cycles", type=int, default=20, help="editor open/close cycles")
    ap.add_argument("--cpu-seconds", type=float, default=20.0, help="length of each CPU measurement")
    ap.add_argument("--restarts", type=int, default=3,
                    help="fresh Ardour instances in which each editor is closed for the first time")
    args = ap.parse_args()

    outdir = os.path.abspath(args.out)
    os.makedirs(outdir, exist_ok=True)
    for f in os.listdir(outdir):
        if f.endswith(".png") or f.endswith(".log") or f == "summary.txt":
            os.remove(os.path.join(outdir, f))
    work = os.path.abspath(args.work or os.path.join(outdir, "work"))
    os.makedirs(work, exist_ok=True)

    r = Report()
    log(f"scratch home and session in {work}")
    home, env = make_scratch_home(work, args.lv2, args.vst3)
    vst3_copy = os.path.join(home, ".vst3", os.path.basename(args.vst3.rstrip("/")))
    lv2_copy = os.path.join(home, ".lv2", os.path.basename(args.lv2.rstrip("/")))
    # The copies are what Ardour runs (copytree keeps the files' times).
    r.builds = [f"LV2 from {args.lv2}: " + describe_binary(lv2_copy),
                f"VST3 from {args.vst3}: " + describe_binary(vst3_copy)]
    for b in r.builds:
        log("testing " + b)
    sdir = make_session(work, env, vst3_copy)
    disp = Display(env, outdir)
    status = 2
    try:
        disp.start()
        run_checks(args, outdir, disp, env, os.path.join(sdir, SESSION_NAME + ".ardour"), r)
        status = summary(r, args, outdir)
    except Exception as e:  # a harness failure, not a finding
        log(f"the check could not finish: {e}")
        disp.shot("harness-error")
        summary(r, args, outdir)
        status = 2
    finally:
        disp.stop()
    return status


def _terminate(signum, frame):
    raise SystemExit(2)


if __name__ == "__main__":
    # An outer time-out sends SIGTERM: leave through the finally blocks so
    # Ardour, Xvfb and openbox are stopped.
    signal.signal(signal.SIGTERM, _terminate)
    sys.exit(main())
