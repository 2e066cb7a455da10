#include "analysis/LoudnessHistogram.h"
#include "ExactGating.h"
#include "support/AllocationGuard.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
    float integratedOf (const std::vector<float>& values)
    {
        LoudnessHistogram histogram;
        for (float v : values)
            histogram.add (v);
        return histogram.integratedLufs();
    }

    float rangeOf (const std::vector<float>& values)
    {
        LoudnessHistogram histogram;
        for (float v : values)
            histogram.add (v);
        return histogram.loudnessRange();
    }
}

// Many random value sets, from 1 to 50 minutes of values at 10 a second, with quiet
// passages near the gates: the histogram agrees with the exact computation.
TEST (LoudnessHistogram, AgreesWithTheExactGating)
{
    juce::Random random (17);

    for (int trial = 0; trial < 60; ++trial)
    {
        const int count = 600 + random.nextInt (29400);
        const float centre = -40.0f + 35.0f * random.nextFloat();
        const float spread = 1.0f + 25.0f * random.nextFloat();
        std::vector<float> values ((size_t) count);

        for (auto& v : values)
            v = std::max (-69.99f, centre + spread * (random.nextFloat() * 2.0f - 1.0f) * random.nextFloat());

        SCOPED_TRACE ("trial " + std::to_string (trial) + ", " + std::to_string (count) + " values");
        EXPECT_NEAR (integratedOf (values), exactgating::integrated (values), 0.01f);
        EXPECT_NEAR (rangeOf (values), exactgating::range (values), 0.01f);
    }
}

// Beyond the values it keeps (an hour's worth) every value stands for its bin centre.
TEST (LoudnessHistogram, StaysCloseBeyondTheFirstHour)
{
    juce::Random random (23);

    for (int trial = 0; trial < 10; ++trial)
    {
        const int count = LoudnessHistogram::exactCapacity + 1 + random.nextInt (200000);
        std::vector<float> values ((size_t) count);
        for (auto& v : values)
            v = -45.0f + 40.0f * random.nextFloat() * random.nextFloat();

        LoudnessHistogram histogram;
        for (float v : values)
            histogram.add (v);

        SCOPED_TRACE (count);
        EXPECT_NEAR (histogram.integratedLufs(), exactgating::integrated (values), 0.01f);
        EXPECT_NEAR (histogram.loudnessRange(), exactgating::range (values), 0.01f);
    }
}

TEST (LoudnessHistogram, EdgesOfTheScale)
{
    EXPECT_EQ (integratedOf ({}), -100.0f);
    EXPECT_EQ (rangeOf ({ -20.0f }), 0.0f);
    EXPECT_NEAR (integratedOf ({ -23.0f }), -23.0f, 0.001f);
    EXPECT_NEAR (rangeOf ({ -30.0f, -20.0f }), 8.5f, 0.002f);   // 95th minus 10th percentile of two values

    // Just above the absolute gate, and beyond the top of the scale (the top bin).
    EXPECT_EQ (LoudnessHistogram::binOf (-69.9999f), 0);
    EXPECT_EQ (LoudnessHistogram::binOf (40.0f), LoudnessHistogram::numBins - 1);
    EXPECT_NEAR (integratedOf ({ -69.999f, -69.999f }), -69.999f, 0.001f);
    EXPECT_NEAR (LoudnessHistogram::centreOf (LoudnessHistogram::binOf (-14.0f)), -14.0, 0.001);

    // Snapshots carry only the used span; clearing keeps the storage and forgets the values.
    LoudnessHistogram histogram;
    for (float v : { -10.0f, -30.0f, -20.0f })
        histogram.add (v);
    LoudnessHistogram::Snapshot snapshot;
    histogram.snapshotTo (snapshot);
    EXPECT_EQ (snapshot.count, 3u);
    EXPECT_EQ (snapshot.counts.size(), (size_t) (LoudnessHistogram::binOf (-10.0f) - LoudnessHistogram::binOf (-30.0f) + 1));
    EXPECT_EQ (LoudnessHistogram::integratedLufs (snapshot), histogram.integratedLufs());
    EXPECT_EQ (LoudnessHistogram::loudnessRange (snapshot), histogram.loudnessRange());
    histogram.clear();
    EXPECT_EQ (histogram.getCount(), 0u);
    EXPECT_EQ (histogram.integratedLufs(), -100.0f);
    histogram.add (-25.0f);
    EXPECT_NEAR (histogram.integratedLufs(), -25.0f, 0.001f);
}

// Pooling two programmes' snapshots gives what one histogram of both gives, while
// every value is kept and beyond.
TEST (LoudnessHistogram, PooledSnapshotsEqualOneHistogramOfBoth)
{
    for (const int perProgramme : { 500, 30000 })
    {
        SCOPED_TRACE (perProgramme);
        LoudnessHistogram first, second, both;
        juce::Random random (perProgramme);

        for (int i = 0; i < perProgramme; ++i)
        {
            const float loud = -30.0f + 20.0f * random.nextFloat(), quiet = -45.0f + 20.0f * random.nextFloat();
            first.add (loud);
            second.add (quiet);
            both.add (loud);
            both.add (quiet);
        }

        LoudnessHistogram::Snapshot a, b, pooled, whole;
        first.snapshotTo (a);
        second.snapshotTo (b);
        both.snapshotTo (whole);
        pooled.add (a);
        pooled.add (b);

        EXPECT_EQ (pooled.count, whole.count);
        EXPECT_EQ (pooled.isExact(), whole.isExact());
        EXPECT_NEAR (LoudnessHistogram::integratedLufs (pooled), LoudnessHistogram::integratedLufs (whole), 0.001);
        EXPECT_NEAR (LoudnessHistogram::loudnessRange (pooled), LoudnessHistogram::loudnessRange (whole), 0.005);

        // A snapshot added into a live histogram (a reset undone) gives the same, and the
        // kept values stay sorted.
        {
            const AllocationGuard guard;
            second.add (a);
            EXPECT_EQ (guard.getAllocationCount(), 0);
        }

        LoudnessHistogram::Snapshot merged;
        second.snapshotTo (merged);
        EXPECT_EQ (merged.count, whole.count);
        EXPECT_EQ (merged.isExact(), whole.isExact());
        EXPECT_TRUE (std::is_sorted (merged.exact.begin(), merged.exact.end()));
        EXPECT_EQ (merged.counts, whole.counts);
        EXPECT_NEAR (LoudnessHistogram::integratedLufs (merged), LoudnessHistogram::integratedLufs (whole), 0.001);
        EXPECT_NEAR (LoudnessHistogram::loudnessRange (merged), LoudnessHistogram::loudnessRange (whole), 0.005);
    }
}
