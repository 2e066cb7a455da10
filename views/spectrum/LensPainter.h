#pragma once

#include "SpectrumPlot.h"

/** Paints the translation lens: the frequency runs the playback system does not
    reproduce, shaded, and the "LENS: NAME  (approx.)" label. [message thread] */
class LensPainter
{
public:
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& lensCurve, const juce::String& systemName);
};
