#include "views/WaveformEnvelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

//   N = 10 samples over W = 4 columns: boundaries at 10 k / 4 = 2, 5, 7, 10
//   samples  0 1 | 2 3 4 | 5 6 | 7 8 9
TEST (WaveformEnvelope, ColumnsShareTheWindowByIntegerBoundaries)
{
    WaveformEnvelope envelope;
    envelope.reset (4, 10);

    std::vector<float> ramp (10);
    std::iota (ramp.begin(), ramp.end(), 0.0f);
    envelope.append (ramp.data(), 10);

    const float minimums[] = { 0, 2, 5, 7 }, maximums[] = { 1, 4, 6, 9 };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (envelope.getMinimum (i), minimums[i]) << i;
        EXPECT_EQ (envelope.getMaximum (i), maximums[i]) << i;
    }
}

TEST (WaveformEnvelope, ColumnsNotYetClosedReadZeroAndTheOpenColumnWaits)
{
    WaveformEnvelope envelope;
    envelope.reset (4, 8);

    const float loud[] = { 0.9f, -0.7f, 0.5f };
    envelope.append (loud, 3);

    // One column closed (the newest); the third sample sits in the open column.
    EXPECT_EQ (envelope.getMaximum (3), 0.9f);
    EXPECT_EQ (envelope.getMinimum (3), -0.7f);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (envelope.getMaximum (i), 0.0f) << i;
}

// Samples handed over in arbitrary pieces over several windows give the same
// columns as a direct computation of the newest W columns.
TEST (WaveformEnvelope, IncrementalAppendsMatchADirectComputation)
{
    for (const auto& [columns, window] : { std::pair (7, 100), std::pair (600, 480000), std::pair (3, 3) })
    {
        std::mt19937 random (columns);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::vector<float> samples ((size_t) (window * 37 / 10));
        std::generate (samples.begin(), samples.end(), [&] { return value (random); });

        WaveformEnvelope envelope;
        envelope.reset (columns, window);

        for (size_t at = 0; at < samples.size();)
        {
            const auto count = std::min (samples.size() - at, (size_t) std::uniform_int_distribution<int> (0, 900) (random));
            envelope.append (samples.data() + at, (int) count);
            at += count;
        }

        const auto startOf = [&] (std::int64_t k) { return (k / columns) * window + (k % columns) * window / columns; };
        std::int64_t closed = 0;
        while (startOf (closed + 1) <= (std::int64_t) samples.size())
            ++closed;

        for (int i = 0; i < columns; ++i)
        {
            const auto k = closed - columns + i;
            const auto [low, high] = std::minmax_element (samples.begin() + startOf (k), samples.begin() + startOf (k + 1));
            ASSERT_EQ (envelope.getMinimum (i), *low) << columns << " columns, column " << i;
            ASSERT_EQ (envelope.getMaximum (i), *high) << columns << " columns, column " << i;
        }
    }
}

TEST (WaveformEnvelope, NoColumnsOrNoWindowIsInert)
{
    WaveformEnvelope envelope;
    const float samples[] = { 1.0f, 2.0f };

    for (const auto& [columns, window] : { std::pair (0, 10), std::pair (4, 0), std::pair (-1, -5) })
    {
        envelope.reset (columns, window);
        envelope.append (samples, 2);
        EXPECT_EQ (envelope.getNumColumns(), 0);
    }
}
