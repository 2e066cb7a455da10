#!/usr/bin/env bash
# Nothing hidden: unreadable folders and files, damaged and undecodable files,
# wrong usage named precisely, limits read with the decimals the comparison needs,
# and assumed layouts said. Usage: failures-test.sh PRISMET_ANALYZE
set -u
analyze=$1
work=$(mktemp -d)
chmod 755 "$work"
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

sox -n -r 48000 -c 2 -b 24 "$work/tone.wav" synth 3 sine 1000 gain -20

# Wrong usage: one or two lines naming the option, the value and what is allowed; exit 2.
while IFS='|' read -r args expected; do
    "$analyze" $args "$work/tone.wav" >/dev/null 2>"$work/err"; status=$?
    check "'$args': exit 2" test $status -eq 2
    check "'$args': one or two lines" test "$(wc -l < "$work/err")" -le 2
    check "'$args': says '$expected'" grep -qF -- "$expected" "$work/err"
done <<'CASES'
-j 0|-j 0: the number of files measured at once must be a whole number from 1 to 256
-j 1000|-j 1000: the number of files measured at once must be a whole number from 1 to 256
--block 0|--block 0: the block size must be a whole number of samples from 1 to 1048576
--target abc|--target abc: must be LUFS or LUFS:TOL
--preset nope|--preset nope: no such preset; --preset list prints them all
--json --jsonl|--json and --jsonl: choose one output format
--frobnicate|unknown option or argument: --frobnicate
--findings|must be none, summary or all
CASES

# An unreadable folder or file is an error on stderr and exit 1 (checked as an
# unprivileged user: root reads everything).
mkdir -p "$work/tree/open" "$work/tree/closed"
cp "$work/tone.wav" "$work/tree/open/a.wav"
cp "$work/tone.wav" "$work/tree/closed/b.wav"
cp "$work/tone.wav" "$work/tree/open/locked.wav"
chmod 000 "$work/tree/closed" "$work/tree/open/locked.wav"
as_user=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
if [ "$(id -u)" -ne 0 ] || [ ${#as_user[@]} -gt 0 ]; then
    "${as_user[@]}" "$analyze" --jsonl "$work/tree" >"$work/out" 2>"$work/err"; status=$?
    check "unreadable folder and file: exit 1" test $status -eq 1
    check "unreadable folder: named on stderr" grep -q 'tree/closed: cannot read the folder' "$work/err"
    check "unreadable file: named on stderr" grep -q 'tree/open/locked.wav: cannot be read' "$work/err"
    check "unreadable file: an error record in the JSON Lines" python3 - "$work/out" <<'PY'
import json, sys
records = [json.loads(l) for l in open(sys.argv[1])]
errors = [r for r in records if "error" in r]
assert len(errors) == 1 and errors[0]["file"].endswith("/tree/open/locked.wav") and set(errors[0]) == {"file", "error"}, records
assert sum(1 for r in records if "integratedLufs" in r) == 1, records
PY
else
    echo "skip unreadable folders: running as root without setpriv"
fi
chmod 755 "$work/tree/closed"; chmod 644 "$work/tree/open/locked.wav"

# A file cut short: its record says where, the text says so, exit 1.
head -c 300000 "$work/tone.wav" > "$work/cut.wav"
"$analyze" --json "$work/cut.wav" "$work/tone.wav" >"$work/cut.json" 2>"$work/err"; status=$?
check "cut-short file: exit 1" test $status -eq 1
check "cut-short file: a line on stderr" grep -q 'cut.wav: damaged at sample' "$work/err"
check "cut-short file: damagedAtSeconds where the audio stops, null for the whole file" python3 - "$work/cut.json" <<'PY'
import json, sys
cut, whole = json.load(open(sys.argv[1]))
assert cut["damagedAtSeconds"] is not None and abs(cut["damagedAtSeconds"] - cut["seconds"]) < 1e-3 and cut["seconds"] < 1.1, cut
assert whole["damagedAtSeconds"] is None, whole
PY
"$analyze" "$work/cut.wav" >"$work/cut.txt" 2>/dev/null
check "cut-short file: the text says it is damaged" grep -Eq '^  DAMAGED +at [0-9.]+ s: damaged at sample' "$work/cut.txt"
for format in aiff flac wv; do
    ffmpeg -v error -y -i "$work/tone.wav" "$work/whole.$format"
    head -c $(( $(stat -c %s "$work/whole.$format") / 2 )) "$work/whole.$format" > "$work/cut.$format"
    "$analyze" --jsonl --findings none "$work/cut.$format" >"$work/out" 2>/dev/null; status=$?
    check "cut-short $format: exit 1 and damagedAtSeconds" python3 -c '
import json, sys
d = json.loads(open(sys.argv[1]).read())
assert int(sys.argv[2]) == 1 and d["damagedAtSeconds"] is not None and 0 < d["damagedAtSeconds"] < 2.9, d
' "$work/out" $status
done

# Undecodable files: a record with the reason in --json and --jsonl as well as stderr.
printf 'RIFF....WAVEjunk' > "$work/broken.wav"
for format in --json --jsonl; do
    "$analyze" $format "$work/broken.wav" "$work/tone.wav" >"$work/out" 2>"$work/err"; status=$?
    check "$format undecodable: exit 1 and a line on stderr" test $status -eq 1 -a "$(wc -l < "$work/err")" -eq 1
    check "$format undecodable: an error record in its place" python3 - "$work/out" "$format" "$work/broken.wav" <<'PY'
import json, os, sys
text = open(sys.argv[1]).read()
records = json.loads(text) if sys.argv[2] == "--json" else [json.loads(l) for l in text.splitlines()]
assert len(records) == 2 and records[0]["file"] == os.path.realpath(sys.argv[3]) and records[0]["error"], records
assert "integratedLufs" in records[1], records
PY
done
"$analyze" /dev/zero >/dev/null 2>"$work/err"; status=$?
check "/dev/zero: not called an empty file" grep -q '/dev/zero: not a regular file' "$work/err"

# Limits read with the decimals their comparison needs.
sox -n -r 48000 -c 2 -b 24 "$work/peak.wav" synth 3 sine 997 gain -0.961
"$analyze" --max-true-peak -1 "$work/peak.wav" >"$work/out" 2>&1
check "true peak just above -1: never 'above the ceiling' at equal figures" bash -c '! grep -Eq "true peak (-1\.0|-1) dBTP is above the ceiling" "$1"' _ "$work/out"
check "true peak just above -1: figures that differ" grep -Eq 'maximum true peak -0\.9[0-9]* dBTP is above the ceiling -1\.00* dBTP' "$work/out"
"$analyze" "$work/peak.wav" >"$work/out" 2>&1
check "true peak just above -1: the finding and its worst value read above -1" \
    bash -c 'grep -q "Finding (critical): True peak -0.96 dBTP" "$1" && grep -q "worst -0.96$" "$1"' _ "$work/out"
"$analyze" --target -23.04:0.04 "$work/tone.wav" >"$work/out" 2>&1
check "--target -23.04:0.04: the tolerance as set" grep -q 'the target -23.04 LUFS (tolerance 0.04 LU)' "$work/out"

# A 6-channel WAV without a channel mask (format tag 1, as Python's wave writes it):
# 5.1 is assumed, and said.
python3 - "$work/six.wav" <<'PY'
import math, struct, sys, wave
w = wave.open(sys.argv[1], "wb")
w.setnchannels(6); w.setsampwidth(2); w.setframerate(48000)
frame = lambda i: struct.pack("<6h", *([int(3277 * math.sin(2 * math.pi * 1000 * i / 48000))] * 6))
w.writeframes(b"".join(frame(i) for i in range(96000)))
w.close()
PY
"$analyze" --json "$work/six.wav" >"$work/six.json" 2>/dev/null
"$analyze" "$work/six.wav" >"$work/six.txt" 2>/dev/null
check "6 channels without a mask: layoutAssumed in the JSON" python3 -c 'import json,sys; d = json.load(open(sys.argv[1]))[0]; assert d["layoutAssumed"] is True and d["layout"] == "5.1", d' "$work/six.json"
check "6 channels without a mask: the text says the layout is assumed" grep -q '^  Layout  *5.1 (.*assumed: the file names no layout' "$work/six.txt"
"$analyze" --json "$work/tone.wav" >"$work/tone.json" 2>/dev/null
check "stereo: not flagged beyond the JSON" bash -c '! "$1" "$2" | grep -q assumed' _ "$analyze" "$work/tone.wav"

finish failures
