#include "StereoImageAnalyzer.h"

#include <algorithm>
#include <cmath>

StereoImageAnalyzer::StereoImageAnalyzer()
    : ringLeft ((size_t) ringSize, 0.0f),
      ringRight ((size_t) ringSize, 0.0f)
{
    points.reserve ((size_t) maxPoints);
    pointBirthBlocks.reserve ((size_t) maxPoints);

    for (float intensity = 1.0f; intensity >= 0.01f; intensity *= pointDecay)
        intensityAfterBlocks.push_back (intensity);

    for (int k = 0; k < numBands; ++k)
    {
        bandCorrelation[(size_t) k].store (1.0f);
        bandLevelDb[(size_t) k].store (-100.0f);
    }
}

const char* StereoImageAnalyzer::getBandName (int band) noexcept
{
    static const char* const names[numBands] = { "SUB", "LOW", "LMD", "MID", "HMD", "HI" };
    jassert (band >= 0 && band < numBands);
    return names[juce::jlimit (0, numBands - 1, band)];
}

void StereoImageAnalyzer::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    for (int k = 0; k < numCrossovers; ++k)
        crossovers[(size_t) k].setup (sampleRate, crossoverHz[(size_t) k]);

    bandWindow = std::max (1, (int) std::round (0.4 * sampleRate));
    reset();
}

void StereoImageAnalyzer::reset()
{
    const juce::ScopedLock sl (pointLock);

    std::fill (ringLeft.begin(), ringLeft.end(), 0.0f);
    std::fill (ringRight.begin(), ringRight.end(), 0.0f);
    ringPos = 0;
    hopCounter = 0;
    ringFilled = false;
    points.clear();
    pointBirthBlocks.clear();
    numPendingPoints = 0;
    pointWriteIndex = 0;
    blocksAged = 0;
    oldestBirthBound = 0;
    stretchSumLL = {};
    stretchSumRR = {};
    dirtyStretches = 0;
    correlation.store (0.0f);
    balance.store (0.0f);
    width.store (0.0f);
    decimationCounter = 0;

    for (auto& crossover : crossovers)
        crossover.reset();

    for (int k = 0; k < numBands; ++k)
    {
        bandStats[(size_t) k] = {};
        bandCorrelation[(size_t) k].store (1.0f);
        bandLevelDb[(size_t) k].store (-100.0f);
    }
}

void StereoImageAnalyzer::pushBlock (const float* left, const float* right, int numFrames) noexcept
{
    // Runs of frames up to the next event (the ring's end, a correlation hop, a
    // vectorscope point): each event falls on a run's last frame and happens in the
    // order a frame-by-frame pass would meet it.
    for (int i = 0; i < numFrames;)
    {
        const int run = std::min ({ numFrames - i, ringSize - ringPos, correlationHop - hopCounter,
                                    pointDecimation - decimationCounter });
        std::copy (left + i, left + i + run, ringLeft.data() + ringPos);
        std::copy (right + i, right + i + run, ringRight.data() + ringPos);
        markRingWritten (ringPos, run);
        i += run;

        if ((ringPos += run) == ringSize)
        {
            ringPos = 0;
            ringFilled = true;
        }

        if ((hopCounter += run) == correlationHop)
        {
            hopCounter = 0;

            if (ringFilled)
                updateCorrelation();
        }

        if ((decimationCounter += run) == pointDecimation)
        {
            decimationCounter = 0;
            addPoint (left[i - 1], right[i - 1]);
        }
    }

    for (int start = 0; start < numFrames; start += chunkSize)
        splitIntoBands (left + start, right + start, std::min (chunkSize, numFrames - start));

    agePoints();
    measureBalance();
    width.store (juce::jlimit (0.0f, 2.0f, 1.0f - correlation.load()));
}

void StereoImageAnalyzer::splitIntoBands (const float* left, const float* right, int numFrames) noexcept
{
    // Each crossover splits off a band below it and passes the rest up the chain:
    // band k is lowpass[k] of the signal that went through highpass[0 .. k-1].
    // The chain is skewed by one frame per crossover: step t runs crossover k on
    // frame t - k, whose input crossover k - 1 produced in step t - 1. The five
    // recurrences of a step are then independent and overlap in the pipeline; each
    // frame still sees exactly the same arithmetic as in an unskewed chain.
    using Lanes = LinkwitzRileyCrossover::Lanes;
    std::array<Lanes, numCrossovers> pending {};   // crossover k's input, waiting for step t

    const auto run = [&] (size_t k, int frame) noexcept
    {
        const auto y = crossovers[k].process (k == 0 ? Lanes { left[frame], right[frame], left[frame], right[frame] }
                                                     : pending[k]);
        bandLeft[k][(size_t) frame] = y[0];
        bandRight[k][(size_t) frame] = y[1];

        if (k + 1 < (size_t) numCrossovers)
        {
            pending[k + 1] = LinkwitzRileyCrossover::highAsInput (y);
        }
        else
        {
            bandLeft[k + 1][(size_t) frame] = y[2];
            bandRight[k + 1][(size_t) frame] = y[3];
        }
    };

    // Highest crossover first within a step, so that each reads its input before
    // the crossover below overwrites it.
    const int lastStep = numFrames + numCrossovers - 1;

    for (int t = 0; t < lastStep; ++t)
    {
        if (t >= numCrossovers - 1 && t < numFrames)
        {
            #pragma GCC unroll 8
            for (int k = numCrossovers - 1; k >= 0; --k)
                run ((size_t) k, t - k);
        }
        else
        {
            for (int k = numCrossovers - 1; k >= 0; --k)
                if (t - k >= 0 && t - k < numFrames)
                    run ((size_t) k, t - k);
        }
    }

    accumulateBands (numFrames);
}

void StereoImageAnalyzer::accumulateBands (int numFrames) noexcept
{
    // Every band counts the same frames, so all six publish together; summing them
    // in one pass gives eighteen independent accumulations per frame.
    for (int i = 0; i < numFrames;)
    {
        const int run = std::min (numFrames - i, bandWindow - bandStats[0].count);
        std::array<double, numBands> sumLR, sumLL, sumRR;

        for (size_t k = 0; k < (size_t) numBands; ++k)
        {
            sumLR[k] = bandStats[k].sumLR;
            sumLL[k] = bandStats[k].sumLL;
            sumRR[k] = bandStats[k].sumRR;
        }

        for (int j = i; j < i + run; ++j)
        {
            for (size_t k = 0; k < (size_t) numBands; ++k)
            {
                const double bl = bandLeft[k][(size_t) j], br = bandRight[k][(size_t) j];
                sumLR[k] += bl * br;
                sumLL[k] += bl * bl;
                sumRR[k] += br * br;
            }
        }

        for (size_t k = 0; k < (size_t) numBands; ++k)
        {
            bandStats[k].sumLR = sumLR[k];
            bandStats[k].sumLL = sumLL[k];
            bandStats[k].sumRR = sumRR[k];
            bandStats[k].count += run;
        }

        i += run;

        if (bandStats[0].count >= bandWindow)
            publishBands();
    }
}

void StereoImageAnalyzer::publishBands() noexcept
{
    for (size_t k = 0; k < (size_t) numBands; ++k)
    {
        auto& stats = bandStats[k];
        const double d = std::sqrt (stats.sumLL * stats.sumRR);
        bandCorrelation[k].store (d > 1.0e-12 ? (float) juce::jlimit (-1.0, 1.0, stats.sumLR / d) : 1.0f);

        const double meanSquare = (stats.sumLL + stats.sumRR) / (2.0 * stats.count);
        bandLevelDb[k].store (meanSquare > 1.0e-10 ? (float) (10.0 * std::log10 (meanSquare)) : -100.0f);

        stats.sumLR *= 0.5;
        stats.sumLL *= 0.5;
        stats.sumRR *= 0.5;
        stats.count /= 2;
    }
}

void StereoImageAnalyzer::updateCorrelation() noexcept
{
    // Eight interleaved partial sums per quantity (single precision, as the
    // correlation is defined), so that the pass vectorises.
    constexpr int lanes = 8;
    float pl[lanes] {}, pr[lanes] {}, plr[lanes] {}, pll[lanes] {}, prr[lanes] {};

    for (int i = 0; i < ringSize; i += lanes)
    {
        for (int k = 0; k < lanes; ++k)
        {
            const float l = ringLeft[(size_t) (i + k)];
            const float r = ringRight[(size_t) (i + k)];
            pl[k] += l;
            pr[k] += r;
            plr[k] += l * r;
            pll[k] += l * l;
            prr[k] += r * r;
        }
    }

    float sl = 0.0f, sr = 0.0f, slr = 0.0f, sll = 0.0f, srr = 0.0f;

    for (int k = 0; k < lanes; ++k)
    {
        sl += pl[k];
        sr += pr[k];
        slr += plr[k];
        sll += pll[k];
        srr += prr[k];
    }

    constexpr float n = (float) ringSize;
    const float meanL = sl / n;
    const float meanR = sr / n;
    const float varianceL = sll - n * meanL * meanL;
    const float varianceR = srr - n * meanR * meanR;
    const float d = std::sqrt (varianceL * varianceR);

    if (d > 1.0e-10f)
        correlation.store (juce::jlimit (-1.0f, 1.0f, (slr - n * meanL * meanR) / d));
}

void StereoImageAnalyzer::addPoint (float l, float r) noexcept
{
    pendingPoints[(size_t) numPendingPoints++] = { l, r, std::sqrt (l * l + r * r), 1.0f };

    if (numPendingPoints == (int) pendingPoints.size())
    {
        const juce::ScopedLock sl (pointLock);
        storePendingPoints();
    }
}

void StereoImageAnalyzer::storePendingPoints() noexcept
{
    for (int k = 0; k < numPendingPoints; ++k)
    {
        if ((int) points.size() < maxPoints)
        {
            points.push_back (pendingPoints[(size_t) k]);
            pointBirthBlocks.push_back (blocksAged);
        }
        else
        {
            points[(size_t) pointWriteIndex] = pendingPoints[(size_t) k];
            pointBirthBlocks[(size_t) pointWriteIndex] = blocksAged;
            pointWriteIndex = (pointWriteIndex + 1) % maxPoints;
        }
    }

    numPendingPoints = 0;
}

void StereoImageAnalyzer::agePoints() noexcept
{
    const juce::ScopedLock sl (pointLock);
    storePendingPoints();
    ++blocksAged;

    const auto lifetime = (std::int64_t) intensityAfterBlocks.size();

    if (blocksAged - oldestBirthBound < lifetime)
        return;

    // Remove the points whose intensity fell below 0.01, keeping the order of the
    // others (`pointWriteIndex` stays), and find the oldest that remain.
    size_t kept = 0;
    oldestBirthBound = blocksAged;

    for (size_t i = 0; i < points.size(); ++i)
    {
        if (blocksAged - pointBirthBlocks[i] >= lifetime)
            continue;

        points[kept] = points[i];
        pointBirthBlocks[kept] = pointBirthBlocks[i];
        oldestBirthBound = std::min (oldestBirthBound, pointBirthBlocks[i]);
        ++kept;
    }

    points.resize (kept);
    pointBirthBlocks.resize (kept);
}

void StereoImageAnalyzer::markRingWritten (int firstSlot, int numSlots) noexcept
{
    const int first = firstSlot / balanceStretch, last = (firstSlot + numSlots - 1) / balanceStretch;

    for (int stretch = first; stretch <= last; ++stretch)
        dirtyStretches |= 1u << stretch;
}

void StereoImageAnalyzer::measureBalance() noexcept
{
    for (int stretch = 0; stretch < numBalanceStretches; ++stretch)
    {
        if ((dirtyStretches & (1u << stretch)) == 0)
            continue;

        constexpr int lanes = 4;
        double partialLL[lanes] {}, partialRR[lanes] {};
        const float* l = ringLeft.data() + stretch * balanceStretch;
        const float* r = ringRight.data() + stretch * balanceStretch;

        for (int i = 0; i < balanceStretch; i += lanes)
        {
            for (int k = 0; k < lanes; ++k)
            {
                partialLL[k] += (double) l[i + k] * l[i + k];
                partialRR[k] += (double) r[i + k] * r[i + k];
            }
        }

        stretchSumLL[(size_t) stretch] = (partialLL[0] + partialLL[1]) + (partialLL[2] + partialLL[3]);
        stretchSumRR[(size_t) stretch] = (partialRR[0] + partialRR[1]) + (partialRR[2] + partialRR[3]);
    }

    dirtyStretches = 0;
    double sumLL = 0.0, sumRR = 0.0;

    for (int stretch = 0; stretch < numBalanceStretches; ++stretch)
    {
        sumLL += stretchSumLL[(size_t) stretch];
        sumRR += stretchSumRR[(size_t) stretch];
    }

    const double rmsL = std::sqrt (sumLL / ringSize);
    const double rmsR = std::sqrt (sumRR / ringSize);
    balance.store (rmsL + rmsR > 1.0e-10 ? (float) juce::jlimit (-1.0, 1.0, (rmsR - rmsL) / (rmsL + rmsR)) : 0.0f);
}

void StereoImageAnalyzer::copyPoints (std::vector<VectorPoint>& destination) const
{
    const juce::ScopedLock sl (pointLock);
    destination = points;
    const auto last = intensityAfterBlocks.size() - 1;

    for (size_t i = 0; i < destination.size(); ++i)
        destination[i].intensity = intensityAfterBlocks[std::min ((size_t) (blocksAged - pointBirthBlocks[i]), last)];
}
