#include "TruePeakDetector.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Zeroth-order modified Bessel function of the first kind, for the Kaiser window. */
    double besselI0 (double x)
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; k < 50; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;

            if (term < sum * 1.0e-17)
                break;
        }

        return sum;
    }

    /** Kaiser window shape; 8 gives about 80 dB of stop-band attenuation. */
    constexpr double kaiserBeta = 8.0;
}

TruePeakDetector::TruePeakDetector()
{
    constexpr int centre = (numTaps - 1) / 2; // a multiple of the factor: phase 0 is the input itself
    static_assert (centre % oversamplingFactor == 0);

    std::array<double, numTaps> prototype {};

    for (int n = 0; n < numTaps; ++n)
    {
        const double t = (double) (n - centre) / oversamplingFactor;
        const double sinc = t == 0.0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * t) / (juce::MathConstants<double>::pi * t);
        const double r = (double) (n - centre) / centre;
        prototype[(size_t) n] = sinc * besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (kaiserBeta);
    }

    // Zero-stuffing by 4 and filtering with h gives, for output phase p at input
    // sample i, y[4i + p] = sum_k h[p + 4k] * x[i - k].
    for (int p = 0; p < oversamplingFactor; ++p)
    {
        double sum = 0.0;
        int length = 0;

        for (int n = p; n < numTaps; n += oversamplingFactor)
            sum += prototype[(size_t) n];

        for (int n = p; n < numTaps; n += oversamplingFactor)
            phases[(size_t) p][(size_t) length++] = (float) (prototype[(size_t) n] / sum);

        phaseLengths[(size_t) p] = length;
    }
}

void TruePeakDetector::prepare (int newMaximumBlockSize)
{
    maximumBlockSize = std::max (1, newMaximumBlockSize);

    for (auto& line : lines)
        line.assign ((size_t) (tapsPerPhase + maximumBlockSize), 0.0f);

    accumulator.assign ((size_t) maximumBlockSize, 0.0f);
}

void TruePeakDetector::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
}

float TruePeakDetector::process (const float* left, const float* right, int numSamples) noexcept
{
    jassert (numSamples <= maximumBlockSize);

    if (numSamples <= 0 || numSamples > maximumBlockSize)
        return 0.0f;

    return std::max (processChannel (0, left, numSamples), processChannel (1, right, numSamples));
}

float TruePeakDetector::processChannel (int channel, const float* input, int numSamples) noexcept
{
    auto& line = lines[(size_t) channel];
    float* history = line.data();
    float* acc = accumulator.data();

    // line = [ last tapsPerPhase inputs | this block ]
    std::copy (input, input + numSamples, history + tapsPerPhase);

    float peak = 0.0f;

    for (int p = 0; p < oversamplingFactor; ++p)
    {
        const auto& taps = phases[(size_t) p];
        std::fill (acc, acc + numSamples, 0.0f);

        // x[i - k] is history[tapsPerPhase + i - k]; the loop over i vectorises.
        for (int k = 0; k < phaseLengths[(size_t) p]; ++k)
        {
            const float tap = taps[(size_t) k];
            const float* source = history + tapsPerPhase - k;

            for (int i = 0; i < numSamples; ++i)
                acc[i] += tap * source[i];
        }

        const auto range = juce::FloatVectorOperations::findMinAndMax (acc, numSamples);
        peak = std::max ({ peak, -range.getStart(), range.getEnd() });
    }

    std::copy (history + numSamples, history + numSamples + tapsPerPhase, history);
    return peak;
}
