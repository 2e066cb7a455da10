#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/**
    True peak of stereo blocks by 4x oversampling (ITU-R BS.1770-4 Annex 2): each
    block is interpolated to four times its rate with a linear-phase polyphase FIR
    and the largest magnitude of the interpolated samples over both channels is
    the block's true peak.

    The interpolator is a 65-tap Kaiser-windowed sinc (16 taps per phase; the
    phase that lands on the input samples passes them unchanged), each phase
    normalised to unity gain at DC. Being linear-phase, it does not overshoot
    on transients as a recursive half-band interpolator does: it reads the
    inter-sample peaks of EBU Tech 3341 cases 20-23 within 0.2 dB.

    [host thread] `prepare`, `reset`; [audio thread] `process`, which never
    allocates or blocks.
*/
class TruePeakDetector
{
public:
    static constexpr int oversamplingFactor = 4;
    static constexpr int tapsPerPhase = 16;
    static constexpr int numTaps = oversamplingFactor * tapsPerPhase + 1;

    TruePeakDetector();

    /** Sizes the working buffers for blocks of up to `maximumBlockSize` samples and
        clears the filter history. [host thread] Allocates. */
    void prepare (int maximumBlockSize);

    /** Clears the filter history. [host thread] */
    void reset() noexcept;

    /** The largest block `process` accepts; 0 before `prepare`. */
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

    /** The true peak of a stereo block as a linear magnitude (1.0 = full scale).
        The filter history carries over between blocks. Precondition:
        numSamples <= getMaximumBlockSize().
        [audio thread] */
    float process (const float* left, const float* right, int numSamples) noexcept;

private:
    float processChannel (int channel, const float* input, int numSamples) noexcept;

    /** Phase p's taps (p = 1 ... 3): tap k weighs the input k samples back. */
    std::array<std::array<float, tapsPerPhase>, oversamplingFactor> phases {};

    /** Per channel: the last `tapsPerPhase` inputs, then room for a block. */
    std::array<std::vector<float>, 2> lines;
    int maximumBlockSize = 0;
};
