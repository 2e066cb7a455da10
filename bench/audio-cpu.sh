#!/usr/bin/env bash
# Audio-side CPU cost of one Prismet instance as an LV2 plug-in, against peers that
# do the same jobs, measured side by side in one run.
#
# A private JACK server on the dummy driver (48 kHz, 128-frame periods) plays the
# benchmarks' changing programme (build/bench/prismet_bench_jack_programme: coloured
# noise and a tone changing every 200 to 450 ms, kicks and hi-hat ticks, peaking a
# little under full scale) into every plug-in at once. Each plug-in runs in its own
# console `jalv` (no window) with both audio inputs connected to the programme:
#   prismet   the Prismet LV2 bundle of the build
#   x42 four  x42-plugins' EBU R128 meter, goniometer, 30-band stereo spectrum and
#             phase wheel (meters#EBUr128, #goniometer, #spectr30stereo, #phasewheel),
#             one jalv each: together they do what one Prismet does
#   empty     x42-plugins' stereo router (stereoroute): a stereo pass-through that
#             does next to nothing, so what it costs is the host's share (jalv, JACK
#             client, port buffers); it runs once per jalv of the others
# All these processes run for the whole measurement; every round reads each process's
# CPU time (user + system, /proc/<pid>/stat, all threads) over the same interval;
# the whole run is also given from the threads' schedstat, in nanoseconds.
# "net" subtracts the empty plug-in's share once per jalv: Prismet minus one empty,
# the four meters minus four empties. The ratio to the four less one empty only is
# printed beside it.
#
# Usage: bench/audio-cpu.sh [--also DIR] [ROUNDS] [SECONDS]
#   --also   a folder holding another build's Prismet.lv2 (an earlier commit's, say),
#            run as a seventh process, "other", beside the rest: before and after
#            measured in the same run
#   ROUNDS   measuring intervals, default 5; SECONDS each, default 20
# Needs jackd2, jalv, x42-plugins and the built LV2 bundle and programme player.
set -u
here=$(cd "$(dirname "$0")" && pwd)
alsoDir=
if [ "${1:-}" = --also ]; then alsoDir=$(cd "$2" && pwd) || exit 1; shift 2; fi
rounds=${1:-5}
seconds=${2:-20}
build=${PRISMET_BUILD_DIR:-$here/../build}
player=$build/bench/prismet_bench_jack_programme
bundleDir=$build/Prismet_artefacts/RelWithDebInfo/LV2
prismetUri=https://korvel.audio/plugins/prismet
x42=http://gareus.org/oss/lv2
emptyUri=$x42/stereoroute
meters=(meters#EBUr128 meters#goniometer meters#spectr30stereo meters#phasewheel)

[ -x "$player" ] || { echo "no programme player at $player (build prismet_bench_jack_programme)"; exit 1; }
[ -d "$bundleDir/Prismet.lv2" ] || { echo "no LV2 bundle in $bundleDir (build Prismet_LV2)"; exit 1; }
for tool in jackd jalv jack_lsp jack_connect; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install jackd2 jalv)"; exit 1; }
done
[ -z "$alsoDir" ] || [ -d "$alsoDir/Prismet.lv2" ] || { echo "no Prismet.lv2 in $alsoDir"; exit 1; }
systemLv2Path=${LV2_PATH:-/usr/lib/lv2:/usr/local/lib/lv2}
export LV2_PATH="$bundleDir:$systemLv2Path"
for uri in "$emptyUri" "${meters[@]/#/$x42/}" "$prismetUri"; do
    lv2info "$uri" >/dev/null 2>&1 || { echo "LV2 plug-in $uri not found (apt-get install x42-plugins?)"; exit 1; }
done

scratch=$(mktemp -d)
export HOME="$scratch"
# One name for every run: a server that did not unregister (killed, say) leaves its
# entry in JACK's registry, which holds a handful, and only a server of the same
# name takes an entry back.
export JACK_DEFAULT_SERVER="prismet-audio-cpu"
pids=()
# Every jalv reads its console from this pipe, held open by fd 3: closing it ends
# them (end of input); one that is still there a moment later is killed.
mkfifo "$scratch/console"
exec 3<>"$scratch/console"
anyAlive() { for p in "$@"; do kill -0 "$p" 2>/dev/null && return 0; done; return 1; }
cleanup() {
    exec 3>&-
    for _ in $(seq 1 50); do anyAlive "${pids[@]}" || break; sleep 0.1; done
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for _ in $(seq 1 30); do anyAlive "${pids[@]}" || break; sleep 0.1; done
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    # The server unregisters only once it has seen its clients go.
    sleep 1
    [ -z "${jackPid:-}" ] || { kill "$jackPid" 2>/dev/null; wait "$jackPid" 2>/dev/null; }
    rm -rf "$scratch"
}
trap cleanup EXIT

jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 128 >"$scratch/jackd.log" 2>&1 &
jackPid=$!
for _ in $(seq 1 50); do timeout 5 jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
{ timeout 5 jack_lsp >/dev/null 2>&1 && kill -0 "$jackPid" 2>/dev/null; } \
    || { echo "jackd did not start (is another run of this script going?)"; cat "$scratch/jackd.log"; exit 1; }

"$player" programme >"$scratch/player.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do timeout 5 jack_lsp programme:out_2 | grep -q . && break; sleep 0.1; done

# Starts `jalv` for a plug-in as JACK client NAME (with LV2_PATH, if given, as its
# plug-in path) and connects the programme to its first two audio inputs. JACK tools
# are cut off after 5 s: one can block on a busy server.
names=() procs=()
connect() {   # a connection that a timed-out try made counts
    timeout 5 jack_connect "$1" "$2" 2>/dev/null || timeout 5 jack_lsp -c "$1" | grep -qxF "   $2"
}
startPlugin() {
    local name=$1 uri=$2 path=${3:-$LV2_PATH}
    LV2_PATH="$path" jalv -x -n "$name" "$uri" <"$scratch/console" >"$scratch/$name.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    local inputs=()
    for _ in $(seq 1 100); do
        mapfile -t inputs < <(timeout 5 jack_lsp -p "$name:" | awk '/^[^ \t]/ { port = $0 } /properties: input/ { print port }')
        [ ${#inputs[@]} -ge 2 ] && break
        sleep 0.1
    done
    [ ${#inputs[@]} -ge 2 ] || { echo "$name ($uri) did not come up with two audio inputs"; cat "$scratch/$name.log"; exit 1; }
    connect programme:out_1 "${inputs[0]}" && connect programme:out_2 "${inputs[1]}" \
        || { echo "could not connect $name"; exit 1; }
    names+=("$name"); procs+=("$pid")
}

for k in 1 2 3 4 5; do startPlugin "empty$k" "$emptyUri"; done
startPlugin prismet "$prismetUri"
[ -z "$alsoDir" ] || startPlugin other "$prismetUri" "$alsoDir:$systemLv2Path"
for k in "${!meters[@]}"; do startPlugin "x42_$k" "$x42/${meters[$k]}"; done

sleep 5
ticks=$(getconf CLK_TCK)
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The same on-CPU time in nanoseconds, summed over the process's threads: a tick is
# 0.05 % of a core over 20 s, about the size of the differences worth seeing.
cpuNs() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f\n", ns }'; }

echo "audio-side CPU, JACK dummy 48 kHz / 128 frames, changing programme; ${rounds} x ${seconds} s"
echo "share of one core in %: prismet, x42 four (sum of four), empty (mean of five);"
echo "net: prismet less one empty, x42 four less four empties (one per jalv), ratio prismet-net / x42-four-net;"
echo "also the four less one empty only, and prismet-net's ratio to that"
declare -A total totalNs
for name in "${names[@]}"; do total[$name]=0; totalNs[$name]=0; done
totalSeconds=0

report() {   # label prismet x42sum emptyMean [name]
    awk -v label="$1" -v p="$2" -v x="$3" -v e="$4" -v who="${5:-prismet}" 'BEGIN {
        pn = p - e; xn = x - 4 * e; x1 = x - e
        printf "  %-8s %s %5.2f  x42 four %5.2f  empty %5.2f | net: %s %5.2f  x42 four %5.2f  ratio %4.2f | x42 four less one empty %5.2f  ratio %4.2f\n",
               label, who, p, x, e, who, pn, xn, (xn > 0 ? pn / xn : 0), x1, (x1 > 0 ? pn / x1 : 0) }'
}

for round in $(seq 1 "$rounds"); do
    declare -A before beforeNs
    for k in "${!names[@]}"; do before[${names[$k]}]=$(cpuTicks "${procs[$k]}"); beforeNs[${names[$k]}]=$(cpuNs "${procs[$k]}"); done
    start=$(date +%s.%N)
    sleep "$seconds"
    declare -A used
    for k in "${!names[@]}"; do
        used[${names[$k]}]=$(( $(cpuTicks "${procs[$k]}") - ${before[${names[$k]}]} ))
        totalNs[${names[$k]}]=$(( totalNs[${names[$k]}] + $(cpuNs "${procs[$k]}") - ${beforeNs[${names[$k]}]} ))
    done
    end=$(date +%s.%N)
    interval=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
    totalSeconds=$(awk -v a="$totalSeconds" -v b="$interval" 'BEGIN { print a + b }')
    share() { awk -v t="$1" -v hz="$ticks" -v s="$2" 'BEGIN { print 100 * t / hz / s }'; }
    x42=$(( used[x42_0] + used[x42_1] + used[x42_2] + used[x42_3] ))
    empty=$(( used[empty1] + used[empty2] + used[empty3] + used[empty4] + used[empty5] ))
    report "round$round" "$(share "${used[prismet]}" "$interval")" "$(share "$x42" "$interval")" \
           "$(share "$empty" "$interval" | awk '{ print $1 / 5 }')"
    [ -z "$alsoDir" ] || report "" "$(share "${used[other]}" "$interval")" "$(share "$x42" "$interval")" \
           "$(share "$empty" "$interval" | awk '{ print $1 / 5 }')" "  other"
    for name in "${names[@]}"; do total[$name]=$(( total[$name] + used[$name] )); done
done

share() { awk -v t="$1" -v hz="$ticks" -v s="$totalSeconds" 'BEGIN { print 100 * t / hz / s }'; }
echo "whole run:"
for k in 0 1 2 3; do printf "  %-22s %5.2f %%\n" "${meters[$k]}" "$(share "${total[x42_$k]}")"; done
x42=$(( total[x42_0] + total[x42_1] + total[x42_2] + total[x42_3] ))
empty=$(( total[empty1] + total[empty2] + total[empty3] + total[empty4] + total[empty5] ))
report "total" "$(share "${total[prismet]}")" "$(share "$x42")" "$(share "$empty" | awk '{ print $1 / 5 }')"
[ -z "$alsoDir" ] || { echo "other: $alsoDir/Prismet.lv2"
    report "" "$(share "${total[other]}")" "$(share "$x42")" "$(share "$empty" | awk '{ print $1 / 5 }')" "  other"; }
shareNs() { awk -v t="$1" -v s="$totalSeconds" 'BEGIN { print 100 * t / 1e9 / s }'; }
echo "whole run from /proc/<pid>/task/*/schedstat (on-CPU nanoseconds):"
x42=$(( totalNs[x42_0] + totalNs[x42_1] + totalNs[x42_2] + totalNs[x42_3] ))
empty=$(( totalNs[empty1] + totalNs[empty2] + totalNs[empty3] + totalNs[empty4] + totalNs[empty5] ))
report "total" "$(shareNs "${totalNs[prismet]}")" "$(shareNs "$x42")" "$(shareNs "$empty" | awk '{ print $1 / 5 }')"
[ -z "$alsoDir" ] || report "" "$(shareNs "${totalNs[other]}")" "$(shareNs "$x42")" "$(shareNs "$empty" | awk '{ print $1 / 5 }')" "  other"
late=$(grep -c "Process error" "$scratch/jackd.log")
[ "$late" -eq 0 ] || echo "(the server reported $late late cycles: a loaded machine; every peer ran through the same ones)"
