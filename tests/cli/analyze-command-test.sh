#!/usr/bin/env bash
# Drives prismet-analyze as a user would: usage errors, text, JSON and CSV output,
# and a mix of good and bad files. Usage: analyze-command-test.sh PRISMET_ANALYZE
set -u
analyze=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
total=0

check() { # description, condition...
    local what=$1; shift
    total=$((total + 1))
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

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
assert len(data) == 2, data
for d in data:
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

# MP3 goes through the framework's own decoder.
lame --quiet -b 192 "$work/tone.wav" "$work/tone.mp3"
"$analyze" --json "$work/tone.mp3" >"$work/mp3.json" 2>"$work/err"; status=$?
check "MP3: exit 0" test $status -eq 0
check "MP3: decoded and measured" python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))[0]
assert d["sampleRate"] == 48000 and d["channels"] == 2 and 2.9 < d["seconds"] < 3.2, d
assert abs(d["integratedLufs"] + 20.0) < 0.3, d
' "$work/mp3.json"

"$analyze" --csv /nonexistent-dir/series.csv "$work/tone.wav" >/dev/null 2>"$work/err"; status=$?
check "unwritable CSV: exit 1 with a reason" test $status -eq 1 -a -s "$work/err"

echo "analyze-command: $((total - failures)) passed, $failures failed"
[ $failures -eq 0 ]
