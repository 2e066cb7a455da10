#pragma once

#include "SpectrumPlot.h"

/** Paints the tone-match view (DELTA): the live spectrum minus the reference on a
    +/-24 dB scale about the plot's middle, with its 0, +/-6 and +/-12 dB lines and
    labels, the corridor relative to the reference, and the difference's area and
    line. [message thread] */
class ToneMatchPainter
{
public:
    /** `live` and `refCurve` are display grids of the same length (the caller checks). */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& live, const std::vector<float>& refCurve,
                       const std::vector<float>& corridorMin, const std::vector<float>& corridorMax);

    /** The difference scale's labels, in the level axis's place left of the plot:
        +12, 0 and -12 dB, and +/-6 where the plot is tall enough to keep them apart. */
    static void paintScale (juce::Graphics& g, const SpectrumPlot& plot);
};
