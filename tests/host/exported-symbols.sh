#!/usr/bin/env bash
# Each plug-in binary exports its format's entry points and nothing else: no symbol
# of FFTW, the framework or our own code may be bound to by a host, nor bind to one
# of the host's libraries.
# Usage: exported-symbols.sh LV2_BINARY VST3_BINARY
set -euo pipefail

check() {
    local label="$1" binary="$2"
    shift 2
    local expected actual
    expected="$(printf '%s\n' "$@" | sort)"
    actual="$(nm -D --defined-only "$binary" | awk '{ print $NF }' | sort)"
    if [ "$actual" != "$expected" ]; then
        echo "FAIL: the $label binary exports other symbols than its entry points ($(wc -l <<<"$actual") in all):" >&2
        comm -13 <(echo "$expected") <(echo "$actual") | head -20 >&2
        return 1
    fi
    # Nothing of FFTW may be left to the dynamic linker either, defined or not.
    if nm -D "$binary" | grep -q 'fftw'; then
        echo "FAIL: the $label binary leaves FFTW symbols to the dynamic linker" >&2
        return 1
    fi
    echo "ok: $label exports only $(tr '\n' ' ' <<<"$expected")"
}

status=0
check LV2 "$1" lv2_descriptor lv2ui_descriptor || status=1
check VST3 "$2" GetPluginFactory ModuleEntry ModuleExit || status=1
exit $status
