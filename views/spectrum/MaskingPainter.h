#pragma once

#include "SpectrumMeasurements.h"
#include "SpectrumPlot.h"

/** Paints the masking radar: each masked region shaded red by its margin, and the
    callout naming the worst (or "no significant masking"). [message thread] */
class MaskingPainter
{
public:
    /** `bands`: the live spectrum's critical bands. */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<SpectrumMeasurements::MaskBand>& bands);
};
