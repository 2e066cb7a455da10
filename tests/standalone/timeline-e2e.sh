#!/usr/bin/env bash
# End to end: with a JACK test tone (dummy driver) playing into the standalone app
# under a virtual display, scrubbing the Flight Recorder replays the recorded
# spectrum: a click at the timeline's left edge (before the first snapshot) shows
# "No spectrum recorded at this point", a click at its right end the latest recorded
# spectrum, and LIVE the live spectrum again. The screenshots are kept.
# Usage: timeline-e2e.sh APP SCREENSHOT-PREFIX
set -u
app=$1
prefix=$2
mkdir -p "$(dirname "$prefix")"

source "$(dirname "$0")/jack-dummy.sh"

inVirtualDisplay '
    app=$1; prefix=$2

    source "$lib"
    startApp "$app"
    playTestTone

    # A snapshot is recorded every tenth frame (about once a second).
    sleep 3
    import -window root "$prefix-live.png"
    python3 "$here/spectrum-mode.py" "$prefix-live.png" live || fail "the spectrum pane is not live"
    read -r x y <<< "$(python3 -c "
import sys; sys.path.insert(0, \"$here\")
from screenshot import Shot; print(*Shot(\"$prefix-live.png\").editor_origin())")"

    # Click, then rest the pointer on the product logo before a tooltip can show.
    clickAt() { xdotool mousemove $((x + $1)) $((y + $2)) click 1 mousemove $((x + 100)) $((y + 26)); sleep 0.7; }

    clickAt 13 450                                     # the timeline plot at frame 0
    import -window root "$prefix-first-frame.png"
    python3 "$here/spectrum-mode.py" "$prefix-first-frame.png" empty || fail "frame 0 does not say that nothing was recorded"

    clickAt 523 450                                    # its right end: the newest frame
    import -window root "$prefix-scrubbed.png"
    python3 "$here/spectrum-mode.py" "$prefix-scrubbed.png" frozen || fail "the newest frame does not show its recorded spectrum"

    clickAt 580 451                                    # LIVE
    import -window root "$prefix-back-live.png"
    python3 "$here/spectrum-mode.py" "$prefix-back-live.png" live || fail "LIVE did not return the pane to live display"

    quitApp
' "$app" "$prefix"
