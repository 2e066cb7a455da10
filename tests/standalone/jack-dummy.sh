# Sourced by the end-to-end scripts: starts a private JACK server on the dummy
# driver (48 kHz, 512-frame periods) and a scratch home folder, both removed on exit.
# Sets JACK_DEFAULT_SERVER and `home`; exits 1 if the server does not come up.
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
