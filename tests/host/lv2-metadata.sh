#!/usr/bin/env bash
# The LV2 bundle's description as hosts read it: an analyser, no empty mail address
# (an empty IRI resolves to the bundle's own file), no preset without a name.
# Usage: lv2-metadata.sh LV2_BINARY
set -euo pipefail
bundle="$(dirname "$1")"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

grep -q 'a lv2:AnalyserPlugin' "$bundle/dsp.ttl" || fail "the plug-in is not an lv2:AnalyserPlugin"
! grep -q 'foaf:mbox <>' "$bundle"/*.ttl || fail "an empty foaf:mbox"
! grep -q 'rdfs:label ""' "$bundle"/*.ttl || fail "a preset or port with an empty name"

[ $status -eq 0 ] && echo "ok: $bundle describes an analyser with named presets only"
exit $status
