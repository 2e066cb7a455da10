#!/usr/bin/env bash
# prismet-analyze over a catalogue: folders (recursion, sorted order, skipped
# non-audio files, a symbolic-link loop), -j output identical to -j 1, JSON Lines
# equal to --json, album lines, the progress line on a terminal only, and the
# multi-machine recipe with GNU parallel run on this machine.
# Usage: catalogue-test.sh PRISMET_ANALYZE
set -u
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
analyze=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir -p music/a music/b/deeper
sox -n -r 48000 -c 2 -b 16 music/a/01.wav synth 4 sine 1000 gain -18
sox -n -r 44100 -c 2 -b 16 music/a/02.flac synth 3 pinknoise gain -20
sox -n -r 48000 -c 1 -b 16 music/b/03.wav synth 3 sine 440 gain -23
sox -n -r 48000 -c 6 -b 24 music/b/deeper/04.wav synth 3 sine 1000 gain -26
echo "not audio" > music/notes.txt
echo "not audio" > music/b/cover.jpg
ln -s .. music/b/deeper/up        # a loop back to music/b
ln -s ../a music/b/also-a         # the same folder again

"$analyze" --json -j 1 music >one.json 2>one.err; status=$?
check "folder: exit 0" test $status -eq 0
check "folder: nothing on stderr" test ! -s one.err
python3 - "$work" <<'PY' || failures=$((failures + 1))
import json, os, sys
files = [os.path.relpath(f["file"], sys.argv[1]) for f in json.load(open("one.json"))]
want = ["music/a/01.wav", "music/a/02.flac", "music/b/03.wav", "music/b/deeper/04.wav"]
assert files == want, files
print("ok   folder: every audio file once, recursively, in sorted path order; the loop and non-audio skipped")
PY
total=$((total + 1))

"$analyze" --json -j 2 music >two.json 2>/dev/null
check "-j 2: byte-identical to -j 1" cmp -s one.json two.json
"$analyze" -j 1 music >one.txt 2>/dev/null
"$analyze" -j 3 music >three.txt 2>/dev/null
check "-j 3 text: byte-identical to -j 1" cmp -s one.txt three.txt

"$analyze" --jsonl -j 2 music >lines.jsonl 2>/dev/null
check "--jsonl: one line per file" test "$(wc -l < lines.jsonl)" -eq 4
python3 - <<'PY' || failures=$((failures + 1))
import json
lines = [json.loads(line) for line in open("lines.jsonl")]
assert lines == json.load(open("one.json")), "JSON Lines differ from --json"
print("ok   --jsonl: every line parses and equals the --json object")
PY
total=$((total + 1))

"$analyze" --jsonl --album music music/a/01.wav >album.jsonl 2>/dev/null
python3 - <<'PY' || failures=$((failures + 1))
import json
lines = [json.loads(line) for line in open("album.jsonl")]
albums = [l for l in lines if "album" in l]
assert [a["album"] for a in albums] == ["music", "(files)"], albums
assert albums[0]["files"] == 4 and albums[1]["files"] == 1, albums
assert abs(albums[1]["integratedLufs"] - lines[4]["integratedLufs"]) < 0.001, albums
print("ok   --album: one album line per folder and one for the files given as files")
PY
total=$((total + 1))
"$analyze" --json --album music >album.json 2>/dev/null
check "--album --json: files and albums" python3 -c "import json; d = json.load(open('album.json')); assert len(d['files']) == 4 and d['albums'][0]['files'] == 4"

# A folder's unreadable file is an error like an explicit one; an empty folder is named.
mkdir empty
"$analyze" empty >/dev/null 2>err; status=$?
check "empty folder: exit 1 and named" test $status -eq 1 -a -n "$(grep 'empty: no audio files' err)"

# Progress: on a terminal (a pseudo-terminal from script), never on a pipe.
script -qfec "$analyze -j 1 music >/dev/null" /dev/null >tty.out 2>&1
check "progress: shown on a terminal" grep -q "4 of 4 files, .* h of audio, .* elapsed, about .* left" tty.out
script -qfec "$analyze --quiet -j 1 music >/dev/null" /dev/null >quiet.out 2>&1
check "progress: --quiet shows none" bash -c '! grep -q "files," quiet.out'
"$analyze" -j 1 music >/dev/null 2>pipe.err
check "progress: none when stderr is a pipe" test ! -s pipe.err
# Within a long file the line moves (it is redrawn at least every second: four times a
# second here; one-sample blocks make the file take seconds), and it is cleared before
# each file's output on the same terminal.
sox -n -r 8000 -c 2 -b 16 long.wav synth 600 whitenoise gain -20
first=$(find music -name '*.wav' | LC_ALL=C sort | head -1)
script -qfec "$analyze -j 1 --block 1 --findings none long.wav $first" /dev/null >long.out 2>&1
check "progress: redrawn within a file as its audio is measured" python3 - long.out <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace", newline="").read()
hours = [float(h) for h in re.findall(r"0 of 2 files, ([0-9.]+) h of audio", text)]
assert len(hours) >= 2 and hours[-1] > hours[0], hours
# Each file's output starts on a cleared line: no progress text before it on its line.
starts = [m.start() for m in re.finditer(r"/[^\r\n]*\.wav\r?\n  Integrated", text)]
assert len(starts) == 2, text[:300]
for start in starts:
    line = re.split(r"\r\x1b\[K|\n", text[:start])[-1]
    assert line == "", repr(text[start - 80:start])
PY

# The multi-machine recipe (docs/command-line.md): a sorted list of the
# catalogue's files, shared out by GNU parallel (here to this machine only, -S :),
# each share measured with --jsonl, the lines concatenated in order.
find music -type f \( -name '*.wav' -o -name '*.flac' \) | LC_ALL=C sort > files.txt
parallel --will-cite -a files.txt -n 2 -k -S : "$analyze" --jsonl -j 1 >merged.jsonl 2>/dev/null
check "GNU parallel: the work was split into several runs" test "$(parallel --will-cite -a files.txt -n 2 --dry-run echo | wc -l)" -gt 1
check "GNU parallel: merged lines equal a local -j run" cmp -s merged.jsonl lines.jsonl

finish catalogue
