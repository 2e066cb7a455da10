#pragma once

#include "MagnitudeSpectrum.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/**
    Live magnitude spectrum of the mono sum: a Hann-windowed 4096-point FFT every
    1024 samples (75 % overlap). For each of the lower 2048 bins (bin k centred at
    k x sampleRate / 4096 Hz) it keeps a smoothed level and a peak-hold level in dB
    (-100 ... 0) and a running sum of linear power for long-term averages.

    Threads: `prepare` and `reset` on the host thread while audio is stopped;
    `pushBlock` on the audio thread, which runs each FFT inline and takes
    `resultLock` once per frame for the per-bin update; the getters,
    `resetPeakHold`, `resetAverage` and `copyPowerSum` on the message thread under
    the same lock. The settings are relaxed atomics written by the message thread.
*/
class SpectrumAnalyzer
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2;
    static constexpr int hopSize = 1024;
    static constexpr float floorDb = -100.0f;

    /** The averaging presets: FAST, MED, SLOW. */
    struct AveragingPreset
    {
        float riseCoeff, fallCoeff;
    };
    static constexpr AveragingPreset averagingPresets[3] = { { 0.2f, 0.6f }, { 0.5f, 0.85f }, { 0.8f, 0.95f } };

    SpectrumAnalyzer();

    /** The analysis window: a symmetric Hann window of `fftSize` points with unity
        coherent gain (its coefficients sum to `fftSize`). [any thread] */
    static std::vector<float> makeWindow();

    /** Stores the rate, plans the transform (first time only) and clears everything.
        Until then `pushBlock` does nothing. [host thread] */
    void prepare (double sampleRate);

    /** Clears the FIFO, results, sums and `newFrame`; settings are kept. [host thread] */
    void reset();

    /** Feeds the mono sum ((L + R) / 2, or channel 0 alone for one channel) and runs
        an FFT frame every 1024 samples. Does nothing for no channels or samples
        and before the first `prepare`.
        [audio thread] Never allocates. */
    void pushBlock (const juce::AudioBuffer<float>& block) noexcept;

    /** Copies the 2048 smoothed levels in dB. [message thread] */
    void getMagnitudesDb (std::vector<float>& destination) const;

    /** Copies the 2048 peak-hold levels in dB. [message thread] */
    void getPeakHoldDb (std::vector<float>& destination) const;

    /** Copies the 2048 power sums and returns the number of frames they hold. [message thread] */
    std::int64_t copyPowerSum (std::vector<double>& destination) const;

    /** Drops every held peak to -100 dB. [message thread] */
    void resetPeakHold();

    /** Restarts the long-term power sums. [message thread] */
    void resetAverage();

    /** Applies one of the averaging presets (0 FAST, 1 MED, 2 SLOW); others are ignored.
        [message thread] */
    void setAveragingMode (int mode) noexcept;

    /** Steps the averaging FAST -> MED -> SLOW -> FAST (any other mode goes to FAST)
        and applies the new preset. [message thread] */
    void cycleAveragingMode() noexcept;

    /** The hold time in FFT frames for a hold in seconds at a rate: at least 1. */
    static int holdFramesFor (double sampleRate, float holdSeconds) noexcept;

    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<bool> newFrame { false };
    std::atomic<int> averagingMode { 1 };
    std::atomic<float> riseCoeff { 0.5f };
    std::atomic<float> fallCoeff { 0.85f };
    std::atomic<float> peakHoldSeconds { 3.0f };
    const float peakDecayDb = 1.5f;

    /** The frames analysed since the last reset of the sums. [any thread] */
    std::int64_t getFrameCount() const;

private:
    void performFFT() noexcept;

    /** Made by the first `prepare`: planning costs more than minutes of audio
        cost to analyse, so a processor that never shows a spectrum never plans. */
    std::unique_ptr<MagnitudeSpectrum> transform;
    juce::Array<float> window;
    std::vector<float> fifo;
    int fifoIndex = 0;
    int hopCounter = 0;

    juce::CriticalSection resultLock;
    std::vector<float> magnitudesDb;
    std::vector<float> peakHoldDb;
    std::vector<int> holdCounters;
    std::vector<double> powerSum;
    std::int64_t frameCount = 0;

    /** Per-frame levels before the lock is taken, so the lock covers only the update. */
    std::vector<float> frameLevelsDb;
    std::vector<float> frameMagnitudes;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzer)
};
