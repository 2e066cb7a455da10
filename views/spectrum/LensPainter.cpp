#include "LensPainter.h"

#include "SpectrumHeaderPainter.h"
#include "TranslationLens.h"

void LensPainter::paintShading (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& lensCurve)
{
    const auto area = plot.getArea();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));

    for (const auto& run : TranslationLens::shadedRuns (lensCurve))
    {
        const float x0 = plot.gridPointX (run.first);
        const float x1 = plot.gridPointX (run.last);
        g.fillRect (juce::Rectangle<float> (x0, (float) area.getY(), std::max (x1 - x0, 1.0f), (float) area.getHeight()));
    }
}

void LensPainter::paintLabel (juce::Graphics& g, const juce::String& systemName, juce::Rectangle<float> label, TextStamps& texts,
                              float scale)
{
    if (label.isEmpty())
        return;

    SpectrumHeaderPainter::paintBacking (g, label, scale);
    texts.draw (g, labelText (systemName), label.toNearestInt(), juce::Font (9.0f * scale), juce::Colour (0xFFE8A33D), juce::Justification::centredLeft);
}

juce::Rectangle<float> LensPainter::labelBox (const juce::String& systemName, float left, float bottom, float scale)
{
    return { left, bottom - 14.0f * scale, std::ceil (juce::Font (9.0f * scale).getStringWidthFloat (labelText (systemName)) + 2.0f * scale),
             12.0f * scale };
}
