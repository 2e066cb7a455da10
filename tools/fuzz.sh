#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs one of them.
# Usage: tools/fuzz.sh [TARGET] [SECONDS] [extra libFuzzer flags...]
#   TARGET   state_blob (default) or preset_file
#   SECONDS  how long to fuzz (default 60)
# Findings are written to build-fuzz/findings/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:-state_blob}"
seconds="${2:-60}"
shift $(( $# > 2 ? 2 : $# ))

if ! command -v clang++ >/dev/null || [ ! -d /usr/lib/llvm-14/lib/clang ] || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "Installing clang and its fuzzing runtime"
    sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
fi

build="$root/build-fuzz"
export CCACHE_SLOPPINESS=time_macros
if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DPRISMET_BUILD_FUZZERS=ON -DPRISMET_BUILD_TESTS=OFF
fi
cmake --build "$build" --target "prismet_fuzz_$target" --parallel "$(nproc)"

corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
cp -n "$root/tests/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true

# Preset seeds come from the system itself: the factory presets and a preset with references.
if [ "$target" = preset_file ]; then
    cmake --build "$build" --target prismet_make_preset_seeds --parallel "$(nproc)"
    "$build/tests/fuzz/prismet_make_preset_seeds" "$corpus"
fi

cd "$findings"
"$build/tests/fuzz/prismet_fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -rss_limit_mb=2048 -timeout=10 "$@" "$corpus"
