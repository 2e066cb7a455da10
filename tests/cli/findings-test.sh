#!/usr/bin/env bash
# Mix Health findings in prismet-analyze: the programme rules (loud, quiet, low
# range) judge the whole file, give way to a delivery check's loudness verdict, and
# --findings chooses what is listed. Usage: findings-test.sh PRISMET_ANALYZE
set -u
analyze=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# A quiet 5 s opening, then 40 s at about -14 LUFS: the programme is not quiet.
sox -n -r 48000 -c 2 -b 24 "$work/intro.wav" synth 5 sine 1000 gain -30
sox -n -r 48000 -c 2 -b 24 "$work/body.wav" synth 40 sine 1000 gain -14 tremolo 0.2 20
sox "$work/intro.wav" "$work/body.wav" "$work/opening.wav"
# An EBU R 128 programme at -23 LUFS, 20 s, its level stepping by 2 dB every 3 s.
for i in 0 1 2 3 4 5 6; do sox -n -r 48000 -c 2 -b 24 "$work/r128-$i.wav" synth 3 sine 1000 gain $(( i % 2 == 0 ? -22 : -24 )); done
sox "$work"/r128-?.wav "$work/r128.wav"

"$analyze" --json "$work/opening.wav" >"$work/opening.json" 2>"$work/err"; status=$?
check "quiet opening: exit 0" test $status -eq 0
check "quiet opening: no level or range finding from the opening seconds" python3 - "$work/opening.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))[0]
texts = [f["text"] for f in d["findings"]] + [s["text"] for s in d["findingsSummary"]]
assert not any(t.startswith(("Quiet master", "Low dynamic range", "Loud master")) for t in texts), texts
PY

"$analyze" --json "$work/r128.wav" >"$work/r128.json" 2>"$work/err"
check "-23 LUFS, no check: the quiet verdict is the file's own figure, judged on the whole file" python3 - "$work/r128.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))[0]
quiet = [s for s in d["findingsSummary"] if s["text"].startswith("Quiet master")]
assert len(quiet) == 1, d["findingsSummary"]
q = quiet[0]
assert q["judgedOn"] == "wholeFile" and q["switchedOn"] is None and q["firstSeconds"] is None, q
assert q["text"] == "Quiet master (%.1f LUFS) vs -14 streaming target" % d["integratedLufs"], (q, d["integratedLufs"])
assert abs(q["worstValue"] - d["integratedLufs"]) < 1e-3, q
# No running finding before 10 s of gated programme.
assert all(f["timeSeconds"] >= 10.0 for f in d["findings"] if f["text"].startswith("Quiet master")), d["findings"]
PY
"$analyze" "$work/r128.wav" >"$work/r128.txt" 2>&1
check "-23 LUFS, no check: the text says it was judged on the whole file" grep -A1 -q '^  Finding (info): Quiet master' "$work/r128.txt"
check "-23 LUFS, no check: ... and how" grep -q '^    judged on the whole file$' "$work/r128.txt"

for args in "--preset ebu-r128" "--target -23" "--preset broadcast"; do
    "$analyze" --json $args "$work/r128.wav" >"$work/checked.json" 2>"$work/err"; status=$?
    check "'$args': delivered (exit 0)" test $status -eq 0
    check "'$args': no level finding against -14, the delivery verdict instead" python3 - "$work/checked.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))[0]
texts = [f["text"] for f in d["findings"]] + [s["text"] for s in d["findingsSummary"]]
assert not any(t.startswith(("Quiet master", "Loud master")) for t in texts), texts
assert d["delivery"]["pass"] is True, d["delivery"]
PY
done
"$analyze" --json --max-true-peak -1 "$work/r128.wav" >"$work/ceiling.json" 2>/dev/null
check "a ceiling alone judges no loudness: the quiet verdict stays" python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))[0]
assert any(s["text"].startswith("Quiet master") for s in d["findingsSummary"]), d["findingsSummary"]
' "$work/ceiling.json"

# --findings none | summary | all, in text and JSON.
sox -n -r 48000 -c 2 -b 24 "$work/loud.wav" synth 1 sine 997 gain -0.1
sox "$work/intro.wav" "$work/loud.wav" "$work/clip.wav"
"$analyze" --findings none "$work/clip.wav" >"$work/none.txt" 2>&1
"$analyze" --findings summary "$work/clip.wav" >"$work/summary.txt" 2>&1
"$analyze" --findings all "$work/clip.wav" >"$work/all.txt" 2>&1
"$analyze" --json --findings none "$work/clip.wav" >"$work/none.json" 2>&1
check "--findings none: no finding lines" bash -c '! grep -q "Finding" "$1"' _ "$work/none.txt"
check "--findings summary: one line per rule" grep -q '^  Finding (critical): True peak' "$work/summary.txt"
check "--findings all: every switch-on with its time" grep -Eq '^  Finding at 5\.[0-9]+ s \(critical\): True peak' "$work/all.txt"
check "--findings none: no findings keys in the JSON" python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))[0]
assert "findings" not in d and "findingsSummary" not in d, d.keys()
' "$work/none.json"
"$analyze" --findings some "$work/clip.wav" >/dev/null 2>"$work/err"; status=$?
check "--findings some: exit 2 naming the choices" test $status -eq 2
check "--findings some: ... in the message" grep -q -- "--findings some: must be none, summary or all" "$work/err"

finish findings
