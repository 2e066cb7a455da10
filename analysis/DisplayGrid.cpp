#include "DisplayGrid.h"

#include "SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace DisplayGrid
{
    /** 2^(1/96): half a grid step, as a frequency ratio. */
    constexpr double halfGridStep = 1.007246412223704;

    double frequencyHz (int index) noexcept
    {
        return (double) startHz * std::exp2 ((double) index / pointsPerOctave);
    }

    std::vector<float> resampleBins (const std::vector<float>& bins, double sampleRate)
    {
        std::vector<float> grid;
        resampleBins (bins, sampleRate, grid);
        return grid;
    }

    void resampleBins (const std::vector<float>& bins, double sampleRate, std::vector<float>& grid)
    {
        grid.clear();
        const int n = (int) bins.size();

        if (! (sampleRate > 0.0) || n == 0)
            return;

        const double binSpacingHz = sampleRate / (2.0 * n);
        // Index limits: the upper bound wins, so even one or two bins give valid indices.
        const auto clampIndex = [] (long long value, int lowest, int highest)
        {
            return (int) std::min<long long> (std::max<long long> (value, lowest), highest);
        };

        grid.resize ((size_t) size);

        for (int i = 0; i < size; ++i)
        {
            const double p = frequencyHz (i) / binSpacingHz;
            const auto lo = (long long) std::ceil (p / halfGridStep);
            const auto hi = (long long) std::floor (p * halfGridStep);

            if (hi < lo)
            {
                // No bin within half a step: interpolate, never touching DC.
                const int e = std::max (clampIndex ((long long) std::floor (p), 1, n - 2), 0);
                const int next = std::min (e + 1, n - 1);
                const double fraction = juce::jlimit (0.0, 1.0, p - e);
                grid[(size_t) i] = (float) (bins[(size_t) e] + (bins[(size_t) next] - bins[(size_t) e]) * fraction);
            }
            else
            {
                const int first = clampIndex (lo, 1, n - 1);
                const int last = std::max (first, clampIndex (hi, 0, n - 1));
                float level = SpectrumAnalyzer::floorDb;

                for (int k = first; k <= last; ++k)
                    level = std::max (level, bins[(size_t) k]);

                grid[(size_t) i] = level;
            }
        }
    }
}
