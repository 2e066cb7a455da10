#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite through CTest.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

prismet_install_packages
prismet_configure
prismet_build

cd "$PRISMET_BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "$@"
