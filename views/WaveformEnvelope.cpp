#include "WaveformEnvelope.h"

#include <algorithm>

void WaveformEnvelope::reset (int columns, std::int64_t newWindowSamples)
{
    const bool usable = columns >= 1 && newWindowSamples >= 1;
    numColumns = usable ? columns : 0;
    windowSamples = usable ? newWindowSamples : 0;
    minimums.assign ((std::size_t) numColumns, 0.0f);
    maximums.assign ((std::size_t) numColumns, 0.0f);
    appended = 0;
    closedColumns = 0;
    nextBoundary = usable ? windowSamples / numColumns : 0;
    openHasSamples = false;

    // A window shorter than the columns gives some columns no samples at all.
    while (usable && nextBoundary == 0)
        closeColumn();
}

void WaveformEnvelope::append (const float* samples, int count) noexcept
{
    if (numColumns == 0)
        return;

    int done = 0;

    while (done < count)
    {
        const auto take = (int) std::min<std::int64_t> (count - done, nextBoundary - appended);
        const auto [low, high] = std::minmax_element (samples + done, samples + done + take);

        if (openHasSamples)
        {
            openMinimum = std::min (openMinimum, *low);
            openMaximum = std::max (openMaximum, *high);
        }
        else
        {
            openMinimum = *low;
            openMaximum = *high;
            openHasSamples = true;
        }

        done += take;
        appended += take;

        while (appended == nextBoundary)
            closeColumn();
    }
}

void WaveformEnvelope::closeColumn() noexcept
{
    const auto slot = (std::size_t) (closedColumns % numColumns);
    minimums[slot] = openHasSamples ? openMinimum : 0.0f;
    maximums[slot] = openHasSamples ? openMaximum : 0.0f;
    openHasSamples = false;
    ++closedColumns;

    // Boundaries run on within the next window: column k ends at (k + 1) N / W + whole windows.
    const auto windows = closedColumns / numColumns;
    const auto within = closedColumns % numColumns;
    nextBoundary = windows * windowSamples + (within + 1) * windowSamples / numColumns;
}

std::size_t WaveformEnvelope::slotOf (int index) const noexcept
{
    // Before W columns have closed, the oldest slots still hold their reset zeros.
    const auto column = closedColumns - numColumns + index;
    return (std::size_t) (((column % numColumns) + numColumns) % numColumns);
}
