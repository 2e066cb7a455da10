#!/usr/bin/env bash
# Builds the Debian packages in build/: prismet_<version>_amd64.deb (the LV2 and
# VST3 plug-ins, the app, its desktop entry, icons and manual page) and
# prismet-analyze_<version>_amd64.deb (the command line and its manual page), each
# with its licence and changelog. The build uses Debian's hardening flags
# (packaging/BuildFlags.cmake).
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

prismet_install_packages
prismet_configure
prismet_build --target Prismet_VST3 Prismet_LV2 Prismet_Standalone prismet-analyze prismet_package_files

cd "$PRISMET_BUILD_DIR"
cpack -G DEB -C RelWithDebInfo
ls -1 "$PRISMET_BUILD_DIR"/prismet*_amd64.deb
