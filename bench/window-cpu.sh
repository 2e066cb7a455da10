#!/usr/bin/env bash
# CPU share of the standalone app while its window shows live audio: a private JACK
# server on the dummy driver (48 kHz, 512-frame periods), a virtual display, audio into
# both inputs. For each window size the script resizes the window, lets it settle, and
# prints the whole process's CPU time over the interval (user + system, from /proc) as
# a share of one core.
#
# Usage: bench/window-cpu.sh [--material tone|programme] [--tools plain|references|delta|all]
#                            [APP] [SECONDS] [WIDTHxHEIGHT ...]
#   --material  tone: JACK's test tone (a sine); programme (default): noise, a tone and
#               their levels changing every few hundred ms, kicks and hi-hat ticks
#               (build/bench/prismet_bench_jack_programme)
#   --tools     plain (default); references: four SNAPs of the material (curves and
#               corridor); delta: those and the tone-match view; all: the references,
#               MASK, LENS: PHONE and a pair of cursors. Switched on at 600 x 500 by
#               clicks on the spectrum pane before the first size.
#   APP      default (or ""): build/Prismet_artefacts/RelWithDebInfo/Standalone/Prismet
#   SECONDS  measuring interval per size, default 20
#   sizes    editor sizes, default 600x500 1200x900
# With PRISMET_SHOT_PREFIX set, the window at each size is also saved, at the end of
# its interval, as PREFIX-WIDTHxHEIGHT.png (the README's picture is made this way).
set -u
here=$(cd "$(dirname "$0")" && pwd)
material=programme
tools=plain
while [ $# -gt 0 ]; do
    case $1 in
        --material) material=$2; shift 2 ;;
        --tools) tools=$2; shift 2 ;;
        *) break ;;
    esac
done
case $material in tone|programme) ;; *) echo "unknown material: $material"; exit 1 ;; esac
case $tools in plain|references|delta|all) ;; *) echo "unknown tools: $tools"; exit 1 ;; esac
player=$here/../build/bench/prismet_bench_jack_programme
[ "$material" = tone ] || [ -x "$player" ] || { echo "no programme player at $player (build it first)"; exit 1; }
player=$(cd "$(dirname "$player")" 2>/dev/null && pwd)/$(basename "$player")
app=${1:-$here/../build/Prismet_artefacts/RelWithDebInfo/Standalone/Prismet}
seconds=${2:-20}
shift $(( $# < 2 ? $# : 2 ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(600x500 1200x900)
[ -x "$app" ] || { echo "no standalone app at $app (build it first)"; exit 1; }
app=$(cd "$(dirname "$app")" && pwd)/$(basename "$app")

source "$here/../tests/standalone/jack-dummy.sh"

inVirtualDisplay --screen 1600x1200 '
    app=$1; seconds=$2; material=$3; tools=$4; player=$5; shift 5
    source "$lib"
    startApp "$app"

    if [ "$material" = tone ]; then playTestTone; else playClient "$player" prismet_programme; fi

    window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
    [ -n "$window" ] || fail "the app window did not appear"

    if [ "$tools" != plain ]; then
        # The spectrum pane at 600 x 500: (9, 243); SNAP, DELTA, MASK and LENS in its rows.
        xdotool windowmove "$window" 0 0 windowsize "$window" 600 528
        sleep 2
        shot=$(mktemp --suffix .png)
        import -window root "$shot"
        read -r x y <<< "$(python3 "$here/regions.py" origin "$shot")"
        rm -f "$shot"
        for _ in 1 2 3 4; do clickAt 152 252; sleep 0.5; done       # SNAP x 4
        case $tools in
            delta) clickAt 273 252 ;;                                  # DELTA
            all)
                clickAt 80 268                                         # MASK
                clickAt 140 268                                        # LENS: PHONE
                for cx in 150 220; do
                    xdotool mousemove $((x + cx)) $((y + 330)) keydown shift click 1 keyup shift; sleep 0.5
                done ;;
        esac
    fi
    ticks=$(getconf CLK_TCK)
    cpuTicks() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
    # The message thread (which paints) is the one whose id is the process id.
    paintTicks() { awk "{ print \$14 + \$15 }" "/proc/$pid/task/$pid/stat"; }

    echo "standalone window, $material, tools $tools, ${seconds} s per size, share of one core:"
    for size in "$@"; do
        w=${size%x*}; h=${size#*x}
        # The window adds its title and options bar to the editor size.
        xdotool windowmove "$window" 0 0 windowsize "$window" "$w" "$((h + 28))" mousemove 1599 1199
        sleep 3
        before=$(cpuTicks); beforeUi=$(paintTicks); start=$(date +%s.%N)
        sleep "$seconds"
        [ -z "${PRISMET_SHOT_PREFIX:-}" ] || import -window root -crop "${w}x$((h + 28))+0+0" +repage "$PRISMET_SHOT_PREFIX-$size.png"
        after=$(cpuTicks); afterUi=$(paintTicks); end=$(date +%s.%N)
        awk -v t=$((after - before)) -v u=$((afterUi - beforeUi)) -v hz="$ticks" -v s="$start" -v e="$end" -v size="$size" \
            "BEGIN { printf \"  %-10s %5.1f %%   (message thread %4.1f %%, other threads %4.1f %%)\n\", size, 100 * t / hz / (e - s), 100 * u / hz / (e - s), 100 * (t - u) / hz / (e - s) }"
    done

    quitApp >/dev/null
' "$app" "$seconds" "$material" "$tools" "$player" "${sizes[@]}"
