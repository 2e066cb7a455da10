# The command-line tests' bookkeeping: `check DESCRIPTION COMMAND...` runs the
# command, prints ok or FAIL and counts; `finish NAME` prints the tally and fails
# when a check did. Sourced.
failures=0
total=0

check() { # description, condition...
    local what=$1; shift
    total=$((total + 1))
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

finish() { # name
    echo "$1: $((total - failures)) passed, $failures failed"
    [ "$failures" -eq 0 ]
}
