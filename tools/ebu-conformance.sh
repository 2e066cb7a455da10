#!/usr/bin/env bash
# Runs prismet-analyze over the official EBU loudness test files in DIR and checks
# each reading against EBU Tech 3341/3342. Usage: tools/ebu-conformance.sh DIR [ANALYZER]
exec python3 "$(dirname "$0")/ebu_conformance.py" "$@"
