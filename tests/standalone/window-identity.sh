#!/usr/bin/env bash
# The app's window as the desktop sees it, under a virtual display with no JACK
# server and no sound card: its WM_CLASS is the desktop entry's StartupWMClass, it
# carries an icon (_NET_WM_ICON), and a bar says that no audio device is open and
# where one is chosen; its button opens the Audio/MIDI Settings dialog, whose class
# is the app's too. The screenshot with the bar is kept.
# Usage: window-identity.sh APP DESKTOP_ENTRY SCREENSHOT.png
set -u
app=$1
desktop=$2
screenshot=$3
mkdir -p "$(dirname "$screenshot")"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

wmClass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wmClass" ] || { echo "the desktop entry names no StartupWMClass"; exit 1; }

# No JACK server may answer: a private server name that nothing runs.
HOME="$home" JACK_DEFAULT_SERVER="prismet-none-$$" JACK_NO_START_SERVER=1 \
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    app=$1; screenshot=$2; wmClass=$3
    fail() { echo "FAIL: $1"; kill -9 $pid 2>/dev/null; exit 1; }

    "$app" &
    pid=$!
    for _ in $(seq 1 200); do
        id=$(xdotool search --name "^Prismet$" 2>/dev/null | head -1)
        [ -n "$id" ] && break
        kill -0 $pid 2>/dev/null || { echo "the app exited before showing its window"; exit 1; }
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window appeared"
    sleep 1.5

    xprop -id "$id" WM_CLASS > "$HOME/wmclass.txt"
    cat "$HOME/wmclass.txt"
    grep -qx "WM_CLASS(STRING) = \"$wmClass\", \"$wmClass\"" "$HOME/wmclass.txt" || fail "WM_CLASS is not $wmClass"

    xprop -id "$id" -f _NET_WM_ICON 32c " = \$0+" _NET_WM_ICON > "$HOME/icon.txt"
    head -c 200 "$HOME/icon.txt"; echo
    grep -q "^_NET_WM_ICON(CARDINAL) = 64, 64," "$HOME/icon.txt" || fail "the window has no 64 x 64 icon"
    # The icon is not blank: its pixels hold more than one colour.
    colours=$(sed "s/^_NET_WM_ICON(CARDINAL) = 64, 64, //" "$HOME/icon.txt" | tr -d " " | tr "," "\n" | sort -u | wc -l)
    echo "colours in the icon: $colours"
    [ "$colours" -ge 3 ] || fail "the icon is blank"

    import -window root "$screenshot"
    count() { convert "$screenshot" -fill black +opaque "$1" -fill white -opaque "$1" -format "%[fx:round(mean*w*h)]" info:; }
    bar=$(count "#2B2310")
    echo "pixels of the no-device bar: $bar"
    [ "$bar" -ge 10000 ] || fail "no bar says that no audio device is open"

    # The bar'"'"'s button, at the right end of the bar (the window'"'"'s bottom edge).
    eval "$(xdotool getwindowgeometry --shell "$id")"
    # On a loaded machine the first click can come before the bar takes clicks: one
    # more after 5 s, then up to 15 s in all for the dialog.
    xdotool mousemove $((X + WIDTH - 90)) $((Y + HEIGHT - 28)) click 1
    for attempt in $(seq 1 150); do
        dialog=$(xdotool search --name "^Audio/MIDI Settings$" 2>/dev/null | head -1)
        [ -n "$dialog" ] && break
        [ "$attempt" -eq 50 ] && xdotool mousemove $((X + WIDTH - 90)) $((Y + HEIGHT - 28)) click 1
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "the bar'"'"'s button opens no Audio/MIDI Settings dialog"
    xprop -id "$dialog" WM_CLASS | tee "$HOME/dialogclass.txt"
    grep -qx "WM_CLASS(STRING) = \"$wmClass\", \"$wmClass\"" "$HOME/dialogclass.txt" || fail "the dialog'"'"'s WM_CLASS is not $wmClass"

    kill -INT $pid
    for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && fail "the app did not quit"
    wait $pid
    status=$?
    echo "exit status: $status"
    [ "$status" -eq 0 ]
' _ "$app" "$screenshot" "$wmClass"
