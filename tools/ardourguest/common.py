"""Names, limits and process helpers shared by the check."""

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
