#!/usr/bin/env bash
# Builds the Debian package prismet_<version>_amd64.deb in build/ (plug-ins, app,
# prismet-analyze, desktop entry, icons, manual page and licence).
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

prismet_install_packages
prismet_configure
prismet_build --target Prismet_VST3 Prismet_LV2 Prismet_Standalone prismet-analyze prismet_package_files

cd "$PRISMET_BUILD_DIR"
cpack -G DEB -C RelWithDebInfo
ls -1 "$PRISMET_BUILD_DIR"/prismet_*.deb
