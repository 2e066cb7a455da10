#!/usr/bin/env bash
# End to end: reference curves in the standalone app under a virtual display, with a
# tone from a JACK client (dummy driver). SNAP draws the green reference curve; after
# RESET and a tone 20 dB quieter, a second SNAP shades the corridor between the two;
# DELTA shows the tone-match view in place of the live curve. Screenshots are kept.
# Usage: reference-e2e.sh APP SCREENSHOT-PREFIX
set -u
app=$1
prefix=$2
mkdir -p "$(dirname "$prefix")"
here=$(cd "$(dirname "$0")" && pwd)

source "$here/jack-dummy.sh"

inVirtualDisplay '
    app=$1; prefix=$2
    source "$lib"
    startApp "$app"

    tones=()

    playMetro tone-loud 997 0.5
    sleep 2
    shoot live
    read -r x y <<< "$(python3 "$here/regions.py" origin "$prefix-live.png")"

    clickAt 152 252                                    # SNAP
    shoot snap
    python3 "$here/reference-view.py" curve "$prefix-snap.png" || fail "SNAP drew no reference curve"

    # Silence first, then RESET, so that no loud frame reaches the new average.
    kill "${tones[@]}"; wait "${tones[@]}" 2>/dev/null; tones=()
    waitFor 5 bash -c "! jack_lsp 2>/dev/null | grep -q \"^tone-loud:\"" || fail "the loud tone did not stop"
    sleep 1
    clickAt 367 26                                     # RESET: the long-term average starts over
    playMetro tone-quiet 997 0.05
    sleep 4
    clickAt 152 252                                    # SNAP again
    shoot corridor
    python3 "$here/reference-view.py" corridor "$prefix-snap.png" "$prefix-corridor.png" || fail "no corridor after a second SNAP"

    clickAt 273 252                                    # DELTA
    shoot delta
    python3 "$here/reference-view.py" delta "$prefix-delta.png" || fail "DELTA did not show the tone-match view"

    kill "${tones[@]}" 2>/dev/null
    quitApp
' "$app" "$prefix"
