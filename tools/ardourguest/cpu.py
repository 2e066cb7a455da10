"""CPU shares of a process and its threads, from /proc."""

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
