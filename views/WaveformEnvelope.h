#pragma once

#include <cstdint>
#include <vector>

/**
    The peak envelope of one channel over a time window, one minimum and maximum
    per pixel column, kept up to date from the samples as they arrive.

    Column k of a window of N samples over W columns covers the samples
    [k N / W, (k + 1) N / W) counted from the last `reset` (integer division, so the
    columns share the window exactly). Appending folds samples into the open column
    and closes it at its boundary; the newest W closed columns are the picture, so
    the work per call is proportional to the samples handed over, never to the
    window. The open column is not shown until it closes (at most N / W samples).

    Not thread-safe: the waveform view owns one per channel. [message thread]
*/
class WaveformEnvelope
{
public:
    /** Starts over with `columns` columns over a window of `windowSamples` samples.
        Every column reads 0 / 0 until samples close it. Allocates; `append` never does.
        Both sizes below 1 leave an envelope with no columns. */
    void reset (int columns, std::int64_t windowSamples);

    /** Folds `count` samples, oldest first, into the columns. */
    void append (const float* samples, int count) noexcept;

    int getNumColumns() const noexcept { return numColumns; }

    /** How many columns samples have closed since the last `reset`: the picture
        changes only when this does. */
    std::int64_t getClosedColumns() const noexcept { return closedColumns; }
    std::int64_t getWindowSamples() const noexcept { return windowSamples; }

    /** The smallest and largest sample of column `index`, 0 the oldest and
        getNumColumns() - 1 the newest closed column; 0 / 0 for a column that no
        samples have closed yet. */
    float getMinimum (int index) const noexcept { return minimums[slotOf (index)]; }
    float getMaximum (int index) const noexcept { return maximums[slotOf (index)]; }

private:
    std::size_t slotOf (int index) const noexcept;
    void closeColumn() noexcept;

    std::vector<float> minimums, maximums;   // a ring of columns
    int numColumns = 0;
    std::int64_t windowSamples = 0;
    std::int64_t appended = 0;
    std::int64_t closedColumns = 0;
    std::int64_t nextBoundary = 0;
    float openMinimum = 0.0f, openMaximum = 0.0f;
    bool openHasSamples = false;
};
