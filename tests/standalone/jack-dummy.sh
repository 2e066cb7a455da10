# Sourced by the end-to-end scripts: starts a private JACK server on the dummy
# driver (48 kHz, 512-frame periods) and a scratch home folder, both removed on exit.
# Sets JACK_DEFAULT_SERVER and `home`; exits 1 if the server does not come up.
# Defines inVirtualDisplay.
sessionDir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
home=$(mktemp -d)
export JACK_DEFAULT_SERVER="prismet-e2e-$$"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$home/jackd.log" 2>&1 &
jackPid=$!
trap 'kill $jackPid 2>/dev/null; wait $jackPid 2>/dev/null; rm -rf "$home"' EXIT

for _ in $(seq 1 50); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done
jack_lsp >/dev/null 2>&1 || { echo "jackd did not start"; cat "$home/jackd.log"; exit 1; }

# Runs BODY (a bash program; its arguments are ARGS) on a virtual display of SCREEN
# (default 1280x1024) with the scratch home, `lib` naming app-session.sh and `here`
# this folder: inVirtualDisplay [--screen WxH] BODY ARGS...
inVirtualDisplay() {
    local screen=1280x1024
    [ "$1" != --screen ] || { screen=$2; shift 2; }
    local body=$1; shift
    HOME="$home" lib="$sessionDir/app-session.sh" here="$sessionDir" xvfb-run -a -s "-screen 0 ${screen}x24" bash -c "$body" _ "$@"
}
