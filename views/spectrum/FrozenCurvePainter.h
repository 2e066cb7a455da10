#pragma once

#include "SpectrumPlot.h"

#include <vector>

/** Paints a recorded spectrum (a display grid) in place of the live curve while the
    pane is frozen on the timeline: a teal gradient under a white line, or a message
    when nothing was recorded there (an empty grid). [message thread] */
struct FrozenCurvePainter
{
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& recordedGrid);
};
