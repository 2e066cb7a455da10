#!/usr/bin/env bash
# Sets up, builds and starts the Prismet standalone application.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

# ./run.sh analyze FILE...: measure files headlessly with prismet-analyze. Set-up
# output goes to stderr so that the analyser's own output (JSON, say) stays clean.
if [ "${1:-}" = "analyze" ]; then
    shift
    {
        prismet_install_packages
        prismet_configure
        prismet_build --target prismet-analyze
    } >&2
    exec "$PRISMET_BUILD_DIR/prismet-analyze" "$@"
fi

prismet_install_packages
prismet_configure
prismet_build --target Prismet_Standalone

app="$PRISMET_BUILD_DIR/Prismet_artefacts/RelWithDebInfo/Standalone/Prismet"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Prismet needs a display to show its window, and none is set (DISPLAY is empty)." >&2
    echo "Built: $app" >&2
    exit 1
fi

exec "$app" "$@"
