#!/usr/bin/env python3
"""Checks prismet-analyze against the official EBU loudness test files in a folder.

Usage: ebu_conformance.py DIR [ANALYZER]

Each known file in DIR is measured with `prismet-analyze --json --csv` and compared
with the expected reading and tolerance of EBU Tech 3341 / 3342. One line per case;
the last line counts them. Exit status 1 if any case fails, 2 if none was found.
"""

import csv
import json
import os
import re
import subprocess
import sys
import tempfile


def expectations(name):
    """(case, [(what, expected, minus, plus)]) for a file name, or None."""
    m = re.fullmatch(r"seq-3341-(\d+)(?:-(\d+))?-(16|24)bit\.wav", name)
    if m:
        case, sub = int(m.group(1)), m.group(2)
        label = "3341-%d%s" % (case, "-" + sub if sub else "")
        if case == 1:
            return label, [("integratedLufs", -23, .1, .1), ("maxMomentaryLufs", -23, .1, .1), ("maxShortTermLufs", -23, .1, .1)]
        if case == 2:
            return label, [("integratedLufs", -33, .1, .1), ("maxMomentaryLufs", -33, .1, .1), ("maxShortTermLufs", -33, .1, .1)]
        if case in (3, 4, 5, 7, 8):
            return label, [("integratedLufs", -23, .1, .1)]
        if case == 9:
            return label, [("shortTermAfter3s", -23, .1, .1)]
        if case == 10:
            return label, [("maxShortTermLufs", -23, .1, .1)]
        if case == 12:
            return label, [("momentaryAfter1s", -23, .1, .1)]
        if case == 13:
            return label, [("maxMomentaryLufs", -23, .1, .1)]
        if case in (15, 16, 17, 18):
            return label, [("maxTruePeakDbtp", -6, .4, .2)]
        if case == 19:
            return label, [("maxTruePeakDbtp", 3, .4, .2)]
        if case in (20, 21, 22, 23):
            return label, [("maxTruePeakDbtp", 0, .4, .2)]
        return None
    m = re.fullmatch(r"1kHz Sine (-\d+) LUFS-16bit\.wav", name)
    if m:
        level = int(m.group(1))
        return "sine %d LUFS" % level, [("integratedLufs", level, .1, .1)]
    return None


def series_values(rows, column, from_seconds):
    return [float(r[column]) for r in rows if float(r["seconds"]) >= from_seconds - 1e-9]


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    analyzer = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build", "prismet-analyze")

    cases = []
    for name in sorted(os.listdir(folder)):
        e = expectations(name)
        if e:
            cases.append((name, e[0], e[1]))
    if not cases:
        print("no EBU test files found in %s" % folder)
        return 2

    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, label, checks in cases:
            csv_path = os.path.join(tmp, "series.csv")
            run = subprocess.run([analyzer, "--json", "--csv", csv_path, os.path.join(folder, name)],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print("FAIL %-12s %s: prismet-analyze exited %d: %s" % (label, name, run.returncode, run.stderr.strip()))
                failed += 1
                continue
            result = json.loads(run.stdout)[0]
            with open(csv_path, newline="") as f:
                rows = list(csv.DictReader(f))

            for what, expected, minus, plus in checks:
                if what == "shortTermAfter3s":
                    values = series_values(rows, "shortTermLufs", 3.0)
                elif what == "momentaryAfter1s":
                    values = series_values(rows, "momentaryLufs", 1.0)
                else:
                    values = [result[what]]
                worst = max(values, key=lambda v: abs(v - expected)) if values else float("nan")
                ok = bool(values) and all(expected - minus - 1e-6 <= v <= expected + plus + 1e-6 for v in values)
                detail = "%s %.2f" % (what, worst) if len(values) == 1 else "%s worst of %d readings %.2f" % (what, len(values), worst)
                print("%s %-12s %-36s %s (expected %g -%g/+%g)" % ("PASS" if ok else "FAIL", label, name, detail, expected, minus, plus))
                passed += ok
                failed += not ok

    print("ebu-conformance: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
