#include "analysis/DisplayGrid.h"
#include "analysis/OctaveSmoothing.h"
#include "support/AllocationGuard.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int numBins = 2048;
    using Width = OctaveSmoothing::Width;

    /** The largest and smallest value of a grid between two frequencies. */
    std::pair<float, float> rangeOf (const std::vector<float>& grid, double fromHz, double toHz)
    {
        float lowest = 1000.0f, highest = -1000.0f;

        for (int i = 0; i < (int) grid.size(); ++i)
            if (const auto hz = DisplayGrid::frequencyHz (i); hz >= fromHz && hz <= toHz)
            {
                lowest = std::min (lowest, grid[(size_t) i]);
                highest = std::max (highest, grid[(size_t) i]);
            }

        return { lowest, highest };
    }
}

TEST (OctaveSmoothing, AFlatSpectrumStaysWhereItIsAndOffIsTheGridItself)
{
    const std::vector<float> flatBins (numBins, -40.0f);
    OctaveSmoothing smoothing;
    std::vector<float> grid, smoothed;

    for (const auto width : OctaveSmoothing::allWidths)
    {
        smoothing.smoothBins (flatBins, sampleRate, width, grid);
        ASSERT_EQ (grid.size(), (size_t) DisplayGrid::size);
        const auto [lowest, highest] = rangeOf (grid, 20.0, 20000.0);
        EXPECT_NEAR (lowest, -40.0f, 1.0e-3f) << OctaveSmoothing::name (width);
        EXPECT_NEAR (highest, -40.0f, 1.0e-3f) << OctaveSmoothing::name (width);
    }

    // Off is the plain resampling, for bins and for grids; no data gives no curve.
    std::vector<float> ramp (numBins);
    for (int k = 0; k < numBins; ++k)
        ramp[(size_t) k] = -100.0f + 100.0f * (float) k / numBins;
    smoothing.smoothBins (ramp, sampleRate, Width::off, grid);
    EXPECT_EQ (grid, DisplayGrid::resampleBins (ramp, sampleRate));
    smoothing.smoothGrid (grid, Width::off, smoothed);
    EXPECT_EQ (smoothed, grid);
    smoothing.smoothBins ({}, sampleRate, Width::sixth, grid);
    EXPECT_TRUE (grid.empty());
    smoothing.smoothBins (ramp, 0.0, Width::sixth, grid);
    EXPECT_TRUE (grid.empty());
}

// One loud grid point among silent ones spreads over the band around it at its power
// divided by the band's points: 5, 9 and 17 points for 1/12, 1/6 and 1/3 octave.
TEST (OctaveSmoothing, AGridAveragesPowerOverTheBandAroundEachPoint)
{
    struct Case { Width width; int reach; float spreadDb; };
    const Case cases[] = { { Width::twelfth, 2, -6.99f }, { Width::sixth, 4, -9.54f }, { Width::third, 8, -12.30f } };
    std::vector<float> grid ((size_t) DisplayGrid::size, -100.0f), smoothed;
    grid[240] = 0.0f;
    OctaveSmoothing smoothing;

    for (const auto& c : cases)
    {
        smoothing.smoothGrid (grid, c.width, smoothed);
        ASSERT_EQ (smoothed.size(), grid.size());
        EXPECT_NEAR (smoothed[240], c.spreadDb, 0.01f) << OctaveSmoothing::name (c.width);
        EXPECT_NEAR (smoothed[(size_t) (240 + c.reach)], c.spreadDb, 0.01f);
        EXPECT_NEAR (smoothed[(size_t) (240 - c.reach)], c.spreadDb, 0.01f);
        EXPECT_LT (smoothed[(size_t) (240 + c.reach + 1)], -90.0f);
        EXPECT_LT (smoothed[(size_t) (240 - c.reach - 1)], -90.0f);
    }
}

TEST (OctaveSmoothing, BinsAveragePowerNotDecibels)
{
    // Every other bin at 0 dB, the rest silent: half the power, -3 dB, where a band holds
    // many bins (an average of decibels would say -50).
    std::vector<float> combed (numBins);
    for (int k = 0; k < numBins; ++k)
        combed[(size_t) k] = k % 2 == 0 ? 0.0f : -100.0f;

    OctaveSmoothing smoothing;
    std::vector<float> grid;
    smoothing.smoothBins (combed, sampleRate, Width::third, grid);
    const auto [lowest, highest] = rangeOf (grid, 2000.0, 20000.0);
    EXPECT_NEAR (lowest, -3.0f, 0.3f);
    EXPECT_NEAR (highest, -3.0f, 0.3f);

    // Resampled by power, each point is the mean over its own grid step, where the
    // display grid's maximum reads 0 dB.
    smoothing.resampleBinsByPower (combed, sampleRate, grid);
    const auto [stepLowest, stepHighest] = rangeOf (grid, 8000.0, 20000.0);
    EXPECT_NEAR (stepLowest, -3.0f, 1.0f);
    EXPECT_NEAR (stepHighest, -3.0f, 1.0f);
    EXPECT_EQ (rangeOf (DisplayGrid::resampleBins (combed, sampleRate), 8000.0, 20000.0).first, 0.0f);

    // Where a band holds no bin (1/12 octave about 20 Hz is 1.2 Hz wide; bins are
    // 11.7 Hz apart) the point keeps its unsmoothed value.
    smoothing.smoothBins (combed, sampleRate, Width::twelfth, grid);
    EXPECT_EQ (grid[0], DisplayGrid::resampleBins (combed, sampleRate)[0]);
}

TEST (OctaveSmoothing, NoisyBinsReadSteadierTheWiderTheBand)
{
    // Bins scattered by +/-6 dB about -40 dB.
    juce::Random random (7);
    std::vector<float> noisy (numBins);
    for (auto& level : noisy)
        level = -40.0f + 12.0f * (random.nextFloat() - 0.5f);

    OctaveSmoothing smoothing;
    std::vector<float> grid;
    float previousSpread = 1000.0f;

    for (const auto width : OctaveSmoothing::allWidths)
    {
        smoothing.smoothBins (noisy, sampleRate, width, grid);
        const auto [lowest, highest] = rangeOf (grid, 1000.0, 16000.0);
        EXPECT_LT (highest - lowest, previousSpread) << OctaveSmoothing::name (width);
        previousSpread = highest - lowest;
    }

    EXPECT_LT (previousSpread, 2.0f);   // 1/3 octave, from 12 dB unsmoothed
}

TEST (OctaveSmoothing, SmoothingAgainAllocatesNothing)
{
    const std::vector<float> bins (numBins, -30.0f);
    OctaveSmoothing fromBins, fromGrid;
    std::vector<float> grid, smoothed;
    fromBins.smoothBins (bins, sampleRate, Width::sixth, grid);
    fromGrid.smoothGrid (grid, Width::sixth, smoothed);

    AllocationGuard guard;
    fromBins.smoothBins (bins, sampleRate, Width::sixth, grid);
    fromGrid.smoothGrid (grid, Width::sixth, smoothed);
    EXPECT_EQ (guard.getAllocationCount(), 0);
}
