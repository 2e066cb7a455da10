#include "LoudnessAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Mean powers at or below this read as silence. */
    constexpr double silencePower = 1.0e-10;

    /** Raises `target` to `value` unless another thread stored a higher value first;
        true when it did. */
    bool raiseTo (std::atomic<float>& target, float value) noexcept
    {
        auto current = target.load();

        while (value > current)
            if (target.compare_exchange_weak (current, value))
                return true;

        return false;
    }
}

LoudnessAnalyzer::LoudnessAnalyzer()
    : preFilter (makePreFilter (44100.0)),
      rlbFilter (makeRlbFilter (44100.0)),
      subBlockPowers ((size_t) shortTermSubBlocks, 0.0)
{
    // Both histories are bounded: reserving them whole (2 x 144 kB) keeps every
    // allocation off the audio thread.
}

// BS.1770-4 Annex 1 gives both stages as 48 kHz coefficients; these are the
// analogue prototypes they come from (shelf at 1681.97 Hz, +4 dB; high-pass at
// 38.14 Hz), bilinear-transformed for any rate.
LoudnessAnalyzer::Biquad LoudnessAnalyzer::makePreFilter (double fs) noexcept
{
    const double k = std::tan (5284.078578647628 / fs);
    const double q = 0.7071752369554196;
    const double vh = 1.5848647011308556;
    const double vb = 1.2587209302325617;
    const double a0 = 1.0 + k / q + k * k;

    Biquad f;
    f.b0 = (float) ((vh + vb * k / q + k * k) / a0);
    f.b1 = (float) (2.0 * (k * k - vh) / a0);
    f.b2 = (float) ((vh - vb * k / q + k * k) / a0);
    f.a1 = (float) (2.0 * (k * k - 1.0) / a0);
    f.a2 = (float) ((1.0 - k / q + k * k) / a0);
    return f;
}

LoudnessAnalyzer::Biquad LoudnessAnalyzer::makeRlbFilter (double fs) noexcept
{
    const double k = std::tan (119.8061151453059 / fs);
    const double q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;

    Biquad f;
    f.b0 = 1.0f;
    f.b1 = -2.0f;
    f.b2 = 1.0f;
    f.a1 = (float) (2.0 * (k * k - 1.0) / a0);
    f.a2 = (float) ((1.0 - k / q + k * k) / a0);
    return f;
}

void LoudnessAnalyzer::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    subBlockLength = std::max (1, (int) std::round (0.1 * sampleRate));
    fineSliceLength = std::max (1, (int) std::round (0.01 * sampleRate));

    preFilter = makePreFilter (sampleRate);
    rlbFilter = makeRlbFilter (sampleRate);

    truePeak.prepare (maximumBlockSize);

    for (auto& detector : moreTruePeaks)
        detector.prepare (maximumBlockSize);

    silence.assign ((size_t) truePeak.getMaximumBlockSize(), 0.0f);

    reset();
}

void LoudnessAnalyzer::setChannelWeights (const std::vector<float>& weights)
{
    channelWeights = weights.empty() ? std::vector<float> { 1.0f, 1.0f } : weights;

    for (auto& weight : channelWeights)
        weight = juce::jlimit (0.0f, 10.0f, std::isfinite (weight) ? weight : 0.0f);

    preStates.assign (channelWeights.size(), {});
    rlbStates.assign (channelWeights.size(), {});

    const auto extraPairs = (channelWeights.size() + 1) / 2 - 1;
    moreTruePeaks.resize (extraPairs);

    for (auto& detector : moreTruePeaks)
        detector.prepare (truePeak.getMaximumBlockSize());

    reset();
}

void LoudnessAnalyzer::reset()
{
    std::fill (preStates.begin(), preStates.end(), FilterState {});
    std::fill (rlbStates.begin(), rlbStates.end(), FilterState {});
    kWeightedSum = 0.0;
    sampleCount = 0;
    subBlockTruePeakDb = noValue;
    recentSubBlockTruePeaksDb.fill (noValue);
    recentTruePeakIndex = 0;
    std::fill (subBlockPowers.begin(), subBlockPowers.end(), 0.0);
    ringIndex = 0;
    filledBlocks = 0;

    fineSliceSum = 0.0;
    fineSampleCount = 0;
    samplesMeasured = 0;
    maxFineMomentaryEndSample.store (-1);
    fineSlicePowers = {};
    fineRingIndex = 0;
    fineFilledSlices = 0;

    truePeak.reset();

    for (auto& detector : moreTruePeaks)
        detector.reset();

    {
        const juce::ScopedLock sl (historyLock);
        momentaryHistory.clear();
        shortTermHistory.clear();
    }

    momentaryLufs.store (noValue);
    shortTermLufs.store (noValue);
    truePeakDb.store (noValue);
    maxTruePeakDb.store (noValue);
    momentaryTruePeakDb.store (noValue);
    maxFineMomentaryLufs.store (noValue);
}

void LoudnessAnalyzer::resetIntegration()
{
    {
        const juce::ScopedLock sl (historyLock);
        momentaryHistory.clear();
        shortTermHistory.clear();
    }

    maxTruePeakDb.store (noValue);
    maxFineMomentaryLufs.store (noValue);
    maxFineMomentaryEndSample.store (-1);
}

LoudnessAnalyzer::Integration LoudnessAnalyzer::copyIntegration() const
{
    Integration state;
    copyHistories (state.momentary, state.shortTerm);
    state.maxTruePeakDb = maxTruePeakDb.load();
    state.maxMomentaryLufs = maxFineMomentaryLufs.load();
    state.maxMomentaryEndSample = maxFineMomentaryEndSample.load();
    return state;
}

void LoudnessAnalyzer::restoreIntegration (const Integration& earlier) noexcept
{
    {
        const juce::ScopedLock sl (historyLock);
        momentaryHistory.add (earlier.momentary);
        shortTermHistory.add (earlier.shortTerm);
    }

    // The audio thread may raise them meanwhile: only ever raised here.
    raiseTo (maxTruePeakDb, earlier.maxTruePeakDb);

    if (raiseTo (maxFineMomentaryLufs, earlier.maxMomentaryLufs))
        maxFineMomentaryEndSample.store (earlier.maxMomentaryEndSample);
}

void LoudnessAnalyzer::copyHistories (LoudnessHistogram::Snapshot& momentary, LoudnessHistogram::Snapshot& shortTerm) const
{
    const juce::ScopedLock sl (historyLock);
    momentaryHistory.snapshotTo (momentary);
    shortTermHistory.snapshotTo (shortTerm);
}

void LoudnessAnalyzer::pushBlock (const juce::AudioBuffer<float>& block) noexcept
{
    const int numChannels = std::min (block.getNumChannels(), (int) channelWeights.size());
    const int numSamples = block.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return;

    measureTruePeak (block);

    // Runs of samples up to the next sub-block or slice boundary are filtered one
    // channel at a time; the sums are the per-frame sums of the definition, added
    // in a different order.
    for (int start = 0; start < numSamples;)
    {
        const int length = std::min ({ numSamples - start,
                                       subBlockLength - sampleCount,
                                       fineSliceLength - fineSampleCount });
        double runSum = 0.0;

        // Channels with a weight, two at a time in one loop (their recurrences then
        // overlap); the sums are added in channel order.
        const auto nextWeighted = [&] (int ch) noexcept
        {
            while (ch < numChannels && channelWeights[(size_t) ch] == 0.0f)
                ++ch;

            return ch;
        };
        const auto addChannelSum = [&] (int ch, double channelSum) noexcept
        {
            const auto weight = channelWeights[(size_t) ch];
            runSum += weight == 1.0f ? channelSum : (double) weight * channelSum;
        };

        for (int first = nextWeighted (0); first < numChannels;)
        {
            const int second = nextWeighted (first + 1);

            if (second < numChannels)
            {
                double sumFirst = 0.0, sumSecond = 0.0;
                filterPair (block.getReadPointer (first, start), block.getReadPointer (second, start), length,
                            (size_t) first, (size_t) second, sumFirst, sumSecond);
                addChannelSum (first, sumFirst);
                addChannelSum (second, sumSecond);
                first = nextWeighted (second + 1);
            }
            else
            {
                addChannelSum (first, filterChannel (block.getReadPointer (first, start), length, (size_t) first));
                first = second;
            }
        }

        kWeightedSum += runSum;
        fineSliceSum += runSum;
        sampleCount += length;
        fineSampleCount += length;
        samplesMeasured += length;
        start += length;

        if (fineSampleCount >= fineSliceLength)
            finishFineSlice();

        if (sampleCount >= subBlockLength)
            finishSubBlock();
    }
}

double LoudnessAnalyzer::filterChannel (const float* input, int length, size_t ch) noexcept
{
    auto pre = preStates[ch];
    auto rlb = rlbStates[ch];
    double channelSum = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const float x = input[i];
        const float y1 = preFilter.b0 * x + pre.z1;
        pre.z1 = preFilter.b1 * x - preFilter.a1 * y1 + pre.z2;
        pre.z2 = preFilter.b2 * x - preFilter.a2 * y1;

        const float y2 = rlbFilter.b0 * y1 + rlb.z1;
        rlb.z1 = rlbFilter.b1 * y1 - rlbFilter.a1 * y2 + rlb.z2;
        rlb.z2 = rlbFilter.b2 * y1 - rlbFilter.a2 * y2;

        channelSum += (double) y2 * (double) y2;
    }

    preStates[ch] = pre;
    rlbStates[ch] = rlb;
    return channelSum;
}

void LoudnessAnalyzer::filterPair (const float* inputA, const float* inputB, int length, size_t chA, size_t chB,
                                   double& sumA, double& sumB) noexcept
{
    // filterChannel's steps for two channels at once, each with its own states and sum.
    auto preA = preStates[chA], preB = preStates[chB];
    auto rlbA = rlbStates[chA], rlbB = rlbStates[chB];
    double a = 0.0, b = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const float xA = inputA[i], xB = inputB[i];
        const float y1A = preFilter.b0 * xA + preA.z1;
        const float y1B = preFilter.b0 * xB + preB.z1;
        preA.z1 = preFilter.b1 * xA - preFilter.a1 * y1A + preA.z2;
        preB.z1 = preFilter.b1 * xB - preFilter.a1 * y1B + preB.z2;
        preA.z2 = preFilter.b2 * xA - preFilter.a2 * y1A;
        preB.z2 = preFilter.b2 * xB - preFilter.a2 * y1B;

        const float y2A = rlbFilter.b0 * y1A + rlbA.z1;
        const float y2B = rlbFilter.b0 * y1B + rlbB.z1;
        rlbA.z1 = rlbFilter.b1 * y1A - rlbFilter.a1 * y2A + rlbA.z2;
        rlbB.z1 = rlbFilter.b1 * y1B - rlbFilter.a1 * y2B + rlbB.z2;
        rlbA.z2 = rlbFilter.b2 * y1A - rlbFilter.a2 * y2A;
        rlbB.z2 = rlbFilter.b2 * y1B - rlbFilter.a2 * y2B;

        a += (double) y2A * (double) y2A;
        b += (double) y2B * (double) y2B;
    }

    preStates[chA] = preA;
    preStates[chB] = preB;
    rlbStates[chA] = rlbA;
    rlbStates[chB] = rlbB;
    sumA = a;
    sumB = b;
}

void LoudnessAnalyzer::measureTruePeak (const juce::AudioBuffer<float>& block) noexcept
{
    const int numSamples = block.getNumSamples();

    if (numSamples > truePeak.getMaximumBlockSize())
        return;

    const float* left = silence.data();
    const float* right = silence.data();

    if (! block.hasBeenCleared())
    {
        left = block.getReadPointer (0);
        right = block.getReadPointer (std::min (block.getNumChannels(), 2) - 1);
    }

    float peak = truePeak.process (left, right, numSamples);

    // Further channel pairs of a multichannel layout (the last may be a single channel).
    const int numChannels = std::min (block.getNumChannels(), (int) channelWeights.size());

    for (size_t pair = 0; pair < moreTruePeaks.size() && ! block.hasBeenCleared(); ++pair)
    {
        const int first = 2 * (int) pair + 2;

        if (first >= numChannels)
            break;

        peak = std::max (peak, moreTruePeaks[pair].process (block.getReadPointer (first),
                                                            block.getReadPointer (std::min (first + 1, numChannels - 1)),
                                                            numSamples));
    }

    const float peakDb = peak > 0.0f ? std::max (noValue, 20.0f * std::log10 (peak)) : noValue;
    truePeakDb.store (peakDb);
    raiseTo (maxTruePeakDb, peakDb);
    subBlockTruePeakDb = std::max (subBlockTruePeakDb, peakDb);
}

void LoudnessAnalyzer::finishSubBlock() noexcept
{
    const double mean = kWeightedSum / (double) subBlockLength;
    kWeightedSum = 0.0;
    sampleCount = 0;

    // A block's true peak counts in the sub-block that ends within it (within one block).
    recentSubBlockTruePeaksDb[(size_t) recentTruePeakIndex] = subBlockTruePeakDb;
    recentTruePeakIndex = (recentTruePeakIndex + 1) % momentarySubBlocks;
    subBlockTruePeakDb = noValue;
    momentaryTruePeakDb.store (*std::max_element (recentSubBlockTruePeaksDb.begin(), recentSubBlockTruePeaksDb.end()));

    subBlockPowers[(size_t) ringIndex] = mean;
    ringIndex = (ringIndex + 1) % shortTermSubBlocks;
    filledBlocks = std::min (filledBlocks + 1, shortTermSubBlocks);

    if (filledBlocks < momentarySubBlocks)
        return;

    double momentarySum = 0.0;

    for (int k = 1; k <= momentarySubBlocks; ++k)
        momentarySum += subBlockPowers[(size_t) ((ringIndex - k + shortTermSubBlocks) % shortTermSubBlocks)];

    const float momentary = toLufs (momentarySum * 0.25);
    momentaryLufs.store (momentary);

    if (momentary > absoluteGateLufs)
        appendToHistory (momentaryHistory, momentary);

    if (filledBlocks < shortTermSubBlocks)
        return;

    double shortTermSum = 0.0;

    for (double power : subBlockPowers)
        shortTermSum += power;

    const float shortTerm = toLufs (shortTermSum / (double) shortTermSubBlocks);
    shortTermLufs.store (shortTerm);

    if (shortTerm > absoluteGateLufs)
        appendToHistory (shortTermHistory, shortTerm);
}

void LoudnessAnalyzer::finishFineSlice() noexcept
{
    fineSlicePowers[(size_t) fineRingIndex] = fineSliceSum;
    fineRingIndex = (fineRingIndex + 1) % fineSlicesPerWindow;
    fineFilledSlices = std::min (fineFilledSlices + 1, fineSlicesPerWindow);
    fineSliceSum = 0.0;
    fineSampleCount = 0;

    if (fineFilledSlices < fineSlicesPerWindow)
        return;

    double windowSum = 0.0;

    for (double slice : fineSlicePowers)
        windowSum += slice;

    const float windowLufs = toLufs (windowSum / (double) (fineSlicesPerWindow * fineSliceLength));

    if (windowLufs > maxFineMomentaryLufs.load())
    {
        raiseTo (maxFineMomentaryLufs, windowLufs);
        maxFineMomentaryEndSample.store (samplesMeasured);
    }
}

void LoudnessAnalyzer::appendToHistory (LoudnessHistogram& history, float value) noexcept
{
    const juce::ScopedLock sl (historyLock);
    history.add (value);
}

float LoudnessAnalyzer::toLufs (double meanSquare) noexcept
{
    if (meanSquare <= silencePower)
        return noValue;

    return (float) (10.0 * std::log10 (meanSquare) + loudnessOffsetDb);
}

const LoudnessHistogram::Snapshot& LoudnessAnalyzer::snapshotOf (const LoudnessHistogram& history) const
{
    thread_local LoudnessHistogram::Snapshot snapshot;
    const juce::ScopedLock sl (historyLock);
    history.snapshotTo (snapshot);
    return snapshot;
}

float LoudnessAnalyzer::getIntegratedLufs() const
{
    return LoudnessHistogram::integratedLufs (snapshotOf (momentaryHistory));
}

float LoudnessAnalyzer::getLoudnessRange() const
{
    return LoudnessHistogram::loudnessRange (snapshotOf (shortTermHistory));
}

double LoudnessAnalyzer::getGatedSeconds() const
{
    const juce::ScopedLock sl (historyLock);
    return (double) momentaryHistory.getCount() * 0.1;
}

double LoudnessAnalyzer::getRangeSeconds() const
{
    const juce::ScopedLock sl (historyLock);
    return (double) shortTermHistory.getCount() * 0.1;
}
