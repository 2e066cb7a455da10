#include "FrameClock.h"

#include <algorithm>
#include <cmath>

void FrameClock::advance (double nowMs) noexcept
{
    // A tenth of each new interval: one late frame (a long paint) barely moves the
    // estimate, a display switching rate is followed within a few dozen frames.
    constexpr double smoothing = 0.1;
    constexpr double minFramePeriodMs = 2.0;

    if (frameCount > 0)
    {
        const double intervalMs = nowMs - lastFrameMs;

        if (intervalMs >= minFramePeriodMs && intervalMs <= maxFramePeriodMs)
            framePeriodMs += smoothing * (intervalMs - framePeriodMs);
    }

    if (frameCount == 0 || nowMs > lastFrameMs)
        lastFrameMs = nowMs;

    ++frameCount;
}

bool FrameClock::isDue (double periodMs) const noexcept
{
    if (frameCount == 0)
        return false;

    if (! (periodMs > 0.0))
        return true;

    const auto framesPerRefresh = std::max ((std::int64_t) 1, (std::int64_t) std::llround (std::min (periodMs / framePeriodMs, 1.0e9)));
    return (frameCount - 1) % framesPerRefresh == 0;
}
