#!/usr/bin/env bash
# Runs Prismet's LV2 and VST3 editors inside Debian's Ardour 7 GUI on a virtual
# display and reports how well the plug-in behaves as a guest: crashes while
# editors open and close, whether Space still reaches Ardour's transport after
# a click in an editor, and Ardour's CPU share with editors open and closed.
#
# Usage:
#   tools/ardour-guest-check.sh [options] BUILD_DIR
#   tools/ardour-guest-check.sh [options] Prismet.lv2 Prismet.vst3
#
#   BUILD_DIR is a CMake build folder (its Prismet_artefacts/<config>/LV2 and
#   VST3 bundles are used) or a folder holding Prismet.lv2 and Prismet.vst3.
#
# Options:
#   --out DIR          output folder (screenshots, Ardour's output, summary.txt);
#                      default: ./ardour-guest-check-out
#   --cycles N         editor open/close cycles (default 20)
#   --cpu-seconds S    length of each CPU measurement (default 20)
#   --restarts K       fresh Ardour instances in which each editor is closed for
#                      the first time (default 3)
#   --no-install       do not apt-get missing packages
#
# Exit status: 0 no fault found, 1 faults found (listed in the summary),
# 2 the check itself could not run.
#
# Everything happens in a scratch HOME inside the output folder; your own
# Ardour configuration and plug-in folders are not touched. Every wait has a
# time-out, and the whole run is bounded (about 8 minutes with the defaults).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="ardour-guest-check-out"
cycles=20
cpu_seconds=20
restarts=3
install=1
positional=()

while [ $# -gt 0 ]; do
    case "$1" in
        --out) out="$2"; shift 2 ;;
        --cycles) cycles="$2"; shift 2 ;;
        --cpu-seconds) cpu_seconds="$2"; shift 2 ;;
        --restarts) restarts="$2"; shift 2 ;;
        --no-install) install=0; shift ;;
        -h|--help) sed -n '2,28p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) positional+=("$1"); shift ;;
    esac
done

# --- find the two bundles -----------------------------------------------------
find_bundles() {
    local dir="$1" cfg
    for cfg in RelWithDebInfo Release Debug MinSizeRel; do
        if [ -d "$dir/Prismet_artefacts/$cfg/LV2/Prismet.lv2" ] && [ -d "$dir/Prismet_artefacts/$cfg/VST3/Prismet.vst3" ]; then
            lv2="$dir/Prismet_artefacts/$cfg/LV2/Prismet.lv2"
            vst3="$dir/Prismet_artefacts/$cfg/VST3/Prismet.vst3"
            return 0
        fi
    done
    if [ -d "$dir/Prismet.lv2" ] && [ -d "$dir/Prismet.vst3" ]; then
        lv2="$dir/Prismet.lv2"; vst3="$dir/Prismet.vst3"; return 0
    fi
    return 1
}

if [ ${#positional[@]} -eq 2 ]; then
    lv2="${positional[0]}"; vst3="${positional[1]}"
elif [ ${#positional[@]} -eq 1 ]; then
    find_bundles "${positional[0]}" || { echo "no Prismet.lv2 and Prismet.vst3 found under ${positional[0]}" >&2; exit 2; }
else
    echo "usage: $0 [--out DIR] [--cycles N] [--cpu-seconds S] BUILD_DIR | LV2_BUNDLE VST3_BUNDLE" >&2
    exit 2
fi
[ -f "$lv2/manifest.ttl" ] || { echo "not an LV2 bundle (no manifest.ttl): $lv2" >&2; exit 2; }
ls "$vst3"/Contents/*/*.so >/dev/null 2>&1 || { echo "not a Linux VST3 bundle: $vst3" >&2; exit 2; }
lv2="$(cd "$lv2" && pwd)"; vst3="$(cd "$vst3" && pwd)"

# --- install what is missing ---------------------------------------------------
# command -> Debian package
declare -A need=(
    [ardour]=ardour [ardour7-lua]=ardour [Xvfb]=xvfb [xdpyinfo]=x11-utils
    [xwininfo]=x11-utils [openbox]=openbox [xdotool]=xdotool [wmctrl]=wmctrl
    [import]=imagemagick [convert]=imagemagick [sox]=sox [python3]=python3
)
missing=()
for cmd in "${!need[@]}"; do
    command -v "$cmd" >/dev/null 2>&1 || missing+=("${need[$cmd]}")
done
# Text in Ardour's and the plug-in's windows needs a font.
[ -e /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || missing+=(fonts-dejavu-core)
if [ ${#missing[@]} -gt 0 ]; then
    pkgs="$(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')"
    if [ "$install" -eq 0 ]; then
        echo "missing packages: $pkgs(run without --no-install to install them)" >&2; exit 2
    fi
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "installing: $pkgs"
    export DEBIAN_FRONTEND=noninteractive
    timeout 600 $sudo apt-get update -qq
    # shellcheck disable=SC2086
    timeout 1200 $sudo apt-get install -y -qq --no-install-recommends $pkgs xauth >/dev/null
fi

# --- run ------------------------------------------------------------------------
# The Python side bounds each step; this outer limit only guards against the
# unexpected (20 cycles take about 2 minutes, each CPU measurement S seconds).
limit=$(( 900 + cycles * 20 + cpu_seconds * 6 + restarts * 90 ))
mkdir -p "$out"
set +e
timeout --kill-after=30 "$limit" python3 "$here/ardour_guest_check.py" \
    --out "$out" --cycles "$cycles" --cpu-seconds "$cpu_seconds" --restarts "$restarts" "$lv2" "$vst3"
status=$?
set -e
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "the check did not finish within $limit s" >&2
    status=2
fi
exit "$status"
