#!/bin/sh
# The offline analyser links the processor and no pane: none of the window's
# classes may be in its binary.
set -eu
binary="$1"
panes=$(nm -C "$binary" | grep -E ' (SpectrumComponent|VectorScopeComponent|LoudnessMeterComponent|WaveformComponent|TimelineComponent|NimbrelAudioProcessorEditor)::' | head -5 || true)
if [ -n "$panes" ]; then
    echo "$binary links window code:"
    echo "$panes"
    exit 1
fi
nm -C "$binary" | grep -q 'NimbrelAudioProcessor::processBlock' || { echo "$binary has no processor"; exit 1; }
echo "$binary: the processor, no pane"
