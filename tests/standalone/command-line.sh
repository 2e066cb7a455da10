#!/usr/bin/env bash
# The app with no display at all: --version and --help print and exit 0, an unknown
# option is a usage error (2), and a plain start says that there is no display on
# stderr and exits with status 1 instead of crashing.
# Usage: command-line.sh APP VERSION
set -u
app=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# No display of any kind, and a scratch home: nothing may be written for these.
run() { env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch/home" timeout 20 "$app" "$@" >"$scratch/out" 2>"$scratch/err"; }
mkdir -p "$scratch/home"

run --version; status=$?
echo "--version: status $status, stdout: $(cat "$scratch/out")"
[ "$status" -eq 0 ] || fail "--version exits with $status"
[ "$(cat "$scratch/out")" = "prismet $version" ] || fail "--version prints '$(cat "$scratch/out")'"

run -V; status=$?
[ "$status" -eq 0 ] && [ "$(cat "$scratch/out")" = "prismet $version" ] || fail "-V (status $status)"

run --help; status=$?
echo "--help: status $status"; cat "$scratch/out"
[ "$status" -eq 0 ] || fail "--help exits with $status"
for text in "Usage: prismet" "--version" "--help" "Options > Audio/MIDI Settings..." \
            "~/.config/KorvelAudio.Prismet.settings" "prismet-analyze"; do
    grep -qF -- "$text" "$scratch/out" || fail "--help does not mention $text"
done

run --frobnicate; status=$?
echo "--frobnicate: status $status, stderr: $(cat "$scratch/err")"
[ "$status" -eq 2 ] || fail "an unknown option exits with $status"
grep -q "unknown option '--frobnicate'" "$scratch/err" || fail "an unknown option is not named"
[ ! -s "$scratch/out" ] || fail "an unknown option prints on stdout"

run; status=$?
echo "no display: status $status, stderr: $(cat "$scratch/err")"
[ "$status" -eq 1 ] || fail "with no display the app exits with $status (1 expected; 128 and up is a signal)"
grep -q "cannot open a display" "$scratch/err" || fail "with no display the app does not say why"

# Nothing above opened a window, so no settings file was written.
[ -z "$(find "$scratch/home" -name '*.settings')" ] || fail "a settings file was written"

exit $failed
