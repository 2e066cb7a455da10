#!/usr/bin/env bash
# Starts the standalone app under a virtual display, waits for its window, keeps a
# screenshot, then asks it to quit (SIGINT, the framework's clean-quit path) and
# checks that it exits with status 0. With no audio server and no sound card, the
# window shows the bar that says no audio device is open.
# Usage: standalone-smoke.sh APP SCREENSHOT.png
set -u

app=$1
screenshot=$2
title="Prismet"
background="#0B0B0B"

if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed" >&2
    exit 1
fi

mkdir -p "$(dirname "$screenshot")"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# No JACK server may answer: a private server name that nothing runs.
HOME="$home" JACK_DEFAULT_SERVER="prismet-none-$$" JACK_NO_START_SERVER=1 \
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    app=$1; screenshot=$2; title=$3; background=$4

    "$app" &
    pid=$!

    for _ in $(seq 1 200); do
        if xwininfo -root -tree 2>/dev/null | grep -q "\"$title\""; then
            found=1
            break
        fi
        kill -0 "$pid" 2>/dev/null || { echo "the app exited before showing its window"; exit 1; }
        sleep 0.1
    done

    if [ -z "${found:-}" ]; then
        echo "no window titled $title appeared"
        kill -9 "$pid"
        exit 1
    fi

    sleep 1
    import -window root "$screenshot"

    # The editor paints its 600 x 500 content in the window background, header and
    # pane colours.
    editorPixels=$(convert "$screenshot" -format %c histogram:info:- | grep -i -e "$background" -e "#121216" -e "#141418" \
        | awk -F: "{ sum += \$1 } END { print sum + 0 }")
    echo "pixels in the editor background colours: ${editorPixels:-0}"
    # The framework'"'"'s "input is muted" bar (light goldenrod yellow) must not show:
    # the app analyses its input from the first start.
    mutedBar=$(convert "$screenshot" -format %c histogram:info:- | grep -i "#FAFAD2" | awk -F: "{ print \$1 + 0 }")
    echo "pixels of the input-muted notice: ${mutedBar:-0}"
    # No JACK server and no sound card here: the bar saying that no audio device is
    # open covers the bottom of the window.
    noDeviceBar=$(convert "$screenshot" -format %c histogram:info:- | grep -i "#2B2310" | awk -F: "{ print \$1 + 0 }")
    echo "pixels of the no-device bar: ${noDeviceBar:-0}"

    kill -INT "$pid"
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done

    if kill -0 "$pid" 2>/dev/null; then
        echo "the app did not quit within 10 s"
        kill -9 "$pid"
        exit 1
    fi

    wait "$pid"
    status=$?
    echo "exit status: $status"
    [ "$status" -eq 0 ] || exit 1
    [ "${editorPixels:-0}" -ge 150000 ] || { echo "the editor is not visible on the screenshot"; exit 1; }
    [ "${mutedBar:-0}" -lt 100 ] || { echo "the input is muted"; exit 1; }
    [ "${noDeviceBar:-0}" -ge 10000 ] || { echo "no bar says that no audio device is open"; exit 1; }
' _ "$app" "$screenshot" "$title" "$background"
