#!/usr/bin/env bash
# End to end: JACK's dummy driver, the standalone app under a virtual display, a
# test tone from a JACK client into the app's inputs. On a screenshot of the window,
# which is kept, the waveform pane must show traces in the left (cyan) and right
# (amber) colours and the vectorscope, spectrum and loudness meter panes their live
# content; then the app quits cleanly.
# Usage: jack-tone-e2e.sh APP SCREENSHOT.png
set -u
app=$1
screenshot=$2
mkdir -p "$(dirname "$screenshot")"

source "$(dirname "$0")/jack-dummy.sh"

HOME="$home" checker="$(dirname "$0")/pane-content.py" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    app=$1; screenshot=$2

    "$app" >/dev/null 2>&1 &
    pid=$!

    waitFor() { # seconds, command...
        local limit=$1; shift
        for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done
        return 1
    }

    waitFor 20 bash -c "jack_lsp 2>/dev/null | grep -q \"KorvelAudio.Prismet:in_2\"" \
        || { echo "the app did not open its JACK ports"; kill -9 $pid; exit 1; }

    jack_simple_client >/dev/null 2>&1 &
    tone=$!
    waitFor 10 bash -c "jack_lsp 2>/dev/null | grep -q \"jack_simple_client:output2\"" \
        || { echo "the tone client did not start"; kill -9 $pid $tone; exit 1; }

    jack_connect jack_simple_client:output1 KorvelAudio.Prismet:in_1
    jack_connect jack_simple_client:output2 KorvelAudio.Prismet:in_2
    sleep 2
    import -window root "$screenshot"
    kill $tone

    count() { convert "$screenshot" -fuzz 20% -fill black +opaque "$1" -fill white -opaque "$1" -format "%[fx:round(mean*w*h)]" info:; }
    cyan=$(count "#4FC3F7")
    amber=$(count "#FFB74D")
    echo "pixels in the left trace colour: $cyan, in the right trace colour: $amber"
    python3 "$checker" "$screenshot"
    panes=$?

    kill -INT $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { echo "the app did not quit"; kill -9 $pid; exit 1; }
    wait $pid
    status=$?
    echo "exit status: $status"

    [ "$cyan" -ge 200 ] || { echo "no left-channel trace"; exit 1; }
    [ "$amber" -ge 200 ] || { echo "no right-channel trace"; exit 1; }
    [ "$panes" -eq 0 ] || { echo "a pane shows no live content"; exit 1; }
    [ "$status" -eq 0 ]
' _ "$app" "$screenshot"
