#include "ReferencePainter.h"

#include "SpectrumComponent.h"

namespace
{
    void buildPaths (const SpectrumPlot& plot, const std::vector<float>& refCurve, const std::vector<float>& lows,
                     const std::vector<float>& highs, juce::Path& corridor, juce::Path& curve)
    {
        if (! lows.empty() && lows.size() == highs.size())
        {
            const int n = (int) highs.size();
            corridor.startNewSubPath (plot.gridPoint (0, plot.displayedLevel (highs[0], 0)));

            for (int i = 1; i < n; ++i)
                corridor.lineTo (plot.gridPoint (i, plot.displayedLevel (highs[(size_t) i], i)));

            for (int i = n - 1; i >= 0; --i)
                corridor.lineTo (plot.gridPoint (i, plot.displayedLevel (lows[(size_t) i], i)));

            corridor.closeSubPath();
        }

        std::vector<juce::Point<float>> points;
        plot.screenPointsOf (refCurve, points);
        plot.pathThrough (points, false, curve);
    }
}

juce::Rectangle<float> ReferencePainter::bounds (const SpectrumPlot& plot, const std::vector<float>& refCurve, const std::vector<float>& lows,
                                                 const std::vector<float>& highs)
{
    juce::Path corridor, curve;
    buildPaths (plot, refCurve, lows, highs, corridor, curve);
    return corridor.getBounds().getUnion (curve.getBounds());
}

void ReferencePainter::paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& refCurve,
                              const std::vector<float>& lows, const std::vector<float>& highs)
{
    const juce::Colour colour (SpectrumComponent::referenceArgb);
    juce::Path corridor, curve;
    buildPaths (plot, refCurve, lows, highs, corridor, curve);

    if (! corridor.isEmpty())
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0x1F));
        g.fillPath (corridor);
    }

    g.setColour (colour.withAlpha ((juce::uint8) 0xE6));
    g.strokePath (curve, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
