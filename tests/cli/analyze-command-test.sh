#!/usr/bin/env bash
# Drives prismet-analyze as a user would: usage errors, text, JSON and CSV output,
# and a mix of good and bad files. Usage: analyze-command-test.sh PRISMET_ANALYZE
set -u
analyze=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# A 3 s stereo 1 kHz tone at -20 dBFS, written with sox.
sox -n -r 48000 -c 2 -b 24 "$work/tone.wav" synth 3 sine 1000 gain -20
printf 'RIFF....WAVEjunk' > "$work/broken.wav"

"$analyze" >/dev/null 2>"$work/err"; status=$?
check "no arguments: exit 2" test $status -eq 2
check "no arguments: usage on stderr" grep -q '^usage: prismet-analyze' "$work/err"

for args in "--block 0 x.wav" "--block abc x.wav" "--block 99999999999 x.wav" "--frobnicate x.wav" "--csv" "--json"; do
    "$analyze" $args >/dev/null 2>&1; status=$?
    check "'$args': exit 2" test $status -eq 2
done

"$analyze" --version >"$work/out" 2>"$work/err"; status=$?
check "--version: exit 0" test $status -eq 0
check "--version: the program and its version" grep -Eqx 'prismet-analyze [0-9]+\.[0-9]+\.[0-9]+' "$work/out"
"$analyze" --help >"$work/out" 2>"$work/err"; status=$?
check "--help: exit 0, usage on stdout" test $status -eq 0 -a ! -s "$work/err"
check "--help: every option" bash -c 'for o in --json --jsonl --csv --block --report --jobs --target --max-true-peak --preset --dual-mono --album --findings --quiet --help --version; do grep -q -- "$o" "$1" || exit 1; done' _ "$work/out"

"$analyze" "$work/tone.wav" >"$work/out" 2>"$work/err"; status=$?
check "text: exit 0" test $status -eq 0
check "text: integrated loudness line" grep -Eq 'Integrated loudness +-20\.0 LUFS' "$work/out"
check "text: nothing on stderr" test ! -s "$work/err"

"$analyze" --json --csv "$work/series.csv" "$work/tone.wav" "$work/missing.wav" "$work/broken.wav" "$work/tone.wav" \
    >"$work/out.json" 2>"$work/err"; status=$?
check "mixed files: exit 1" test $status -eq 1
check "mixed files: one stderr line per bad file" test "$(wc -l < "$work/err")" -eq 2
check "mixed files: the missing file is named" grep -q 'missing.wav: no such file' "$work/err"
check "mixed files: the broken file is named" grep -q 'broken.wav: ' "$work/err"
check "JSON: two objects with the expected keys and values" python3 - "$work/out.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
keys = {"file", "sampleRate", "channels", "seconds", "integratedLufs", "loudnessRangeLu",
        "maxMomentaryLufs", "maxShortTermLufs", "maxTruePeakDbtp", "correlation", "balance",
        "width", "minCorrelation", "bandCorrelations", "bandLevelsDb"}
# The files that could not be measured keep their place as error records.
assert len(data) == 4 and [set(d) for d in data[1:3]] == [{"file", "error"}] * 2, data
for d in (data[0], data[3]):
    assert keys <= set(d), d
    assert d["sampleRate"] == 48000 and d["channels"] == 2 and abs(d["seconds"] - 3.0) < 1e-6, d
    assert abs(d["integratedLufs"] + 20.0) < 0.1 and abs(d["maxTruePeakDbtp"] + 20.0) < 0.2, d
    assert d["maxShortTermLufs"] > -20.2, d
    assert abs(d["correlation"] - 1) < 1e-3 and abs(d["width"]) < 1e-3 and len(d["bandLevelsDb"]) == 6, d
PY
check "CSV: header and 30 rows per good file" python3 - "$work/series.csv" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
assert list(rows[0].keys()) == ["file", "seconds", "momentaryLufs", "shortTermLufs", "integratedLufs",
                                "loudnessRangeLu", "truePeakDbtp"], rows[0].keys()
assert len(rows) == 60, len(rows)
assert float(rows[0]["momentaryLufs"]) == -100 and abs(float(rows[29]["shortTermLufs"]) + 20) < 0.1
PY

# MP3 goes through the project's FFmpeg decoder.
lame --quiet -b 192 "$work/tone.wav" "$work/tone.mp3"
"$analyze" --json "$work/tone.mp3" >"$work/mp3.json" 2>"$work/err"; status=$?
check "MP3: exit 0" test $status -eq 0
check "MP3: decoded and measured" python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))[0]
assert d["sampleRate"] == 48000 and d["channels"] == 2 and 2.9 < d["seconds"] < 3.2, d
assert abs(d["integratedLufs"] + 20.0) < 0.3, d
' "$work/mp3.json"

# Mix Health from the command line: a file that clips only between 4.0 and 5.0 s.
sox -n -r 48000 -c 2 -b 24 "$work/before.wav" synth 4 sine 1000 gain -20
sox -n -r 48000 -c 2 -b 24 "$work/loud.wav" synth 1 sine 997 gain -0.1
sox -n -r 48000 -c 2 -b 24 "$work/after.wav" synth 3 sine 1000 gain -20
sox "$work/before.wav" "$work/loud.wav" "$work/after.wav" "$work/clip.wav"
"$analyze" --json "$work/clip.wav" >"$work/clip.json" 2>"$work/err"; status=$?
check "findings: exit 0" test $status -eq 0
check "findings: the true-peak finding at its media time" python3 - "$work/clip.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))[0]
findings = d["findings"]
assert all(set(f) == {"timeSeconds", "severity", "text"} for f in findings), findings
peaks = [f for f in findings if f["text"].startswith("True peak ")]
assert len(peaks) == 1, findings
p = peaks[0]
assert p["severity"] == 3 and 4.0 <= p["timeSeconds"] <= 4.5, p
assert p["text"].endswith("dBTP \u2014 inter-sample clipping risk on lossy encodes"), p
# Time stamps fall on the 96 ms steps of the audio.
assert all(abs(f["timeSeconds"] * 1000 / 96 - round(f["timeSeconds"] * 1000 / 96)) < 1e-6 for f in findings), findings
PY
"$analyze" --findings all "$work/clip.wav" >"$work/clip.txt" 2>&1
check "--findings: one text line per finding" grep -Eq '^  Finding at 4\.[0-4][0-9]* s \(critical\): True peak' "$work/clip.txt"
"$analyze" "$work/clip.wav" >"$work/clip.txt" 2>&1
check "findings: one summary line per rule" test "$(grep -c '^  Finding (critical): True peak' "$work/clip.txt")" -eq 1
check "findings: how often, how long, when first, how bad" grep -Eq '^    switched on 1 time, active [0-9]+ % of the file, first at 4\.[0-9]+ s, worst [0-9.+-]+$' "$work/clip.txt"

# Delivery checks: the broadcast preset (-23 LUFS within 1 LU, true peak at most -1 dBTP).
sox -n -r 48000 -c 2 -b 24 "$work/broadcast.wav" synth 6 sine 1000 gain -23
sox -n -r 48000 -c 2 -b 24 "$work/loud-broadcast.wav" synth 6 sine 1000 gain -21
"$analyze" --preset broadcast "$work/broadcast.wav" >"$work/out" 2>"$work/err"; status=$?
check "delivery: a -23 LUFS file meets --preset broadcast (exit 0)" test $status -eq 0
check "delivery: the text says pass" grep -Eq '^  Delivery +pass \(BROADCAST\)$' "$work/out"
"$analyze" --json --preset broadcast "$work/loud-broadcast.wav" >"$work/out.json" 2>"$work/err"; status=$?
check "delivery: 2 LU too loud exits 3" test $status -eq 3
check "delivery: JSON verdict with the reason" python3 - "$work/out.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))[0]["delivery"]
assert d["targetLufs"] == -23 and d["toleranceLu"] == 1 and d["maxTruePeakDbtp"] == -1 and d["pass"] is False, d
assert len(d["reasons"]) == 1 and "2.0" in d["reasons"][0] and "above the target -23.0 LUFS" in d["reasons"][0], d
PY
"$analyze" --target -21:0.5 --max-true-peak -1 "$work/loud-broadcast.wav" >/dev/null 2>&1; status=$?
check "delivery: an explicit target and ceiling (exit 0)" test $status -eq 0
"$analyze" --preset broadcast --max-true-peak -30 "$work/broadcast.wav" >"$work/out" 2>&1; status=$?
check "delivery: an explicit ceiling overrides the preset's (exit 3)" test $status -eq 3
check "delivery: the true-peak reason" grep -q 'maximum true peak -23.0 dBTP is above the ceiling -30.0 dBTP' "$work/out"
"$analyze" --preset broadcast "$work/loud-broadcast.wav" "$work/missing.wav" >/dev/null 2>&1; status=$?
check "delivery: an unreadable file (1) wins over a failed check (3)" test $status -eq 1
for args in "--preset radio" "--target loud" "--target -23:abc" "--target -23:-1" "--target 1e3" "--max-true-peak inf" "--target"; do
    "$analyze" $args "$work/broadcast.wav" >/dev/null 2>&1; status=$?
    check "'$args': exit 2" test $status -eq 2
done

# The mix report: a 10-minute file (16 kHz keeps it small) that clips for one second at 5:00.
sox -n -r 16000 -c 2 -b 16 "$work/part1.wav" synth 300 sine 1000 gain -20
sox -n -r 16000 -c 2 -b 16 "$work/part2.wav" synth 1 sine 997 gain -0.1
sox -n -r 16000 -c 2 -b 16 "$work/part3.wav" synth 299 sine 1000 gain -20
sox "$work/part1.wav" "$work/part2.wav" "$work/part3.wav" "$work/ten.wav"
"$analyze" --json --report "$work/ten.html" "$work/ten.wav" >"$work/ten.json" 2>"$work/err"; status=$?
check "report: exit 0" test $status -eq 0
check "report: 10m 0s, 6000 points, incident lines at the findings' media times" python3 - "$work/ten.html" "$work/ten.json" <<'PY'
import json, re, sys
html = open(sys.argv[1], encoding="utf-8").read()
assert "\n" not in html and not html.startswith("\ufeff"), "one line of UTF-8 without a BOM"
assert "Session length 10m 0s \u00b7 generated " in html, html[:1500]
assert " Release \u00b7 ten.wav, stereo</div>" in html, "the report names the file and its layout"
path = re.search(r"<path d='([^']*)'", html).group(1)
points = re.findall(r"[ML]([0-9.]+) ([0-9.]+) ", path)
assert len(points) == 6000, len(points)
incidents = [float(x) for x in re.findall(r"<line x1='([0-9.]+)' y1='0'", html)]
findings = json.load(open(sys.argv[2]))[0]["findings"]
# Incidents start where a finding of severity 2 or 3 is raised while none was active.
serious = [f["timeSeconds"] for f in findings if f["severity"] >= 2]
assert len(incidents) == 1 and len(serious) == 1, (incidents, findings)
seconds = incidents[0] / 900 * 5999 * 0.1
assert abs(seconds - serious[0]) <= 0.1 + 0.01, (seconds, serious)
assert "<div class='v' style='color:#e8a33d'>1</div><div class='l'>Incidents</div>" in html
PY

# The report of a checked file says what its JSON says: verdict, reasons, target,
# incidents and figures.
"$analyze" --json --preset ebu-r128 --report "$work/checked.html" "$work/clip.wav" >"$work/checked.json" 2>"$work/err"; status=$?
check "checked report: exit 3 (the clip fails the ceiling)" test $status -eq 3
check "checked report: verdict, reasons, target, incidents and figures as in the JSON" python3 - "$work/checked.html" "$work/checked.json" <<'PY'
import html, json, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
d = json.load(open(sys.argv[2]))[0]
delivery = d["delivery"]
assert "Delivery FAIL (EBU R 128 (2020))" in page and delivery["pass"] is False
reasons = [html.unescape(r) for r in re.findall(r"<li>(.*?)</li>", page)]
assert reasons == delivery["reasons"], (reasons, delivery["reasons"])
# The target line at -23 LUFS (y = 260 x 23 / 40), the -14 reference kept beside it.
assert "<line x1='0' y1='149.5' x2='900' y2='149.5' stroke='#e8a33d'" in page
assert "grey dashed = -14 LUFS streaming reference" in page
serious = [f for f in d["findings"] if f["severity"] >= 2]
listed = re.findall(r"<div class='incident'><span[^>]*>([0-9:.]+) \u00b7 (warning|critical)</span> \u00b7 (.*?)</div>", page)
assert len(listed) == len(serious) >= 1, (listed, serious)
for (clock, severity, text), f in zip(listed, serious):
    m, s = clock.split(":")
    assert abs(int(m) * 60 + float(s) - f["timeSeconds"]) < 0.1 and html.unescape(text) == f["text"], (clock, text, f)
    assert severity == ("critical" if f["severity"] == 3 else "warning")
ticks = re.findall(r"<line x1='([0-9.]+)' y1='0'", page)
assert len(ticks) == len(serious), ticks
cards = dict((l, v) for v, l in re.findall(r"<div class='v'[^>]*>([^<]*)</div><div class='l'>([^<]*)</div>", page))
assert cards["Min Correlation"] == "%.2f" % d["minCorrelation"], cards
assert cards["Integrated"] == "%.1f LUFS" % d["integratedLufs"], cards
assert cards["Max True Peak"] == "%.1f dBTP" % d["maxTruePeakDbtp"], cards
assert cards["Incidents"] == str(len(serious)), cards
PY

# Several files: the report path must be a folder; each report is named after its input.
mkdir "$work/reports" "$work/other"
cp "$work/broadcast.wav" "$work/other/tone.wav"
"$analyze" --report "$work/reports" "$work/tone.wav" "$work/broadcast.wav" >/dev/null 2>"$work/err"; status=$?
check "reports: two files into a folder (exit 0)" test $status -eq 0 -a -s "$work/reports/tone.html" -a -s "$work/reports/broadcast.html"
"$analyze" --report "$work/reports/one.html" "$work/tone.wav" "$work/broadcast.wav" >/dev/null 2>&1; status=$?
check "reports: several files and no folder is wrong usage (exit 2)" test $status -eq 2 -a ! -e "$work/reports/one.html"
"$analyze" --report "$work/reports" "$work/tone.wav" "$work/other/tone.wav" >/dev/null 2>&1; status=$?
check "reports: two inputs of one name mirror their tree (exit 0)" test $status -eq 0 -a -s "$work/reports/tone.html" -a -s "$work/reports/other/tone.html"
mkdir -p "$work/album/disc1" "$work/album/disc2" "$work/tree-reports"
cp "$work/tone.wav" "$work/album/disc1/01.wav"; cp "$work/broadcast.wav" "$work/album/disc2/01.wav"
"$analyze" --report "$work/tree-reports" "$work/album" >/dev/null 2>&1; status=$?
check "reports: disc1/01.wav and disc2/01.wav give disc1/01.html and disc2/01.html" \
    test $status -eq 0 -a -s "$work/tree-reports/disc1/01.html" -a -s "$work/tree-reports/disc2/01.html"
mkdir "$work/stems" "$work/stem-reports"
cp "$work/tone.wav" "$work/stems/mix.wav"; sox "$work/tone.wav" "$work/stems/mix.flac"
"$analyze" --report "$work/stem-reports" "$work/stems" >/dev/null 2>&1; status=$?
check "reports: mix.wav beside mix.flac keep their extensions" \
    test $status -eq 0 -a -s "$work/stem-reports/mix.wav.html" -a -s "$work/stem-reports/mix.flac.html"
"$analyze" --report "$work/no-such-folder/r.html" "$work/tone.wav" >/dev/null 2>"$work/err"; status=$?
check "reports: an unwritable report is one line on stderr and exit 1" test $status -eq 1 -a "$(wc -l < "$work/err")" -eq 1
"$analyze" --report "$work/single.html" "$work/tone.wav" >/dev/null 2>&1; status=$?
check "reports: one file, PATH is the report (exit 0)" test $status -eq 0 -a -s "$work/single.html"

# Sample figures: a full-scale square wave clips in runs, a DC offset is measured,
# and the gain to a target is the target less the integrated loudness.
sox -n -r 48000 -c 2 -b 16 "$work/square.wav" synth 1 square 100 gain 0
sox -n -r 48000 -c 1 -b 24 "$work/dc.wav" synth 2 sine 1000 gain -20 dcshift 0.05
"$analyze" --json --target -23 "$work/square.wav" "$work/dc.wav" "$work/tone.wav" >"$work/figures.json" 2>/dev/null
check "figures: sample peak, clipped runs, DC offset, gain to target, tool" python3 - "$work/figures.json" <<'PY'
import json, sys
square, dc, tone = json.load(open(sys.argv[1]))
for d in (square, dc, tone):
    assert d["tool"] == "prismet-analyze" and d["version"] and "BS.1770" in d["standard"], d
assert square["samplePeakDbfs"] > -0.01 and square["clippedSamples"] > 40000, square
assert tone["clippedSamples"] == 0 and abs(tone["samplePeakDbfs"] + 20) < 0.01, tone
assert abs(dc["dcOffset"] - 0.05) < 0.001 and abs(tone["dcOffset"]) < 1e-4, (dc["dcOffset"], tone["dcOffset"])
gain = tone["delivery"]["gainToTargetDb"]
assert abs(gain - (-23 - tone["integratedLufs"])) < 0.002, (gain, tone["integratedLufs"])
PY
"$analyze" --target -23 "$work/tone.wav" >"$work/out" 2>/dev/null
check "figures: the text gives the gain to the target" grep -Eq '^    gain to the target -2\.99 dB$|^    gain to the target -3\.0[0-9] dB$' "$work/out"

# Formats the framework cannot decode on Linux, end to end: M4A (AAC) and Opus.
ffmpeg -v error -y -i "$work/tone.wav" -c:a aac -b:a 192k "$work/tone.m4a"
ffmpeg -v error -y -i "$work/tone.wav" -c:a libopus -b:a 160k "$work/tone.opus"
"$analyze" --json "$work/tone.m4a" "$work/tone.opus" >"$work/lossy.json" 2>"$work/err"; status=$?
check "M4A and Opus: exit 0" test $status -eq 0
check "M4A and Opus: decoded and measured" python3 - "$work/lossy.json" <<'PY'
import json, sys
for d in json.load(open(sys.argv[1])):
    assert d["sampleRate"] == 48000 and d["channels"] == 2 and abs(d["seconds"] - 3.0) < 0.05, d
    assert abs(d["integratedLufs"] + 20.0) < 0.3 and abs(d["correlation"] - 1) < 0.01, d
PY

# WavPack, AC-3, E-AC-3, MOV, MP4 and MXF, found in a folder and decoded by the same
# decoder; --stream picks an audio stream of a file that holds several.
mkdir "$work/formats"
sox -n -r 48000 -c 2 -b 24 "$work/quiet.wav" synth 3 sine 1000 gain -30
for spec in "t.wv:-c:a wavpack" "t.ac3:-c:a ac3" "t.eac3:-c:a eac3" "t.mov:-c:a pcm_s24le" "t.mp4:-c:a aac"; do
    # shellcheck disable=SC2086
    ffmpeg -v error -y -i "$work/tone.wav" ${spec#*:} "$work/formats/${spec%%:*}"
done
ffmpeg -v error -y -f lavfi -i "color=c=black:s=32x32:d=3:r=25" -i "$work/tone.wav" -i "$work/quiet.wav" -map 0 -map 1 -map 2 \
    -c:v mpeg2video -c:a pcm_s24le -f mxf "$work/formats/t.mxf"
"$analyze" --jsonl --findings none "$work/formats" >"$work/formats.jsonl" 2>"$work/err"; status=$?
check "new formats in a folder: exit 0, nothing on stderr" test $status -eq 0 -a ! -s "$work/err"
check "new formats in a folder: all six measured at -20 LUFS" python3 - "$work/formats.jsonl" <<'PY'
import json, sys
records = [json.loads(l) for l in open(sys.argv[1])]
names = sorted(r["file"].rsplit("/", 1)[1] for r in records)
assert names == ["t.ac3", "t.eac3", "t.mov", "t.mp4", "t.mxf", "t.wv"], names
assert all(abs(r["integratedLufs"] + 20) < 0.3 and abs(r["seconds"] - 3) < 0.1 for r in records), records
PY
while IFS='|' read -r stream expected; do
    "$analyze" --json --stream "$stream" "$work/formats/t.mxf" >"$work/out" 2>"$work/err"
    check "--stream $stream of the MXF file: $expected" python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))[0]
expected = sys.argv[2]
if expected == "none":
    assert "error" in d and "no audio stream 3 (it holds 2 audio streams)" in d["error"], d
else:
    assert abs(d["integratedLufs"] - float(expected)) < 0.3, d
' "$work/out" "$expected"
done <<'CASES'
1|-20
2|-30
3|none
CASES

# A file damaged after some audio: the figures of what was decoded, a warning, exit 1;
# the next file is still measured.
ffmpeg -v error -y -i "$work/tone.wav" -c:a flac "$work/damaged.flac"
python3 -c "
import sys
d = bytearray(open(sys.argv[1], 'rb').read())
for i in range(len(d) // 2, len(d) // 2 + 3000): d[i] = 0x5A
open(sys.argv[1], 'wb').write(d)" "$work/damaged.flac"
"$analyze" --json "$work/damaged.flac" "$work/tone.wav" >"$work/damaged.json" 2>"$work/err"; status=$?
check "damaged file: exit 1" test $status -eq 1
check "damaged file: a warning naming the file and the sample" grep -Eq 'damaged.flac: damaged at sample [0-9]+ .*the figures cover the audio before it' "$work/err"
check "damaged file: the decoded part and the next file are measured" python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
assert len(d) == 2 and 0.5 < d[0]["seconds"] < 2.9 and abs(d[0]["integratedLufs"] + 20) < 0.2 and d[1]["seconds"] == 3.0, d
' "$work/damaged.json"

"$analyze" --csv /nonexistent-dir/series.csv "$work/tone.wav" >/dev/null 2>"$work/err"; status=$?
check "unwritable CSV: exit 1 with a reason" test $status -eq 1 -a -s "$work/err"

finish analyze-command
