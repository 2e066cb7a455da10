#!/usr/bin/env bash
# End to end: in the standalone app under a virtual display, a factory preset picked
# from the PRESET menu changes the header buttons, the loudness target line and the
# vectorscope view, and survives quitting and restarting, whichever way the app is
# quit: "club" then the window's close button, "broadcast" then Ctrl+C (SIGINT),
# "podcast" then SIGTERM. The settings file must hold the preset after each quit,
# and the restarted window must look as it did before quitting.
# Usage: preset-e2e.sh APP SCREENSHOT-PREFIX
set -u
app=$1
prefix=$2
mkdir -p "$(dirname "$prefix")"
here=$(cd "$(dirname "$0")" && pwd)

source "$here/jack-dummy.sh"

inVirtualDisplay '
    app=$1; prefix=$2
    source "$lib"
    settings="$HOME/.config/KorvelAudio.Prismet.settings"

    start() { startApp "$app"; sleep 2; }
    origin() { python3 "$here/regions.py" origin "$prefix-$1.png"; }

    # The app'"'"'s windows on screen: the main window, and the menu while it is open.
    windows() { xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l; }

    # Opens the PRESET menu and picks item N (1 streaming ... 4 club) with the keyboard
    # once the menu is up (a loaded machine may take a while to show it), then rests
    # the pointer on the product logo.
    pickPreset() {
        read -r x y <<< "$(origin "$1")"
        local before
        before=$(windows)
        xdotool mousemove $((x + 239)) $((y + 26)) click 1
        waitFor 10 bash -c "[ \$(xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l) -gt $before ]" \
            || fail "the PRESET menu did not open"
        sleep 0.3
        for _ in $(seq 1 "$2"); do xdotool key Down; done
        xdotool key Return mousemove $((x + 100)) $((y + 26))
        waitFor 10 bash -c "[ \$(xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l) -le $before ]" \
            || fail "the PRESET menu did not close"
        sleep 0.8
    }

    quitBy() {
        case $1 in
            close) read -r cx cy <<< "$(python3 "$here/regions.py" close "$prefix-$2.png")" || fail "no close button"
                   xdotool mousemove "$cx" "$cy" click 1 ;;
            int)   kill -INT $pid ;;
            term)  kill -TERM $pid ;;
        esac
        waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "the app did not quit after $1"
        wait $pid
    }

    # The state in the settings file: target, vectorscope view, averaging, hold.
    expectSettings() {
        python3 "$here/settings-state.py" "$settings" | python3 -c "
import json, sys
tree = json.load(sys.stdin)
spectrum = next(c for c in tree[\"children\"] if c[\"type\"] == \"Spectrum\")[\"properties\"]
got = (tree[\"properties\"][\"targetLufs\"], tree[\"properties\"][\"vectorView\"], spectrum[\"avg\"], spectrum[\"hold\"])
want = tuple(float(v) for v in sys.argv[1:])
print(\"settings after quitting:\", got)
sys.exit(0 if got == want else 1)" "$@"
    }

    round() { # name, menu item, quit method, target, view, averaging, hold, previous shot
        pickPreset "$8" "$2"
        shoot "$1"
        python3 "$here/regions.py" differ "$prefix-$8.png" "$prefix-$1.png" meter || fail "$1: the target line did not move"
        python3 "$here/regions.py" differ "$prefix-$8.png" "$prefix-$1.png" $9 || fail "$1: the buttons did not change"
        quitBy "$3" "$1"
        echo "$1: quit by $3, status $?"
        expectSettings "$4" "$5" "$6" "$7" || fail "$1: the settings file does not hold the preset"
        start
        shoot "$1-restarted"
        python3 "$here/regions.py" same "$prefix-$1.png" "$prefix-$1-restarted.png" avg hold win meter \
            || fail "$1: the restarted window differs"
    }

    start
    shoot default
    round club      4 close -9  1 0 1 default     "avg hold scope"
    round broadcast 2 int   -23 0 2 5 club        "avg hold win scope"
    round podcast   3 term  -16 0 1 3 broadcast   "avg hold win"
    quitApp
' "$app" "$prefix"
