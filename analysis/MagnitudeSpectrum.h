#pragma once

#include <juce_core/juce_core.h>

/**
    The magnitude spectrum of a block of real samples, computed with FFTW.

    The framework's FFT class on Linux either runs its own fallback engine (about
    ten times slower at 4096 points) or, with FFTW enabled, executes an
    out-of-place plan in place, which makes FFTW allocate on every call: neither
    suits the audio thread. This class keeps its own aligned, out-of-place
    buffers and shares one FFTW plan per size across the process, planned once
    (serialised, as FFTW's planner requires) and executed with FFTW's thread-safe
    new-array interface.

    [any thread] Construction plans on first use and allocates; `perform` never
    allocates or blocks and may run concurrently on different objects.
*/
class MagnitudeSpectrum
{
public:
    /** For transforms of 2^order points. */
    explicit MagnitudeSpectrum (int order);
    ~MagnitudeSpectrum();

    int getSize() const noexcept { return size; }

    /** The input buffer to fill with `getSize()` samples before `perform`. */
    float* getInput() noexcept { return input; }

    /** Transforms the input and writes |X[k]| for k = 0 ... size / 2 - 1 into
        `magnitudes` (as the framework's frequency-only transform would; the
        Nyquist bin is left out). [audio thread] */
    void perform (float* magnitudes) noexcept;

private:
    const int size;
    float* input = nullptr;
    void* output = nullptr;  // fftwf_complex[size / 2 + 1]
    void* plan = nullptr;    // shared, owned by the process-wide cache

    JUCE_DECLARE_NON_COPYABLE (MagnitudeSpectrum)
};
