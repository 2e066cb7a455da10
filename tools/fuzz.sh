#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs one of them.
# Usage: tools/fuzz.sh [TARGET] [SECONDS] [extra libFuzzer flags...]
#   TARGET   state_blob (default), preset_file, audio_file, or vst3_state / lv2_state
#            (the built VST3 / LV2 binary through its format's own state entry point)
#   SECONDS  how long to fuzz (default 60; 0 for no limit, e.g. with -runs=N)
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
binary="prismet_fuzz_$target"
program="$build/tests/fuzz/$binary"
case "$target" in
    vst3_state|lv2_state)
        binary=prismet_fuzz_wrapper_state
        program="$build/tests/fuzz/${binary}_artefacts/RelWithDebInfo/$binary"
        export PRISMET_FUZZ_FORMAT="${target%_state}" ;;
esac
# The LV2 helper loads the instrumented bundle at build time, after the sanitizer
# runtime's preferred place in the load order: let it.
ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 cmake --build "$build" --target "$binary" --parallel "$(nproc)"

# Fuzz builds link the shared sanitizer runtime (so that the wrapper target and the
# instrumented bundles share one); the fuzz programs load it first.
asanRuntime="$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)"

corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
cp -n "$root/tests/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true

# Audio seeds are small files of every format, made here with sox and ffmpeg.
if [ "$target" = audio_file ]; then
    seed="$corpus/seed-source.wav"
    sox -n -r 44100 -c 2 -b 16 "$seed" synth 0.2 sine 440 sine 660 gain -6
    sox -n -r 22050 -c 1 -b 8 "$corpus/seed-u8.wav" synth 0.1 sine 440
    sox -n -r 48000 -c 2 -b 24 "$corpus/seed-24.aiff" synth 0.1 sine 440
    sox -n -r 96000 -c 2 -b 24 "$corpus/seed-96k.flac" synth 0.1 sine 440
    for spec in "float64.wav:pcm_f64le" "rf64.wav:pcm_s16le -rf64 always" "alac.m4a:alac" "aac.m4a:aac" \
                "mp3.mp3:libmp3lame" "opus.opus:libopus" "vorbis.ogg:libvorbis" "aifc.aifc:pcm_f32be" "flac.flac:flac" \
                "wavpack.wv:wavpack" "ac3.ac3:ac3" "eac3.eac3:eac3" "pcm.mov:pcm_s24le" "aac.mp4:aac"; do
        name=${spec%%:*}; codec=${spec#*:}
        # shellcheck disable=SC2086
        ffmpeg -v error -y -i "$seed" -c:a $codec "$corpus/seed-$name"
    done
    ffmpeg -v error -y -f lavfi -i "sine=f=440:d=0.1" -ac 6 -c:a pcm_s16le "$corpus/seed-surround.wav"
    # MXF carries its audio beside a picture: a few black frames and two audio streams.
    ffmpeg -v error -y -f lavfi -i "color=c=black:s=32x32:d=0.2:r=25" -i "$seed" -i "$seed" -map 0 -map 1 -map 2 \
        -c:v mpeg2video -c:a pcm_s24le -ar 48000 -f mxf "$corpus/seed-two-streams.mxf"
fi

# Preset seeds come from the system itself: the factory presets and a preset with references.
if [ "$target" = preset_file ]; then
    cmake --build "$build" --target prismet_make_preset_seeds --parallel "$(nproc)"
    LD_PRELOAD="$asanRuntime" "$build/tests/fuzz/prismet_make_preset_seeds" "$corpus"
fi

# Wrapper seeds are real saved states, written by the fuzzer itself before it starts.
# The framework inside the bundles keeps singletons to the end of the process: leak
# checking is for the system's own fuzz targets.
case "$target" in
    vst3_state|lv2_state)
        export PRISMET_FUZZ_SEEDS="$corpus" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" ;;
esac

cd "$findings"
LD_PRELOAD="$asanRuntime" "$program" -max_total_time="$seconds" -print_final_stats=1 \
    -rss_limit_mb=2048 -timeout=10 "$@" "$corpus"
