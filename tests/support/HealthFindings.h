#pragma once

#include "session/HealthMonitor.h"
#include "session/StereoProgramme.h"

namespace HealthFindings
{
    /** A loud, healthy stereo moment on which no rule holds: -14 LUFS over ten minutes
        of programme, true peak -3 dBTP, range 6 LU, correlation 0.5, centred, mono bass
        8 dB under the programme. */
    inline HealthMetrics healthyMoment()
    {
        HealthMetrics m;
        m.hasSignal = true;
        m.integratedLufs = -14.0f;
        m.shortTermLufs = -14.0f;
        m.momentaryLufs = -14.0f;
        m.maxTruePeakDb = -3.0f;
        m.loudnessRange = 6.0f;
        m.gatedSeconds = 600.0f;
        m.rangeSeconds = 600.0f;
        m.correlation = 0.5f;
        m.balance = 0.0f;
        m.bassCorrelation = 0.9f;
        m.lowEndCorrelation = 0.9f;
        m.bassLevelDb = -24.0f;
        return m;
    }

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
