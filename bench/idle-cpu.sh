#!/usr/bin/env bash
# What a loaded plug-in costs its host while no editor is open, apart from its audio
# processing: the CPU time of the threads the plug-in's library starts (the framework's
# message and timer threads), in jalv on a private JACK dummy server, over SECONDS.
# Usage: bench/idle-cpu.sh [SECONDS] LV2_BUNDLE...
# Prints, for each bundle, each thread of the host process by name (the audio thread,
# jalv's own and the plug-in's) with its share of one core and its wake-ups a second.
set -euo pipefail

seconds=20
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
[ $# -ge 1 ] || { echo "usage: $0 [SECONDS] LV2_BUNDLE..." >&2; exit 2; }

work=$(mktemp -d)
export JACK_DEFAULT_SERVER="prismet-idle-$$"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 128 >"$work/jackd.log" 2>&1 &
jackPid=$!
trap 'kill $jackPid 2>/dev/null; wait $jackPid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
jack_lsp >/dev/null 2>&1 || { echo "jackd did not start" >&2; cat "$work/jackd.log" >&2; exit 1; }

ticksPerSecond=$(getconf CLK_TCK)

# "tid<TAB>name<TAB>ticks<TAB>wakeups" (utime + stime; voluntary context switches)
# for each thread of PID.
threadTicks() {
    local pid=$1 task
    for task in /proc/"$pid"/task/*; do
        [ -r "$task/stat" ] || continue
        # The name is in parentheses and may hold spaces: the fields after it are counted from ")".
        sed -E 's/^([0-9]+) \((.*)\) (.*)$/\1\t\2\t\3/' "$task/stat" \
            | awk -F'\t' '{ split($3, f, " "); printf "%s\t%s\t%d\t", $1, $2, f[12] + f[13] }'
        awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status"
    done
}

for bundle in "$@"; do
    bundle=$(cd "$bundle" && pwd)
    uri=$(awk '/^<.*>$/ { subject = $0 } /a lv2:.*Plugin/ { print subject; exit }' "$bundle/manifest.ttl" | tr -d '<>')
    lv2Dir="$work/lv2-$RANDOM"
    mkdir -p "$lv2Dir"
    ln -s "$bundle" "$lv2Dir/$(basename "$bundle")"

    # jalv reads commands from its standard input: keep it open and idle.
    mkfifo "$work/stdin"
    LV2_PATH="$lv2Dir" HOME="$work" jalv -i "$uri" <"$work/stdin" >"$work/jalv.log" 2>&1 &
    jalvPid=$!
    exec 7>"$work/stdin"
    sleep 3

    threadTicks $jalvPid | sort >"$work/before"
    sleep "$seconds"
    threadTicks $jalvPid | sort >"$work/after"

    echo "$bundle ($uri), ${seconds} s, by thread: share of one core, wake-ups a second:"
    join -t $'\t' "$work/before" "$work/after" | awk -F'\t' -v s="$seconds" -v hz="$ticksPerSecond" \
        '{ printf "  %-16s %6.2f %%  %7.1f /s\n", $2, 100 * ($6 - $3) / hz / s, ($7 - $4) / s }'
    exec 7>&-
    kill $jalvPid 2>/dev/null; wait $jalvPid 2>/dev/null || true
    rm -f "$work/stdin"
done
