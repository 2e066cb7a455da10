#!/usr/bin/env bash
# CPU share of the standalone app while its window shows live audio: a private JACK
# server on the dummy driver (48 kHz, 512-frame periods), a virtual display, audio into
# both inputs. For each window size the script resizes the window, lets it settle, and
# prints the whole process's CPU time over the interval (user + system, from /proc) as
# a share of one core.
#
# Usage: bench/window-cpu.sh [--material tone|programme] [--tools plain|references|delta|all]
#                            [--desktop-scale 1|2] [APP] [SECONDS] [WIDTHxHEIGHT ...]
#   --material  tone: JACK's test tone (a sine); programme (default): noise, a tone and
#               their levels changing every few hundred ms, kicks and hi-hat ticks
#               (build/bench/prismet_bench_jack_programme)
#   --tools     plain (default); references: four SNAPs of the material (curves and
#               corridor); delta: those and the tone-match view; all: the references,
#               MASK, LENS: PHONE and a pair of cursors. Switched on at 600 x 500 by
#               clicks on the spectrum pane before the first size.
#   --desktop-scale  the desktop's scale (2: announced over XSETTINGS, as desktop
#               environments do, so that the framework draws every window at twice
#               its size; needs xsettingsd and openbox); sizes stay in window units
#   APP      default (or ""): build/Prismet_artefacts/RelWithDebInfo/Standalone/Prismet
#   SECONDS  measuring interval per size, default 20
#   sizes    editor sizes, default 600x500 1200x900
# With PRISMET_SHOT_PREFIX set, the window at each size is also saved, at the end of
# its interval, as PREFIX-WIDTHxHEIGHT.png (the README's picture is made this way).
set -u
here=$(cd "$(dirname "$0")" && pwd)
material=programme
tools=plain
desktopScale=1
while [ $# -gt 0 ]; do
    case $1 in
        --material) material=$2; shift 2 ;;
        --tools) tools=$2; shift 2 ;;
        --desktop-scale) desktopScale=$2; shift 2 ;;
        *) break ;;
    esac
done
case $material in tone|programme) ;; *) echo "unknown material: $material"; exit 1 ;; esac
case $tools in plain|references|delta|all) ;; *) echo "unknown tools: $tools"; exit 1 ;; esac
case $desktopScale in 1|2) ;; *) echo "unknown desktop scale: $desktopScale"; exit 1 ;; esac
if [ "$desktopScale" != 1 ]; then
    for cmd in xsettingsd openbox; do
        command -v $cmd >/dev/null || { echo "--desktop-scale needs $cmd (apt-get install $cmd)"; exit 1; }
    done
fi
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

inVirtualDisplay --screen $((1600 * desktopScale))x$((1200 * desktopScale)) '
    app=$1; seconds=$2; material=$3; tools=$4; player=$5; k=$6; shift 6
    source "$lib"
    # Window units to display pixels.
    at() { echo $(($1 * k)); }
    if [ "$k" != 1 ]; then
        # The desktop'"'"'s scale, as a desktop environment announces it; the framework
        # reads it for a display whose work area a window manager has published.
        echo "Gdk/WindowScalingFactor $k" > "$HOME/xsettingsd.conf"
        xsettingsd -c "$HOME/xsettingsd.conf" >/dev/null 2>&1 &
        openbox >/dev/null 2>&1 &
        sleep 2
    fi
    startApp "$app"

    if [ "$material" = tone ]; then playTestTone; else playClient "$player" prismet_programme; fi

    window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
    [ -n "$window" ] || fail "the app window did not appear"

    # The window'"'"'s title bar and borders, from where the editor starts in it (display
    # pixels): the window is then sized so that the editor has exactly each size.
    xdotool windowmove "$window" 0 0 windowsize "$window" "$(at 600)" "$(at 528)"
    sleep 2
    shot=$(mktemp --suffix .png)
    import -window root "$shot"
    read -r x y <<< "$(python3 "$here/regions.py" origin "$shot")"
    rm -f "$shot"
    sizeEditor() { xdotool windowsize "$window" $(($(at "$1") + 2 * x)) $(($(at "$2") + y + x)); }

    if [ "$tools" != plain ]; then
        # The spectrum pane at 600 x 500: (9, 243); SNAP, DELTA, MASK and LENS in its rows.
        sizeEditor 600 500
        sleep 2
        for _ in 1 2 3 4; do clickAt "$(at 152)" "$(at 252)"; sleep 0.5; done       # SNAP x 4
        case $tools in
            delta) clickAt "$(at 273)" "$(at 252)" ;;                              # DELTA
            all)
                clickAt "$(at 80)" "$(at 268)"                                     # MASK
                clickAt "$(at 140)" "$(at 268)"                                    # LENS: PHONE
                for cx in 150 220; do
                    xdotool mousemove $((x + $(at $cx))) $((y + $(at 330))) keydown shift click 1 keyup shift; sleep 0.5
                done ;;
        esac
    fi
    ticks=$(getconf CLK_TCK)
    cpuTicks() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
    # The message thread (which paints) is the one whose id is the process id.
    paintTicks() { awk "{ print \$14 + \$15 }" "/proc/$pid/task/$pid/stat"; }

    echo "standalone window, $material, tools $tools, desktop scale ${k}x, ${seconds} s per size, share of one core:"
    for size in "$@"; do
        w=${size%x*}; h=${size#*x}
        sizeEditor "$w" "$h"
        xdotool mousemove "$(at 1599)" "$(at 1199)"
        sleep 3
        before=$(cpuTicks); beforeUi=$(paintTicks); start=$(date +%s.%N)
        sleep "$seconds"
        [ -z "${PRISMET_SHOT_PREFIX:-}" ] || import -window root -crop "$(($(at "$w") + 2 * x))x$(($(at "$h") + y + x))+0+0" +repage "$PRISMET_SHOT_PREFIX-$size.png"
        after=$(cpuTicks); afterUi=$(paintTicks); end=$(date +%s.%N)
        awk -v t=$((after - before)) -v u=$((afterUi - beforeUi)) -v hz="$ticks" -v s="$start" -v e="$end" -v size="$size" \
            "BEGIN { printf \"  %-10s %5.1f %%   (message thread %4.1f %%, other threads %4.1f %%)\n\", size, 100 * t / hz / (e - s), 100 * u / hz / (e - s), 100 * (t - u) / hz / (e - s) }"
    done

    quitApp >/dev/null
' "$app" "$seconds" "$material" "$tools" "$player" "$desktopScale" "${sizes[@]}"
