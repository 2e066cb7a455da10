#pragma once

#include "../../analysis/SpectrumAnalyzer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/**
    Reference curves from audio: the long-term RMS-average spectrum of a file's
    first three minutes (LOAD), or of the live analyser's running power sums
    (SNAP), on the spectrum pane's 480-point display grid. Plain arithmetic on a
    caller's thread; nothing is shared.
*/
namespace ReferenceAnalysis
{
    /** The live analyser's transform and window, so file and live levels compare. */
    constexpr int fftOrder = SpectrumAnalyzer::fftOrder;
    constexpr int fftSize = SpectrumAnalyzer::fftSize;
    constexpr int numBins = SpectrumAnalyzer::numBins;
    /** 50 % overlap. */
    constexpr int hopSize = fftSize / 2;
    /** Only the first three minutes of a file are analysed. */
    constexpr double maxSeconds = 180.0;
    /** The live analyser's magnitude normalisation. */
    constexpr double magnitudeScale = 1.0 / SpectrumAnalyzer::hopSize;

    struct Result
    {
        /** The display grid (480 dB values, resampled by power as SNAP's are); empty
            when nothing could be analysed. */
        std::vector<float> grid;
        /** The file name without its extension, upper-cased ("MIX_V3"). */
        juce::String name;
        /** FFT frames averaged. */
        int frames = 0;
        /** Why the grid is empty, when it is. */
        juce::String error;
    };

    /** Levels in dB from summed powers over `frames` frames: 20 log10 sqrt(p / frames),
        -100 where that is not above -100, at most 0; all -100 without frames. */
    std::vector<float> levelsFromPowerSums (const std::vector<double>& powerSums, std::int64_t frames);

    /** The reference of samples at `sampleRate`: the mono mix (mean of the channels)
        in Hann-windowed 4096-point frames every 2048 samples, their power spectra
        averaged. Only the first 180 s are used; fewer than 4096 samples give none. */
    Result analyseSamples (const juce::AudioBuffer<float>& samples, double sampleRate);

    /** The reference of a file, decoded (AudioFileDecoder) only as far as its first
        180 s. A file that cannot be decoded or is shorter than one frame gives an
        empty grid; one damaged after some frames keeps those frames. */
    Result analyseFile (const juce::File& file);

    /** "mix_v3.wav" -> "MIX_V3". */
    juce::String referenceName (const juce::File& file);
}
