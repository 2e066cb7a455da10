#!/usr/bin/env bash
# Installs the system packages the build needs (only those missing), configures
# and builds. Sourced by run.sh and test.sh; quick when nothing changed.
set -euo pipefail

PRISMET_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRISMET_BUILD_DIR="${PRISMET_BUILD_DIR:-$PRISMET_ROOT/build}"
export PRISMET_ROOT PRISMET_BUILD_DIR

prismet_packages=(
    build-essential cmake ninja-build pkgconf ccache
    juce-modules-source libjack-jackd2-dev
    googletest libgtest-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth x11-utils imagemagick
    jackd2 jalv lilv-utils sox lame python3 libebur128-dev libfftw3-dev xdotool chromium
    libavformat-dev libavcodec-dev libavutil-dev ffmpeg
    dpkg-dev lintian desktop-file-utils man-db file bsdextrautils serdi
    libcli11-dev nlohmann-json3-dev parallel loudgain libswresample-dev
)

prismet_install_packages() {
    local missing=()
    local pkg
    for pkg in "${prismet_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Packages are missing and sudo is not available: ${missing[*]}" >&2; exit 1; }
        sudo=(sudo)
    fi
    # jackd2 asks about real-time priority; answer for it.
    echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo[@]}" debconf-set-selections 2>/dev/null || true
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

prismet_configure() {
    export CCACHE_SLOPPINESS=time_macros
    export CCACHE_BASEDIR="$PRISMET_ROOT"
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    if [ ! -f "$PRISMET_BUILD_DIR/build.ninja" ]; then
        cmake -S "$PRISMET_ROOT" -B "$PRISMET_BUILD_DIR" -G Ninja \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_COMPILER_LAUNCHER=ccache \
            -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
            "$@"
    fi
}

prismet_build() {
    cmake --build "$PRISMET_BUILD_DIR" --parallel "$(nproc)" "$@"
}
