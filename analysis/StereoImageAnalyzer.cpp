#include "StereoImageAnalyzer.h"

#include <algorithm>
#include <cmath>

StereoImageAnalyzer::StereoImageAnalyzer()
    : ringLeft ((size_t) ringSize, 0.0f),
      ringRight ((size_t) ringSize, 0.0f)
{
    points.reserve ((size_t) maxPoints);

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
    pointWriteIndex = 0;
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
    for (int i = 0; i < numFrames; ++i)
    {
        const float l = left[i];
        const float r = right[i];

        ringLeft[(size_t) ringPos] = l;
        ringRight[(size_t) ringPos] = r;

        if (++ringPos == ringSize)
        {
            ringPos = 0;
            ringFilled = true;
        }

        if (++hopCounter == correlationHop)
        {
            hopCounter = 0;

            if (ringFilled)
                updateCorrelation();
        }

        if (++decimationCounter == pointDecimation)
        {
            decimationCounter = 0;
            addPoint (l, r);
        }
    }

    for (int start = 0; start < numFrames; start += chunkSize)
        splitIntoBands (left + start, right + start, std::min (chunkSize, numFrames - start));

    ageAndMeasureBalance();
    width.store (juce::jlimit (0.0f, 2.0f, 1.0f - correlation.load()));
}

void StereoImageAnalyzer::splitIntoBands (const float* left, const float* right, int numFrames) noexcept
{
    // Each crossover splits off a band below it and passes the rest up the chain:
    // band k is lowpass[k] of the signal that went through highpass[0 .. k-1].
    const float* inLeft = left;
    const float* inRight = right;

    for (int k = 0; k < numCrossovers; ++k)
    {
        auto& crossover = crossovers[(size_t) k];
        float* lowLeft = bandLeft[(size_t) k].data();
        float* lowRight = bandRight[(size_t) k].data();
        float* restLeft = bandLeft[(size_t) k + 1].data();
        float* restRight = bandRight[(size_t) k + 1].data();

        for (int i = 0; i < numFrames; ++i)
        {
            const auto y = crossover.process (inLeft[i], inRight[i]);
            lowLeft[i] = y[0];
            lowRight[i] = y[1];
            restLeft[i] = y[2];
            restRight[i] = y[3];
        }

        inLeft = restLeft;
        inRight = restRight;
    }

    for (int k = 0; k < numBands; ++k)
        accumulateBand (k, bandLeft[(size_t) k].data(), bandRight[(size_t) k].data(), numFrames);
}

void StereoImageAnalyzer::accumulateBand (int band, const float* left, const float* right, int numFrames) noexcept
{
    auto& stats = bandStats[(size_t) band];

    for (int i = 0; i < numFrames;)
    {
        // Sum up to the next publication without a test per frame.
        const int run = std::min (numFrames - i, bandWindow - stats.count);
        double sumLR = stats.sumLR, sumLL = stats.sumLL, sumRR = stats.sumRR;

        for (int j = i; j < i + run; ++j)
        {
            const double bl = left[j], br = right[j];
            sumLR += bl * br;
            sumLL += bl * bl;
            sumRR += br * br;
        }

        stats.sumLR = sumLR;
        stats.sumLL = sumLL;
        stats.sumRR = sumRR;
        stats.count += run;
        i += run;

        if (stats.count >= bandWindow)
        {
            const double d = std::sqrt (stats.sumLL * stats.sumRR);
            bandCorrelation[(size_t) band].store (d > 1.0e-12 ? (float) juce::jlimit (-1.0, 1.0, stats.sumLR / d) : 1.0f);

            const double meanSquare = (stats.sumLL + stats.sumRR) / (2.0 * stats.count);
            bandLevelDb[(size_t) band].store (meanSquare > 1.0e-10 ? (float) (10.0 * std::log10 (meanSquare)) : -100.0f);

            stats.sumLR *= 0.5;
            stats.sumLL *= 0.5;
            stats.sumRR *= 0.5;
            stats.count /= 2;
        }
    }
}

void StereoImageAnalyzer::updateCorrelation() noexcept
{
    float sl = 0.0f, sr = 0.0f, slr = 0.0f, sll = 0.0f, srr = 0.0f;

    for (int i = 0; i < ringSize; ++i)
    {
        const float l = ringLeft[(size_t) i];
        const float r = ringRight[(size_t) i];
        sl += l;
        sr += r;
        slr += l * r;
        sll += l * l;
        srr += r * r;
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
    const VectorPoint point { l, r, std::sqrt (l * l + r * r), 1.0f };
    const juce::ScopedLock sl (pointLock);

    if ((int) points.size() < maxPoints)
    {
        points.push_back (point);
    }
    else
    {
        points[(size_t) pointWriteIndex] = point;
        pointWriteIndex = (pointWriteIndex + 1) % maxPoints;
    }
}

void StereoImageAnalyzer::ageAndMeasureBalance() noexcept
{
    {
        const juce::ScopedLock sl (pointLock);

        for (auto& point : points)
            point.intensity *= pointDecay;

        points.erase (std::remove_if (points.begin(), points.end(), [] (const VectorPoint& p) { return p.intensity < 0.01f; }),
                      points.end());
    }

    double sumLL = 0.0, sumRR = 0.0;

    for (int i = 0; i < ringSize; ++i)
    {
        sumLL += (double) ringLeft[(size_t) i] * ringLeft[(size_t) i];
        sumRR += (double) ringRight[(size_t) i] * ringRight[(size_t) i];
    }

    const double rmsL = std::sqrt (sumLL / ringSize);
    const double rmsR = std::sqrt (sumRR / ringSize);
    balance.store (rmsL + rmsR > 1.0e-10 ? (float) juce::jlimit (-1.0, 1.0, (rmsR - rmsL) / (rmsL + rmsR)) : 0.0f);
}

void StereoImageAnalyzer::copyPoints (std::vector<VectorPoint>& destination) const
{
    const juce::ScopedLock sl (pointLock);
    destination = points;
}
