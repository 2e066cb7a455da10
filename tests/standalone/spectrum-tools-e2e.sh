#!/usr/bin/env bash
# End to end: the spectrum pane's tools in the standalone app under a virtual display,
# with two JACK tones (dummy driver): a loud 500 Hz and a far quieter 560 Hz in the
# next critical band. MASK shades the buried band and names it; LENS cycles through
# the playback systems and back to OFF; a Shift+click pair shows the cursors'
# difference readout. Screenshots are kept.
# Usage: spectrum-tools-e2e.sh APP SCREENSHOT-PREFIX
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
    check() { python3 "$here/spectrum-tools.py" "$@"; }
    shiftClickAt() { xdotool mousemove $((x + $1)) $((y + $2)) keydown shift click 1 keyup shift mousemove $((x + 100)) $((y + 26)); sleep 0.5; }

    playMetro loud 500 0.5
    playMetro quiet 560 0.003
    sleep 2
    shoot live
    read -r x y <<< "$(python3 "$here/regions.py" origin "$prefix-live.png")"

    clickAt 80 268                                      # MASK on
    shoot mask
    check mask "$prefix-mask.png" || fail "MASK drew no masking region and callout"
    clickAt 80 268                                      # MASK off

    clickAt 140 268                                     # LENS: PHONE
    shoot lens-phone
    check lens "$prefix-lens-phone.png" on || fail "LENS shows no lens"
    for _ in 1 2 3 4; do clickAt 140 268; done          # BUDS, CAR, CLUB, OFF
    shoot lens-off
    check lens "$prefix-lens-off.png" off || fail "five LENS clicks did not return to OFF"

    shoot before-cursors
    shiftClickAt 150 330                                # A
    shiftClickAt 220 330                                # B
    shoot cursors
    check readout "$prefix-before-cursors.png" "$prefix-cursors.png" || fail "no difference readout after a Shift+click pair"

    kill "${tones[@]}" 2>/dev/null
    quitApp
' "$app" "$prefix"
