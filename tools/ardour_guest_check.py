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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ardourguest.common import *  # noqa: E402,F401,F403
from ardourguest.scratch import *  # noqa: E402,F401,F403
from ardourguest.display import *  # noqa: E402,F401,F403
from ardourguest.ardour import *  # noqa: E402,F401,F403
from ardourguest.cpu import *  # noqa: E402,F401,F403
from ardourguest.checks import *  # noqa: E402,F401,F403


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
