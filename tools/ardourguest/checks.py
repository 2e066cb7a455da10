"""The checks and the report they fill."""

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
from ardourguest.ardour import *  # noqa: F401,F403
from ardourguest.cpu import *  # noqa: F401,F403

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
