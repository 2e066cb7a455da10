#include "TruePeakDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // sample i, y[4i + p] = sum_k h[p + 4k] * x[i - k]. Phase 0 falls on the zeros
    // of the sinc except at the centre: it is the input delayed by tapsPerPhase / 2,
    // which `processChannel` reads directly.
    for (int p = 1; p < oversamplingFactor; ++p)
    {
        double sum = 0.0;

        for (int n = p; n < numTaps; n += oversamplingFactor)
            sum += prototype[(size_t) n];

        for (int k = 0, n = p; n < numTaps; ++k, n += oversamplingFactor)
            phases[(size_t) p][(size_t) k] = (float) (prototype[(size_t) n] / sum);
    }
}

void TruePeakDetector::prepare (int newMaximumBlockSize)
{
    maximumBlockSize = std::max (1, newMaximumBlockSize);

    for (auto& line : lines)
        line.assign ((size_t) (tapsPerPhase + maximumBlockSize), 0.0f);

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
    typedef float Lanes __attribute__ ((vector_size (16)));
    typedef int Mask __attribute__ ((vector_size (16)));
    constexpr int lanes = 4;
    constexpr int chunk = 2 * lanes;
    constexpr int centre = tapsPerPhase / 2;

    float* history = lines[(size_t) channel].data();

    // history = [ last tapsPerPhase inputs | this block ]; x[i - k] is history[tapsPerPhase + i - k].
    std::copy (input, input + numSamples, history + tapsPerPhase);

    const auto load = [] (const float* p) noexcept { Lanes v; std::memcpy (&v, p, sizeof (v)); return v; };
    const auto magnitude = [] (Lanes v) noexcept { return (Lanes) ((Mask) v & Mask { 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF }); };
    const auto larger = [] (Lanes a, Lanes b) noexcept { return a > b ? a : b; };
    Lanes peaks {};

    // Phase 0 lands on the input samples: its only non-zero tap is the centre one, 1.
    // Phases 1 to 3 run over chunks of eight outputs held in registers, the taps in
    // the same order as a plain convolution, so the sums round the same way.
    int start = 0;

    for (; start + chunk <= numSamples; start += chunk)
    {
        const float* x = history + tapsPerPhase + start;
        peaks = larger (peaks, larger (magnitude (load (x - centre)), magnitude (load (x - centre + lanes))));

        Lanes sums[oversamplingFactor - 1][2] {};

        for (int k = 0; k < tapsPerPhase; ++k)
        {
            const Lanes a = load (x - k), b = load (x - k + lanes);

            for (int p = 1; p < oversamplingFactor; ++p)
            {
                const float tap = phases[(size_t) p][(size_t) k];
                sums[p - 1][0] += tap * a;
                sums[p - 1][1] += tap * b;
            }
        }

        for (auto& pair : sums)
            peaks = larger (peaks, larger (magnitude (pair[0]), magnitude (pair[1])));
    }

    float peak = std::max ({ peaks[0], peaks[1], peaks[2], peaks[3] });

    for (; start < numSamples; ++start)
    {
        const float* x = history + tapsPerPhase + start;
        peak = std::max (peak, std::abs (x[-centre]));

        for (int p = 1; p < oversamplingFactor; ++p)
        {
            float sum = 0.0f;

            for (int k = 0; k < tapsPerPhase; ++k)
                sum += phases[(size_t) p][(size_t) k] * x[-k];

            peak = std::max (peak, std::abs (sum));
        }
    }

    std::copy (history + numSamples, history + numSamples + tapsPerPhase, history);
    return peak;
}
