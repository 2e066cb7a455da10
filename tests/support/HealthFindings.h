#pragma once

#include "session/HealthMonitor.h"

namespace HealthFindings
{
    /** Raises rules of a warning (balance) and two critical findings (bass, true peak) in `monitor`. */
    inline void raiseThreeFindings (HealthMonitor& monitor, juce::int64 atMs)
    {
        HealthMetrics metrics;
        metrics.hasSignal = true;
        metrics.integratedLufs = -14.0f;
        metrics.maxTruePeakDb = 0.3f;
        metrics.loudnessRange = 6.0f;
        metrics.correlation = 0.5f;
        metrics.balance = -0.6f;
        metrics.bassCorrelation = 0.1f;

        for (int i = 0; i < 3; ++i)
            monitor.evaluate (metrics, atMs);
    }
}
