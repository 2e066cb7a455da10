/*
 * Draws a reference over the plot. When both corridor edges are present and equal in length, it
 * first fills a translucent band between them, then strokes the reference curve on top, both in
 * the reference colour.
 */
#include "ReferencePainter.h"

#include "SpectrumColours.h"

void ReferencePainter::paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& refCurve,
                              const std::vector<float>& lows, const std::vector<float>& highs)
{
    const juce::Colour colour (SpectrumColours::referenceArgb);

    if (! lows.empty() && lows.size() == highs.size())
    {
        // The band is one closed outline: out along the upper edge from left to right, then back
        // along the lower edge from right to left.
        juce::Path corridor;
        const int n = (int) highs.size();
        corridor.startNewSubPath (plot.gridPoint (0, plot.displayedLevel (highs[0], 0)));

        for (int i = 1; i < n; ++i)
            corridor.lineTo (plot.gridPoint (i, plot.displayedLevel (highs[(size_t) i], i)));

        for (int i = n - 1; i >= 0; --i)
            corridor.lineTo (plot.gridPoint (i, plot.displayedLevel (lows[(size_t) i], i)));

        corridor.closeSubPath();
        g.setColour (colour.withAlpha ((juce::uint8) 0x1F));
        g.fillPath (corridor);
    }

    std::vector<juce::Point<float>> points;
    juce::Path curve;
    plot.screenPointsOf (refCurve, points);
    plot.pathThrough (points, false, curve);
    g.setColour (colour.withAlpha ((juce::uint8) 0xE6));
    g.strokePath (curve, juce::PathStrokeType (plot.px (1.3f), juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
