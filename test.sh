#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite through CTest.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

prismet_install_packages
prismet_configure
prismet_build

(cd "$PRISMET_BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)" "$@")

# The official EBU loudness test files, where a copy sits beside the repository.
ebu="${PRISMET_EBU_DIR:-$PRISMET_ROOT/../shared/ebu}"
if [ -d "$ebu" ]; then
    echo "EBU loudness conformance of prismet-analyze on $ebu:"
    "$PRISMET_ROOT/tools/ebu-conformance.sh" "$ebu" "$PRISMET_BUILD_DIR/prismet-analyze"
fi
