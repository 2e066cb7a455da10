#pragma once

#include "MaskingRadar.h"
#include "SpectrumPlot.h"

#include <optional>

/** Paints the masking radar: each masked region shaded red by its margin, and the
    callout naming `named` (or "no significant masking" without one). [message thread] */
class MaskingPainter
{
public:
    /** `regions`: the live spectrum's masked regions (MaskingRadar::findRegions). */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<MaskingRadar::Region>& regions,
                       const std::optional<MaskingRadar::Region>& named);
};
