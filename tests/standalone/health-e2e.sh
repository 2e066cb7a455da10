#!/usr/bin/env bash
# End to end: a full-scale tone from a JACK client (dummy driver) into the standalone
# app under a virtual display must raise the true-peak finding: the bottom strip's
# readout and status dot turn red. FREEZE is pressed (the health step goes on), then a
# click on the readout must open the findings feed listing a red (critical) finding.
# Both screenshots are kept. Usage: health-e2e.sh APP STRIP.png FEED.png
set -u
app=$1
stripShot=$2
feedShot=$3
mkdir -p "$(dirname "$stripShot")" "$(dirname "$feedShot")"

source "$(dirname "$0")/jack-dummy.sh"

inVirtualDisplay '
    app=$1; stripShot=$2; feedShot=$3

    source "$lib"
    startApp "$app"

    # A 997 Hz tone at full scale, 900 ms in every second.
    tones=()
    playMetro clipper 997 1.0

    # Three health steps of 96 ms raise a rule; give the audio time to start.
    sleep 3
    import -window root "$stripShot"
    origin=$(python3 "$here/health-strip.py" strip "$stripShot") || fail "the strip does not show a critical finding"
    echo "editor at $origin"
    read -r x y <<< "$origin"

    # FREEZE stops the panes, so that the only change the click makes is the feed.
    # The pointer then rests on the product logo, where nothing reacts to it.
    xdotool mousemove $((x + 302)) $((y + 26)) click 1
    xdotool mousemove $((x + 100)) $((y + 26))
    sleep 1
    import -window root "$HOME/before-click.png"
    xdotool mousemove $((x + 150)) $((y + 487)) click 1
    sleep 1.5
    import -window root "$feedShot"
    python3 "$here/health-strip.py" feed "$HOME/before-click.png" "$feedShot" || fail "no feed with a critical finding opened"

    kill "${tones[@]}" 2>/dev/null
    quitApp
    status=$?
    echo "exit status: $status"
    [ "$status" -eq 0 ]
' "$app" "$stripShot" "$feedShot"
