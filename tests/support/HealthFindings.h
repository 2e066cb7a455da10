#pragma once

#include "session/HealthMonitor.h"
#include "session/StereoProgramme.h"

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
        metrics.momentaryLufs = -14.0f;
        metrics.correlation = 0.5f;
        metrics.balance = -0.6f;
        metrics.bassCorrelation = -0.5f;
        metrics.lowEndCorrelation = -0.5f;
        metrics.bassLevelDb = -24.0f;

        // The stereo rules judge 15 s of loud programme, then switch on at the third step.
        for (int i = 0; i < StereoProgramme::minimumSteps + HealthMonitor::evaluationsToRaise - 1; ++i)
            monitor.evaluate (metrics, atMs);
    }
}
