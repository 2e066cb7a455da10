#!/usr/bin/env bash
# CPU share of the standalone app while its window shows live audio: a private JACK
# server on the dummy driver (48 kHz, 512-frame periods), a virtual display, JACK's
# test tone (a sine) into both inputs. For each window size the script resizes the
# window, lets it settle, and prints the whole process's CPU time over the interval
# (user + system, from /proc) as a share of one core.
#
# Usage: bench/window-cpu.sh [APP] [SECONDS] [WIDTHxHEIGHT ...]
#   APP      default (or ""): build/Prismet_artefacts/RelWithDebInfo/Standalone/Prismet
#   SECONDS  measuring interval per size, default 20
#   sizes    editor sizes, default 600x500 1200x900
# With PRISMET_SHOT_PREFIX set, the window at each size is also saved, at the end of
# its interval, as PREFIX-WIDTHxHEIGHT.png (the README's picture is made this way).
set -u
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/Prismet_artefacts/RelWithDebInfo/Standalone/Prismet}
seconds=${2:-20}
shift $(( $# < 2 ? $# : 2 ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(600x500 1200x900)
[ -x "$app" ] || { echo "no standalone app at $app (build it first)"; exit 1; }
app=$(cd "$(dirname "$app")" && pwd)/$(basename "$app")

source "$here/../tests/standalone/jack-dummy.sh"

inVirtualDisplay --screen 1600x1200 '
    app=$1; seconds=$2; shift 2
    source "$lib"
    startApp "$app"
    playTestTone

    window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
    [ -n "$window" ] || fail "the app window did not appear"
    ticks=$(getconf CLK_TCK)
    cpuTicks() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }

    echo "standalone window, live JACK test tone, ${seconds} s per size, share of one core:"
    for size in "$@"; do
        w=${size%x*}; h=${size#*x}
        # The window adds its title and options bar to the editor size.
        xdotool windowmove "$window" 0 0 windowsize "$window" "$w" "$((h + 28))" mousemove 1599 1199
        sleep 3
        before=$(cpuTicks); start=$(date +%s.%N)
        sleep "$seconds"
        [ -z "${PRISMET_SHOT_PREFIX:-}" ] || import -window root -crop "${w}x$((h + 28))+0+0" +repage "$PRISMET_SHOT_PREFIX-$size.png"
        after=$(cpuTicks); end=$(date +%s.%N)
        awk -v t=$((after - before)) -v hz="$ticks" -v s="$start" -v e="$end" -v size="$size" \
            "BEGIN { printf \"  %-10s %5.1f %%\n\", size, 100 * t / hz / (e - s) }"
    done

    quitApp >/dev/null
' "$app" "$seconds" "${sizes[@]}"
