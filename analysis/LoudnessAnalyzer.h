#pragma once

#include "LoudnessHistogram.h"
#include "TruePeakDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/**
    Loudness after ITU-R BS.1770 / EBU Tech 3341 and 3342, measured on the audio
    thread: momentary (400 ms) and short-term (3 s) loudness from 100 ms
    sub-blocks, integrated loudness with the absolute and relative gates, loudness
    range, and the 4x-oversampled true peak of each block with its held maximum.

    Units: LUFS for loudness, LU for the range, dBTP for true peak; -100 stands for
    "no value" in every published level.

    Threads: `prepare`, `reset` on the host thread while audio is stopped;
    `pushBlock` on the audio thread; the atomics, `getIntegratedLufs`,
    `getLoudnessRange`, `getMaxMomentaryLufs` and `resetIntegration` from any
    thread. The two histories are the only shared containers, guarded by
    `historyLock`; the audio thread holds it for one addition at most twice per
    100 ms, readers only while copying the used part of a histogram.

    The histories are histograms (LoudnessHistogram) sized at construction: the
    integrated loudness and the range cover everything since the last reset,
    whatever its length, and reading them costs the same after ten hours as after
    a minute.
*/
class LoudnessAnalyzer
{
public:
    static constexpr float noValue = -100.0f;
    /** BS.1770-4 section 2.8: loudness offset of the K-weighted mean square, in dB. */
    static constexpr double loudnessOffsetDb = -0.691;
    /** BS.1770-4 section 2.8: absolute gate, LUFS. Values at or below it are never stored. */
    static constexpr float absoluteGateLufs = -70.0f;
    /** BS.1770-4 section 2.8: relative gate of the integrated loudness, LU. */
    static constexpr float integratedRelativeGateLu = -10.0f;
    /** EBU Tech 3342 section 3: relative gate of the loudness range, LU. */
    static constexpr float rangeRelativeGateLu = -20.0f;
    /** Sub-blocks in the short-term window (3 s of 100 ms). */
    static constexpr int shortTermSubBlocks = 30;
    /** Sub-blocks in the momentary window (400 ms of 100 ms). */
    static constexpr int momentarySubBlocks = 4;
    /** Slices of the finely stepped momentary window: 400 ms evaluated every 10 ms. */
    static constexpr int fineSlicesPerWindow = 40;

    LoudnessAnalyzer();

    /** Sets the rate, recomputes the K-weighting filters, sizes the true-peak
        interpolator for blocks of up to `maximumBlockSize` samples and resets.
        [host thread] Allocates. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Clears all running state and both histories and publishes -100 everywhere.
        Sizes and coefficients stay. [host thread] */
    void reset();

    /** The BS.1770 weight G_i of each input channel, from channel 0 on: 1.0 for left,
        right and centre, 1.41 (+1.5 dB) for the surround channels, 0 for a channel
        left out of the loudness (LFE). Channels beyond the list are ignored by the
        loudness; the true peak covers every channel of the list. The default,
        {1, 1}, measures channel 0 and, if present, channel 1. Weights are clamped to
        0 ... 10; an empty list restores the default. Resets.
        [host thread] Allocates. */
    void setChannelWeights (const std::vector<float>& weights);

    /** The weights in use, one per measured channel. [host thread] */
    const std::vector<float>& getChannelWeights() const noexcept { return channelWeights; }

    /** Measures one block: the channels `setChannelWeights` lists (by default
        channel 0 and, if present, channel 1; a mono block counts one channel). A
        block longer than the prepared size skips only the true peak.
        [audio thread] Never allocates: the histograms are sized at construction. */
    void pushBlock (const juce::AudioBuffer<float>& block) noexcept;

    /** Integrated loudness over the momentary values since the last reset, gated
        absolutely and relatively; -100 when there is none. [any thread] */
    float getIntegratedLufs() const;

    /** Loudness range (10th to 95th percentile of the gated short-term values) in
        LU; 0 with fewer than two usable values. [any thread] */
    float getLoudnessRange() const;

    /** Empties both histories and restarts the held maximum true peak; the running
        windows keep going. [any thread] */
    void resetIntegration();

    /** What `resetIntegration` discards: the histories and the held maxima. */
    struct Integration
    {
        LoudnessHistogram::Snapshot momentary, shortTerm;
        float maxTruePeakDb = -100.0f;
        float maxMomentaryLufs = -100.0f;
        juce::int64 maxMomentaryEndSample = -1;
    };

    /** A copy of what the next reset would discard. [any thread] Allocates. */
    Integration copyIntegration() const;

    /** Undoes a reset: the values of `earlier` (copied just before it) join those
        measured since, and each held maximum is the larger of the two, so the figures
        read as if the reset had not happened. [any thread] Never allocates. */
    void restoreIntegration (const Integration& earlier) noexcept;

    /** The highest momentary loudness since the last reset with the 400 ms window
        evaluated every 10 ms (as EBU Tech 3341 requires of a maximum), LUFS; -100
        while there is none. Separate from the 100 ms `momentaryLufs`. [any thread] */
    float getMaxMomentaryLufs() const noexcept { return maxFineMomentaryLufs.load(); }

    /** Where the highest momentary loudness (`getMaxMomentaryLufs`) was measured: the
        end of its 400 ms window, in samples measured since the last reset; -1 while
        there is none. [any thread] */
    juce::int64 getMaxMomentaryEndSample() const noexcept { return maxFineMomentaryEndSample.load(); }

    /** How much programme the integrated loudness and the loudness range rest on since
        the last reset, in seconds: the stored gating blocks (momentary values above
        -70 LUFS) and short-term values above -70 LUFS, one of each per 100 ms
        sub-block at most. [any thread] */
    double getGatedSeconds() const;
    double getRangeSeconds() const;

    /** Copies the gating blocks (momentary values above -70 LUFS) and the short-term
        values since the last reset: what several programmes pool for their loudness
        as one (an album). [any thread] Allocates. */
    void copyHistories (LoudnessHistogram::Snapshot& momentary, LoudnessHistogram::Snapshot& shortTerm) const;

    /** The K-weighting biquad coefficients, a0 normalised to 1. */
    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    /** BS.1770-4 Annex 1 stage 1 (high shelf) for the sample rate. */
    static Biquad makePreFilter (double sampleRate) noexcept;
    /** BS.1770-4 Annex 1 stage 2 (RLB high-pass) for the sample rate. */
    static Biquad makeRlbFilter (double sampleRate) noexcept;

    std::atomic<float> momentaryLufs { noValue };
    std::atomic<float> shortTermLufs { noValue };
    std::atomic<float> truePeakDb { noValue };
    std::atomic<float> maxTruePeakDb { noValue };
    /** The highest true peak of the last four complete 100 ms sub-blocks (the momentary
        window), dBTP; published with each sub-block, `noValue` after a reset. Readers
        that look at least every 400 ms miss no peak. [audio thread writes, any thread reads] */
    std::atomic<float> momentaryTruePeakDb { noValue };

    /** Sample frames per 100 ms sub-block at the prepared rate. [any thread] */
    int getSubBlockLength() const noexcept { return subBlockLength; }

private:
    struct FilterState
    {
        float z1 = 0.0f, z2 = 0.0f;
    };

    /** K-weights `length` samples of channel `ch` through its filter states and
        returns the sum of their squares. [audio thread] */
    double filterChannel (const float* input, int length, size_t ch) noexcept;
    /** filterChannel for two channels in one loop. [audio thread] */
    void filterPair (const float* inputA, const float* inputB, int length, size_t chA, size_t chB,
                     double& sumA, double& sumB) noexcept;
    void measureTruePeak (const juce::AudioBuffer<float>& block) noexcept;
    void finishSubBlock() noexcept;
    void finishFineSlice() noexcept;
    void appendToHistory (LoudnessHistogram& history, float value) noexcept;

    /** The used part of a history, copied under `historyLock` into this thread's
        scratch snapshot (which keeps its storage between reads). */
    const LoudnessHistogram::Snapshot& snapshotOf (const LoudnessHistogram& history) const;

    static float toLufs (double meanSquare) noexcept;

    Biquad preFilter, rlbFilter;
    std::vector<float> channelWeights { 1.0f, 1.0f };
    std::vector<FilterState> preStates = std::vector<FilterState> (2), rlbStates = std::vector<FilterState> (2);

    double kWeightedSum = 0.0;
    int sampleCount = 0;
    /** The highest block true peak since the current sub-block began, and those of the
        last complete sub-blocks (the momentary window), dBTP. */
    float subBlockTruePeakDb = noValue;
    std::array<float, momentarySubBlocks> recentSubBlockTruePeaksDb { noValue, noValue, noValue, noValue };
    int recentTruePeakIndex = 0;
    int subBlockLength = 4410;
    std::vector<double> subBlockPowers;
    int ringIndex = 0;
    int filledBlocks = 0;

    double fineSliceSum = 0.0;
    int fineSampleCount = 0;
    int fineSliceLength = 441;
    std::array<double, fineSlicesPerWindow> fineSlicePowers {};
    int fineRingIndex = 0;
    int fineFilledSlices = 0;
    std::atomic<float> maxFineMomentaryLufs { noValue };
    std::atomic<juce::int64> maxFineMomentaryEndSample { -1 };
    juce::int64 samplesMeasured = 0;

    juce::CriticalSection historyLock;
    /** Every momentary value above -70 LUFS since the last reset: the gating blocks of
        the integrated loudness. */
    LoudnessHistogram momentaryHistory;
    /** Every short-term value above -70 LUFS since the last reset: the basis of the range. */
    LoudnessHistogram shortTermHistory;

    /** Usable once prepared; blocks longer than its size skip the true peak. The
        first covers channels 0 and 1; with more weighted channels, each further pair
        has one of `moreTruePeaks`. */
    TruePeakDetector truePeak;
    std::vector<TruePeakDetector> moreTruePeaks;
    /** Stands in for the channels of a block flagged as clear. */
    std::vector<float> silence;

    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE (LoudnessAnalyzer)
};
