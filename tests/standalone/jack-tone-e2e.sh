#!/usr/bin/env bash
# End to end: JACK's dummy driver, the standalone app under a virtual display, a
# test tone from a JACK client into the app's inputs. On a screenshot of the window,
# which is kept, the waveform pane must show traces in the left (cyan) and right
# (amber) colours and the vectorscope, spectrum and loudness meter panes their live
# content, and no bar saying that no audio device is open; then the app quits cleanly.
# Usage: jack-tone-e2e.sh APP SCREENSHOT.png
set -u
app=$1
screenshot=$2
mkdir -p "$(dirname "$screenshot")"

source "$(dirname "$0")/jack-dummy.sh"

inVirtualDisplay '
    app=$1; screenshot=$2

    source "$lib"
    startApp "$app"
    playTestTone
    sleep 2
    import -window root "$screenshot"

    count() { convert "$screenshot" -fuzz 20% -fill black +opaque "$1" -fill white -opaque "$1" -format "%[fx:round(mean*w*h)]" info:; }
    cyan=$(count "#4FC3F7")
    amber=$(count "#FFB74D")
    echo "pixels in the left trace colour: $cyan, in the right trace colour: $amber"
    python3 "$here/pane-content.py" "$screenshot"
    panes=$?
    # The no-device bar'"'"'s fill, exactly.
    bar=$(convert "$screenshot" -fill black +opaque "#2B2310" -fill white -opaque "#2B2310" -format "%[fx:round(mean*w*h)]" info:)
    echo "pixels of the no-device bar: $bar"

    quitApp
    status=$?
    echo "exit status: $status"

    [ "$cyan" -ge 200 ] || { echo "no left-channel trace"; exit 1; }
    [ "$amber" -ge 200 ] || { echo "no right-channel trace"; exit 1; }
    [ "$panes" -eq 0 ] || { echo "a pane shows no live content"; exit 1; }
    [ "$bar" -lt 100 ] || { echo "the no-device bar shows while JACK runs"; exit 1; }
    [ "$status" -eq 0 ]
' "$app" "$screenshot"
