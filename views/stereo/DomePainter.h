#pragma once

#include "ScopeDots.h"
#include "../../analysis/StereoImageAnalyzer.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    The polar dome picture of the stereo-image pane: a half circle on a baseline 14 px
    above the scope area's bottom, mono straight up, pure left and right on the
    45-degree lines, each point's distance from the centre its level to the power
    0.7; points below the baseline are reflected through the centre. A dome of
    radius 8 px or less is left out. [message thread]
*/
struct DomePainter
{
    using VectorPoint = StereoImageAnalyzer::VectorPoint;

    /** The arcs, the baseline, the left and right guides and the "L", "R" and "MONO"
        labels; `scale` is the pane's paint scale, by which the baseline's margin, the
        lines, fonts and offsets grow. */
    static void paintGrid (juce::Graphics& g, juce::Rectangle<int> scopeArea, float scale = 1.0f);

    /** The points into `dots` (begun by the caller), then `dots` and the centre dot onto
        `g`, on the dome paintGrid drew at the same `scale`. */
    static void paint (juce::Graphics& g, juce::Rectangle<int> scopeArea, const std::vector<VectorPoint>& points, ScopeDots& dots,
                       float scale = 1.0f);
};
