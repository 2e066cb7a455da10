# Sourced inside the virtual display by the end-to-end scripts: runs the standalone
# app against the JACK server of jack-dummy.sh and drives it.

waitFor() { # seconds, command...
    # Each try is cut off after 5 s: a JACK tool can block on a busy server.
    local limit=$1; shift
    for _ in $(seq 1 $((limit * 10))); do timeout 5 "$@" && return 0; sleep 0.1; done
    return 1
}

# Kills the app and any tone client, says why, and fails the script.
fail() { echo "$1"; kill -9 ${pid:-} ${tone:-} ${tones[@]:-} 2>/dev/null; exit 1; }

# Starts APP and waits for its JACK input ports; sets `pid`.
startApp() {
    "$1" >/dev/null 2>&1 &
    pid=$!
    waitFor 20 bash -c "jack_lsp 2>/dev/null | grep -q \"KorvelAudio.Prismet:in_2\"" || fail "the app did not open its JACK ports"
}

# Plays JACK's test tone client into the app's two inputs; sets `tone`.
playTestTone() {
    jack_simple_client >/dev/null 2>&1 &
    tone=$!
    waitFor 10 bash -c "jack_lsp 2>/dev/null | grep -q \"jack_simple_client:output2\"" || fail "the tone client did not start"
    jack_connect jack_simple_client:output1 KorvelAudio.Prismet:in_1
    jack_connect jack_simple_client:output2 KorvelAudio.Prismet:in_2
}

# Plays PLAYER (a JACK client with ports out_1 and out_2, such as the benchmarks'
# programme player) into the app's two inputs; sets `tone`: playClient PLAYER NAME.
playClient() {
    "$1" "$2" >/dev/null 2>&1 &
    tone=$!
    waitFor 10 bash -c "jack_lsp 2>/dev/null | grep -q \"$2:out_2\"" || fail "the client $2 did not start"
    jack_connect "$2:out_1" KorvelAudio.Prismet:in_1
    jack_connect "$2:out_2" KorvelAudio.Prismet:in_2
}

# Stops the tone and asks the app to quit (SIGINT, the framework's clean-quit path);
# returns the app's exit status.
quitApp() {
    kill ${tone:-} 2>/dev/null
    kill -INT $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "the app did not quit"
    wait $pid
}

# Plays a steady tone from a jack_metro client (900 ms beats, one a second) into
# both inputs: playMetro NAME FREQUENCY AMPLITUDE. Adds its pid to `tones`.
playMetro() {
    jack_metro -n "$1" -b 60 -D 900 -a 1 -d 1 -f "$2" -A "$3" >/dev/null 2>&1 &
    tones+=($!)
    waitFor 10 bash -c "jack_lsp 2>/dev/null | grep -q \"^$1:\"" || fail "the tone $1 did not start"
    local port
    port=$(jack_lsp | grep "^$1:" | head -1)
    jack_connect "$port" KorvelAudio.Prismet:in_1
    jack_connect "$port" KorvelAudio.Prismet:in_2
}

# The whole virtual screen as PREFIX-NAME.png: shoot NAME (uses `prefix`).
shoot() { import -window root "$prefix-$1.png"; }

# A click at (DX, DY) from the window's top-left (`x`, `y`), then the pointer moves
# off the panes and the window settles: clickAt DX DY.
clickAt() { xdotool mousemove $((x + $1)) $((y + $2)) click 1 mousemove $((x + 100)) $((y + 26)); sleep 0.8; }
