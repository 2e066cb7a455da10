/*
 * Computes the spectrum pane's readings from dB bins: critical-band powers, a least-squares tilt,
 * a Bark-weighted sharpness, and peak indices for tags. criticalBands feeds sharpness.
 * tiltDbPerOct works on DisplayGrid's resampling of the bins instead. pickPeaks works on whatever
 * levels and x positions the caller draws. The functions are free and keep no state between calls.
 */
#include "SpectrumMeasurements.h"

#include "../../analysis/DisplayGrid.h"
#include "../../analysis/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace SpectrumMeasurements
{
    namespace
    {
        /** Levels below this take no part in TILT and SHARP, dB. */
        constexpr float balanceFloorDb = -70.0f;
        /** Powers at or below this are silence. */
        constexpr double powerFloor = 1.0e-12;

        /** Zwicker's critical-band rate, Bark. */
        double barkOf (double freqHz) noexcept
        {
            // At 1000 Hz: 13 x atan(0.76) is about 8.45 and 3.5 x atan(0.0178) is about 0.06, so
            // about 8.51 Bark.
            return 13.0 * std::atan (0.00076 * freqHz) + 3.5 * std::atan ((freqHz / 7500.0) * (freqHz / 7500.0));
        }
    }

    std::vector<MaskBand> criticalBands (const std::vector<float>& bins, double sampleRate)
    {
        const int n = (int) bins.size();

        // Written as a negated comparison so that a NaN rate is rejected too.
        if (n == 0 || ! (sampleRate > 0.0))
            return {};

        // At 48 kHz the spacing is about 11.72 Hz. The 20 to 100 Hz band then sums bins ceil(1.71)
        // = 2 to floor(8.53) = 8.
        const double binSpacingHz = sampleRate / SpectrumAnalyzer::fftSize;
        std::vector<MaskBand> bands;
        bands.reserve (barkEdgesHz.size() - 1);

        for (size_t i = 0; i + 1 < barkEdgesHz.size(); ++i)
        {
            MaskBand band;
            band.lo = barkEdgesHz[i];
            band.hi = barkEdgesHz[i + 1];

            const auto firstWanted = (long long) std::ceil (band.lo / binSpacingHz);
            // The first bin is clamped to 1 ... n-1, which skips DC whenever there is more than
            // one bin. last is never below first, so a band narrower than a bin, or above the top
            // bin, still sums one bin.
            const int first = (int) std::min<long long> (std::max<long long> (firstWanted, 1), n - 1);
            const int last = std::max (first, (int) std::min<long long> ((long long) std::floor (band.hi / binSpacingHz), n - 1));

            for (int k = first; k <= last; ++k)
                band.power += std::pow (10.0, bins[(size_t) k] / 10.0);

            band.level = band.power > powerFloor ? (float) (10.0 * std::log10 (band.power)) : SpectrumAnalyzer::floorDb;
            // The geometric centre of 20 and 100 Hz is about 44.7 Hz.
            band.centre = std::sqrt (band.lo * band.hi);
            band.bark = barkOf (band.centre);
            bands.push_back (band);
        }

        return bands;
    }

    std::optional<float> tiltDbPerOct (const std::vector<float>& bins, double sampleRate)
    {
        // The slope is fitted on the display grid's points, with x as log2 of frequency, so the
        // slope comes out in dB per octave.
        const auto grid = DisplayGrid::resampleBins (bins, sampleRate);
        double n = 0.0, sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumXY = 0.0;
        constexpr int pointsPerBand = DisplayGrid::pointsPerOctave / 3;
        // One flag per third-octave band of the grid, set when any point in that band is counted.
        std::array<bool, DisplayGrid::size / pointsPerBand> bandHasEnergy {};

        for (int i = 0; i < (int) grid.size(); ++i)
        {
            // The negated comparison also skips NaN levels.
            if (! (grid[(size_t) i] >= balanceFloorDb))
                continue;

            bandHasEnergy[(size_t) (i / pointsPerBand)] = true;
            const double x = std::log2 (DisplayGrid::frequencyHz (i));
            const double y = grid[(size_t) i];
            n += 1.0;
            sumX += x;
            sumY += y;
            sumXX += x * x;
            sumXY += x * y;
        }

        // The denominator is zero when every counted x is the same, for example with a single
        // point; the check guards that division.
        const double denominator = n * sumXX - sumX * sumX;

        if (std::count (bandHasEnergy.begin(), bandHasEnergy.end(), true) < minTiltBands || std::abs (denominator) < 1.0e-9)
            return std::nullopt;

        // The ordinary least-squares slope, (n Sxy - Sx Sy) / (n Sxx - Sx^2).
        return (float) ((n * sumXY - sumX * sumY) / denominator);
    }

    float sharpness (const std::vector<float>& bins, double sampleRate)
    {
        double totalPower = 0.0, weighted = 0.0;

        for (const auto& band : criticalBands (bins, sampleRate))
        {
            if (! (band.level >= balanceFloorDb))
                continue;

            const double z = band.bark;
            // The weight is 1 up to 15 Bark and rises exponentially above it, so high bands count
            // for more.
            const double g = z <= 15.0 ? 1.0 : 0.066 * std::exp (0.171 * z);
            totalPower += band.power;
            weighted += band.power * g * z;
        }

        // A power-weighted mean of z x g(z), scaled by 0.11; 0 when no band above the floor
        // carried power.
        return totalPower >= powerFloor ? (float) (0.11 * weighted / totalPower) : 0.0f;
    }

    std::vector<int> pickPeaks (const std::vector<float>& levelsDb, const std::vector<float>& xs,
                                float floorDb, int neighbourhood, float spacingPx, int maxPeaks,
                                int prominenceSpan, float minProminenceDb)
    {
        // Only the points that have both a level and an x are considered.
        const int n = (int) std::min (levelsDb.size(), xs.size());
        std::vector<int> candidates;
        std::vector<float> around;   // the levels a peak's prominence is measured against

        // Fewer points than one full window (2 x neighbourhood + 1) gives no peaks.
        if (n < 2 * neighbourhood + 1)
            return candidates;

        // k stays far enough from both ends for its whole window to lie inside the data.
        for (int k = neighbourhood; k <= n - neighbourhood - 1; ++k)
        {
            const float level = levelsDb[(size_t) k];

            if (! (level >= floorDb))
                continue;

            bool isPeak = true;

            for (int j = k - neighbourhood; j <= k + neighbourhood && isPeak; ++j)
                isPeak = j == k || levelsDb[(size_t) j] <= level;

            if (isPeak && prominenceSpan > 0)
            {
                // The prominence window is clipped to the data. Its median comes from nth_element
                // on a copy, so levelsDb is not reordered; for an even count it is the upper
                // median. For window levels -60, -58, -30, -59, -61 the median is -59, so the -30
                // point stands 29 dB above it.
                const auto first = levelsDb.begin() + std::max (k - prominenceSpan, 0);
                const auto last = levelsDb.begin() + std::min (k + prominenceSpan + 1, n);
                around.assign (first, last);
                const auto middle = around.begin() + (std::ptrdiff_t) (around.size() / 2);
                std::nth_element (around.begin(), middle, around.end());
                isPeak = level - *middle >= minProminenceDb;
            }

            if (isPeak)
                candidates.push_back (k);
        }

        // The stable sort keeps equally loud candidates in point order.
        std::stable_sort (candidates.begin(), candidates.end(),
                          [&] (int a, int b) { return levelsDb[(size_t) a] > levelsDb[(size_t) b]; });

        std::vector<int> kept;

        for (const int candidate : candidates)
        {
            // Greedy pass: a candidate is kept only if it lies at least spacingPx in x from every
            // louder one already kept.
            const bool clear = std::all_of (kept.begin(), kept.end(), [&] (int other)
                                            { return std::abs (xs[(size_t) candidate] - xs[(size_t) other]) >= spacingPx; });
            if (clear)
                kept.push_back (candidate);

            // The count is checked after each addition, so a maxPeaks below 1 sets no limit.
            if ((int) kept.size() == maxPeaks)
                break;
        }

        return kept;
    }
}
