/*
 * Compares each refresh with the last frame that was painted, not with the last one offered.
 * Skipped frames never replace the stored frame, so a slow drift adds up until it crosses the
 * threshold and triggers a repaint.
 */
#include "SpectrumRepaintGate.h"

#include <juce_core/juce_core.h>

#include <cmath>

bool SpectrumRepaintGate::shouldRepaint (const std::vector<float>& magnitudesDb, const std::vector<float>& peakHoldDb,
                                         std::optional<float> tiltDbPerOct, float sharpness, float visibleDb)
{
    // Readings are compared in tenths: a tilt of 1.24 against 1.26 gives 12 against 13 and
    // repaints, while 1.21 against 1.24 gives 12 for both. A missing tilt counts as 0 here, so its
    // presence is compared on its own.
    const auto readings = std::make_pair (juce::roundToInt (10.0f * tiltDbPerOct.value_or (0.0f)), juce::roundToInt (10.0f * sharpness));

    if (! binsMoved (shownMagnitudesDb, magnitudesDb, visibleDb) && ! binsMoved (shownPeakHoldDb, peakHoldDb, visibleDb)
        && readings == shownReadings && tiltDbPerOct.has_value() == shownTilt)
        return false;

    shownTilt = tiltDbPerOct.has_value();

    shownMagnitudesDb = magnitudesDb;
    shownPeakHoldDb = peakHoldDb;
    shownReadings = readings;
    return true;
}

bool SpectrumRepaintGate::binsMoved (const std::vector<float>& before, const std::vector<float>& after, float thresholdDb) noexcept
{
    if (before.size() != after.size())
        return true;

    for (size_t i = 0; i < after.size(); ++i)
        if (! (std::abs (after[i] - before[i]) < thresholdDb) && before[i] != after[i])
            return true;

    return false;
}
