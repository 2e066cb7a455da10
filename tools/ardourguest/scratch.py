"""The scratch HOME, the programme file and the session Ardour opens."""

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
