#!/usr/bin/env bash
# What listeners will hear, from the command line: each service's normalisation,
# ReplayGain 2.0 values against loudgain, and the codec preview against FFmpeg's own
# encode measured by its ebur128 filter. Usage: listeners-test.sh PRISMET_ANALYZE
set -u
analyze=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# A hard-clipped programme: pink noise driven 12 dB into full scale, then 4 dB down,
# which leaves its true peak near -1.6 dBTP. A quiet, clean tone beside it.
sox -R -n -r 44100 -b 24 -c 2 "$work/raw.wav" synth 20 pinknoise gain 12 2>/dev/null
sox -R "$work/raw.wav" "$work/clipped.wav" gain -4
sox -R -n -r 48000 -b 24 -c 2 "$work/quiet.wav" synth 8 sine 997 gain -30
mkdir "$work/album" && cp "$work/clipped.wav" "$work/quiet.wav" "$work/album/"

# Usage errors name the value and exit 2.
for args in "--codec flac:320" "--codec mp3:300" "--codec opus:9999" "--codec aac:abc" "--codec ''"; do
    eval "\"$analyze\" $args \"$work/quiet.wav\"" >/dev/null 2>"$work/err"; status=$?
    check "'$args': exit 2" test $status -eq 2
    check "'$args': the value is named" grep -q -- "--codec" "$work/err"
done

"$analyze" --json --album --codec aac:128 "$work/album" >"$work/out.json" 2>"$work/err"; status=$?
check "album with AAC 128: exit 0" test $status -eq 0
check "album with AAC 128: nothing on stderr" test ! -s "$work/err"

check "platforms: gain = reference - integrated, turn-ups held at the ceiling" python3 - "$work/out.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
for f in data["files"] + data["albums"]:
    i, tp = f["integratedLufs"], f["maxTruePeakDbtp"]
    names = [p["key"] for p in f["platforms"]]
    assert names == ["spotify", "spotify-loud", "spotify-quiet"], names
    for p in f["platforms"]:
        want = p["referenceLufs"] - i
        if want > 0 and p["turnUpCeilingDbtp"] is not None:
            want = max(0.0, min(want, p["turnUpCeilingDbtp"] - tp))
        assert abs(p["gainDb"] - want) < 0.002, (f, p, i, tp)
        assert abs(p["peakAfterDbtp"] - (tp + p["gainDb"])) < 0.002, p
PY

check "ReplayGain: -18 LUFS minus integrated, the true peak as a ratio" python3 - "$work/out.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
for f in data["files"]:
    rg = f["replayGain"]
    assert abs(rg["trackGainDb"] - (-18 - f["integratedLufs"])) < 0.006, rg
    assert abs(rg["trackPeak"] - 10 ** (f["maxTruePeakDbtp"] / 20)) < 1e-4, rg
album = data["albums"][0]["replayGain"]
assert abs(album["albumGainDb"] - (-18 - data["albums"][0]["integratedLufs"])) < 0.006, album
assert album["albumPeak"] == max(f["replayGain"]["trackPeak"] for f in data["files"]), album
PY

# loudgain (an independent ReplayGain 2.0 scanner on libebur128) on the same files.
if command -v loudgain >/dev/null; then
    (cd "$work/album" && loudgain -a -O -q clipped.wav quiet.wav 2>/dev/null) >"$work/loudgain.tsv"
    check "ReplayGain: track and album gains and peaks within 0.1 dB of loudgain" python3 - "$work/out.json" "$work/loudgain.tsv" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
rows = {}
for line in open(sys.argv[2]):
    cols = line.rstrip("\n").split("\t")
    if cols[0] != "File":
        rows[cols[0]] = (float(cols[8].split()[0]), float(cols[4].split()[0]))
ours = {f["file"].split("/")[-1]: (f["replayGain"]["trackGainDb"], f["replayGain"]["trackPeakDbtp"]) for f in data["files"]}
ours["Album"] = (data["albums"][0]["replayGain"]["albumGainDb"], data["albums"][0]["replayGain"]["albumPeakDbtp"])
for name, (gain, peak) in rows.items():
    assert abs(ours[name][0] - gain) <= 0.1, (name, ours[name], gain)
    assert abs(ours[name][1] - peak) <= 0.1, (name, ours[name], peak)
assert set(rows) == set(ours), (rows, ours)
PY
else
    echo "skip ReplayGain against loudgain: loudgain is not installed"
fi

# FFmpeg's own AAC encode of the clipped programme, measured by its ebur128 filter.
ffmpeg -v error -y -i "$work/clipped.wav" -c:a aac -b:a 128k "$work/clipped.m4a"
reference=$(ffmpeg -nostats -i "$work/clipped.m4a" -af ebur128=peak=true -f null - 2>&1 | grep -A1 'True peak:' | tail -1 | awk '{print $2}')
check "codec: the hard-clipped programme's true peak rises by several dB after AAC 128 and agrees with FFmpeg's within 0.5 dB" \
    python3 - "$work/out.json" "$reference" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
clipped = next(f for f in data["files"] if f["file"].endswith("clipped.wav"))
codec = clipped["codecs"][0]
assert codec["codec"] == "aac" and codec["bitrateKbps"] == 128, codec
assert codec["maxTruePeakDbtp"] > clipped["maxTruePeakDbtp"] + 3.0, (codec, clipped["maxTruePeakDbtp"])
assert abs(codec["maxTruePeakDbtp"] - float(sys.argv[2])) <= 0.5, (codec, sys.argv[2])
assert codec["clips"] and codec["clippedSamples"] > 0 and 0 <= codec["maxTruePeakAtSeconds"] <= 20, codec
assert abs(codec["integratedLufs"] - clipped["integratedLufs"]) < 0.5, codec
PY

"$analyze" --codec streaming --report "$work/clipped.html" "$work/clipped.wav" >"$work/out.txt" 2>"$work/err"; status=$?
check "streaming set: exit 0 (or 1 naming a missing encoder)" test $status -eq 0 -o \( $status -eq 1 -a -s "$work/err" \)
check "text: a line per service" grep -Eq '^  Spotify \(-14 LUFS\): turned (down|up) [0-9.]+ dB' "$work/out.txt"
check "text: ReplayGain line" grep -Eq '^  ReplayGain 2.0 +track gain [-+][0-9.]+ dB, track peak [0-9.]+' "$work/out.txt"
check "text: a line per codec" bash -c 'grep -q "After AAC 256" "$1" && grep -q "After MP3 320" "$1" && grep -q "After Opus 160" "$1"' _ "$work/out.txt"
check "report: the listeners' section with a plain verdict" \
    grep -Eq "What listeners will hear.*Spotify \(-14 LUFS\): turned .*(clips|no clipping) after AAC 256: [-+][0-9.]+ dBTP at [0-9]+:[0-9]{2}" "$work/clipped.html"

finish "listeners-test"
