#include "FrozenCurvePainter.h"
#include "SpectrumBackdropPainter.h"
#include "SpectrumColours.h"

std::optional<float> FrozenCurvePainter::drawnLevelAt (const SpectrumPlot& plot, const std::vector<float>& recordedGrid, float x)
{
    if (recordedGrid.empty())
        return std::nullopt;

    std::vector<juce::Point<float>> points;
    plot.screenPointsOf (recordedGrid, points);
    return plot.yToLevel (SpectrumPlot::yOnCurveThrough (points, x));
}

void FrozenCurvePainter::paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& recordedGrid)
{
    if (recordedGrid.empty())
    {
        SpectrumBackdropPainter::writeMessage (g, plot, SpectrumBackdropPainter::nothingRecordedText);
        return;
    }

    const juce::Colour colour (SpectrumColours::frozenArgb);
    std::vector<juce::Point<float>> points;
    plot.screenPointsOf (recordedGrid, points);

    juce::Path path;
    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0x80), (float) plot.getArea().getX(), (float) plot.getArea().getY(),
                                             colour.withAlpha ((juce::uint8) 0x14), (float) plot.getArea().getX(),
                                             (float) plot.getArea().getBottom(), false));
    plot.pathThrough (points, true, path);
    g.fillPath (path);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xD9));
    plot.pathThrough (points, false, path);
    g.strokePath (path, juce::PathStrokeType (plot.px (1.4f), juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
