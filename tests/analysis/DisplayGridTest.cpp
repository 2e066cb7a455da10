#include "analysis/DisplayGrid.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (DisplayGrid, ResampleIsEmptyWithoutBinsOrRate)
{
    const std::vector<float> bins (2048, -50.0f);

    EXPECT_TRUE (DisplayGrid::resampleBins (bins, 0.0).empty());
    EXPECT_TRUE (DisplayGrid::resampleBins (bins, -48000.0).empty());
    EXPECT_TRUE (DisplayGrid::resampleBins (bins, std::nan ("")).empty());
    EXPECT_TRUE (DisplayGrid::resampleBins ({}, 48000.0).empty());

    // Degenerate bin counts still give a full grid from the bins there are.
    for (size_t count : { 1u, 2u, 3u })
    {
        const auto grid = DisplayGrid::resampleBins (std::vector<float> (count, -7.0f), 48000.0);
        ASSERT_EQ (grid.size(), 480u);
        EXPECT_EQ (grid.front(), -7.0f);
        EXPECT_EQ (grid.back(), -7.0f);
    }
}

TEST (DisplayGrid, LowFrequenciesInterpolateHighFrequenciesTakeTheMaximum)
{
    // Bin k at -k dB; at 48 kHz bins are 11.72 Hz apart.
    std::vector<float> bins (2048);
    for (size_t k = 0; k < bins.size(); ++k)
        bins[k] = -(float) k;
    bins[0] = 0.0f;   // DC, never used

    const auto grid = DisplayGrid::resampleBins (bins, 48000.0);
    ASSERT_EQ (grid.size(), 480u);

    // 20 Hz sits at bin 1.7067 with no bin within half a grid step: interpolated between 1 and 2.
    EXPECT_NEAR (grid[0], -20.0 / (48000.0 / 4096.0), 1.0e-4);
    EXPECT_NEAR (DisplayGrid::frequencyHz (479), 20186.0, 1.0);

    // Around 10 kHz half a step spans several bins: a single loud bin among them wins.
    std::vector<float> quiet (2048, -80.0f);
    const double freqHz = DisplayGrid::frequencyHz (432);   // about 10.2 kHz, bin 870.9
    const auto loudBin = (size_t) std::ceil (freqHz / (48000.0 / 4096.0) * 1.005);
    quiet[loudBin] = -3.0f;
    const auto peaked = DisplayGrid::resampleBins (quiet, 48000.0);
    EXPECT_EQ (peaked[432], -3.0f);
    EXPECT_EQ (peaked[430], -80.0f);
}
