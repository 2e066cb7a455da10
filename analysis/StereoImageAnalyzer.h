#pragma once

#include "LinkwitzRileyCrossover.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/**
    How the two input channels relate: broadband correlation over the last 1024
    frames (refreshed every 256), balance and width, a six-band split by
    Linkwitz-Riley crossovers at 60, 150, 500, 2000 and 6000 Hz with a correlation
    and a level per band, and a decaying cloud of at most 512 sample pairs for the
    vectorscope.

    Units: correlation -1 ... +1, balance -1 (left only) ... +1 (right only),
    width 0 ... 2, band levels in dB (mean square of both channels).

    Threads: `prepare` and `reset` while audio is stopped; `pushBlock` on the audio
    thread, taking `pointLock` once per block (and once per 64 new points); readers use
    the atomics and `copyPoints` (under `pointLock`) on the message thread.
*/
class StereoImageAnalyzer
{
public:
    /** One vectorscope point. */
    struct VectorPoint
    {
        float left = 0.0f;
        float right = 0.0f;
        /** sqrt(left^2 + right^2). */
        float magnitude = 0.0f;
        /** 1 when created, times `pointDecay` once per processed block (filled in by
            `copyPoints` from the point's age). */
        float intensity = 1.0f;
    };

    static constexpr int numBands = 6;
    static constexpr int numCrossovers = numBands - 1;
    static constexpr std::array<float, numCrossovers> crossoverHz { 60.0f, 150.0f, 500.0f, 2000.0f, 6000.0f };
    static constexpr int ringSize = 1024;
    static constexpr int correlationHop = 256;

    const int pointDecimation = 32;
    const float pointDecay = 0.98f;
    const int maxPoints = 512;

    StereoImageAnalyzer();

    /** Sets up the crossovers for the rate and resets. [host thread] */
    void prepare (double sampleRate);

    /** Clears all running state and publishes the reset values (correlation,
        balance and width 0, band correlations 1, band levels -100). [host thread] */
    void reset();

    /** Analyses `numFrames` stereo frames. [audio thread] Never allocates. */
    void pushBlock (const float* left, const float* right, int numFrames) noexcept;

    /** The band's short name ("SUB", "LOW", "LMD", "MID", "HMD", "HI") for 0 ... 5. */
    static const char* getBandName (int band) noexcept;

    /** Copies the current points (in storage order: once 512 points exist, new ones
        overwrite the oldest in rotation). [message thread] */
    void copyPoints (std::vector<VectorPoint>& destination) const;

    std::atomic<float> correlation { 0.0f };
    std::atomic<float> balance { 0.0f };
    std::atomic<float> width { 0.0f };
    std::array<std::atomic<float>, numBands> bandCorrelation;
    std::array<std::atomic<float>, numBands> bandLevelDb;

private:
    struct BandStats
    {
        double sumLR = 0.0, sumLL = 0.0, sumRR = 0.0;
        int count = 0;
    };

    void splitIntoBands (const float* left, const float* right, int numFrames) noexcept;
    void accumulateBands (int numFrames) noexcept;
    void publishBands() noexcept;
    void updateCorrelation() noexcept;
    void addPoint (float l, float r) noexcept;
    void storePendingPoints() noexcept;
    void agePoints() noexcept;
    void measureBalance() noexcept;
    void markRingWritten (int firstSlot, int numSlots) noexcept;

    int decimationCounter = 0;
    double sampleRate = 44100.0;
    std::vector<float> ringLeft, ringRight;
    int ringPos = 0;
    int hopCounter = 0;
    bool ringFilled = false;
    /** Each crossover's low-pass and high-pass, both channels in one vector. */
    std::array<LinkwitzRileyCrossover, numCrossovers> crossovers;
    std::array<BandStats, numBands> bandStats;

    /** Frames filtered per pass: every crossover runs over a chunk at a time, both
        channels and both outputs interleaved, so that their recurrences overlap. */
    static constexpr int chunkSize = 256;
    std::array<std::array<float, chunkSize>, numBands> bandLeft {}, bandRight {};
    int bandWindow = 17640;

    /** The balance's sums of squares, kept per stretch of the ring; a block redoes
        only the stretches it wrote (`dirtyStretches`, one bit each). */
    static constexpr int balanceStretch = 64;
    static constexpr int numBalanceStretches = ringSize / balanceStretch;
    static_assert (numBalanceStretches <= 32);
    std::array<double, numBalanceStretches> stretchSumLL {}, stretchSumRR {};
    std::uint32_t dirtyStretches = 0;

    juce::CriticalSection pointLock;
    /** Points in storage order, and beside each the value of `blocksAged` when it was
        made: a point's intensity is `intensityAfterBlocks[age]`, 0.98 multiplied in once
        per block as a per-block pass would, so ageing costs a counter step. */
    std::vector<VectorPoint> points;
    std::vector<std::int64_t> pointBirthBlocks;
    int pointWriteIndex = 0;
    std::int64_t blocksAged = 0;
    /** No stored point is older than this block count; the expiry scan runs only once
        it is a lifetime behind. */
    std::int64_t oldestBirthBound = 0;
    /** Intensity after 0, 1, 2 ... blocks, while it is at least 0.01; a point whose age
        reaches the table's size is removed. */
    std::vector<float> intensityAfterBlocks;
    /** A block's new points, stored under `pointLock` together (with the ageing, or
        when this is full) rather than one lock at a time. */
    std::array<VectorPoint, 64> pendingPoints {};
    int numPendingPoints = 0;

    JUCE_DECLARE_NON_COPYABLE (StereoImageAnalyzer)
};
