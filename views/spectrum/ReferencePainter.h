#pragma once

#include "SpectrumPlot.h"

/** Paints the active reference curve over the live spectrum, with the min-max
    corridor of every reference under it. [message thread] */
class ReferencePainter
{
public:
    /** `refCurve` and the corridor are display grids; a corridor is drawn only when
        both edges have the same length. */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& refCurve,
                       const std::vector<float>& corridorMin, const std::vector<float>& corridorMax);
};
