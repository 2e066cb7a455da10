#!/usr/bin/env bash
# End to end: on an account without Desktop or Documents folders (a fresh login, a
# server), REPORT and "Save preset as..." in the standalone app still write their
# files: each dialog starts in a folder that exists (the home folder), and Return
# accepts its default name there.
# Usage: save-fallback-e2e.sh APP SCREENSHOT-PREFIX
set -u
app=$1
prefix=$2
mkdir -p "$(dirname "$prefix")"
here=$(cd "$(dirname "$0")" && pwd)

source "$here/jack-dummy.sh"

inVirtualDisplay '
    app=$1; prefix=$2
    source "$lib"
    [ ! -e "$HOME/Desktop" ] && [ ! -e "$HOME/Documents" ] || fail "the scratch home has a Desktop or Documents folder"

    startApp "$app"
    playTestTone
    sleep 3
    shoot start
    read -r x y <<< "$(python3 "$here/regions.py" origin "$prefix-start.png")"

    # REPORT, at the top of the timeline button column.
    xdotool mousemove $((x + 564)) $((y + 438)) click 1
    sleep 1.5
    shoot report-dialog
    xdotool key Return
    waitFor 10 test -s "$HOME/KorvelAudio-MixReport.html" || fail "REPORT wrote no file in the home folder"
    grep -q "<html" "$HOME/KorvelAudio-MixReport.html" || fail "the report is not an HTML document"
    echo "report written: $(stat -c %s "$HOME/KorvelAudio-MixReport.html") bytes"
    sleep 1

    # PRESET, then "Save preset as..." (below the four factory presets).
    xdotool mousemove $((x + 239)) $((y + 26)) click 1
    sleep 0.6
    for _ in 1 2 3 4 5; do xdotool key Down; done
    xdotool key Return
    sleep 1.5
    shoot preset-dialog
    xdotool key Return
    waitFor 10 test -s "$HOME/KorvelAudioPreset.kpxpreset" || fail "Save preset wrote no file in the home folder"
    echo "preset written: $(stat -c %s "$HOME/KorvelAudioPreset.kpxpreset") bytes"
    shoot done
    quitApp
' "$app" "$prefix"
