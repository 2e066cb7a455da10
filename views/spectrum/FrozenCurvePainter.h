#pragma once

#include "SpectrumPlot.h"

#include <optional>
#include <vector>

/** Paints a recorded spectrum (a display grid) in place of the live curve while the
    pane is frozen on the timeline: a teal gradient under a white line, or a message
    when nothing was recorded there (an empty grid). [message thread] */
struct FrozenCurvePainter
{
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& recordedGrid);

    /** The level `paint` draws the recorded grid's line at, at `x` (component pixels),
        dB; empty for an empty grid. */
    static std::optional<float> drawnLevelAt (const SpectrumPlot& plot, const std::vector<float>& recordedGrid, float x);
};
