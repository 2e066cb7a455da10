#include "LensPainter.h"

#include "TranslationLens.h"

void LensPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& lensCurve, const juce::String& systemName)
{
    const auto area = plot.getArea();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));

    for (const auto& run : TranslationLens::shadedRuns (lensCurve))
    {
        const float x0 = plot.gridPointX (run.first);
        const float x1 = plot.gridPointX (run.last);
        g.fillRect (juce::Rectangle<float> (x0, (float) SpectrumPlot::top, std::max (x1 - x0, 1.0f), (float) area.getHeight()));
    }

    g.setColour (juce::Colour (0xFFE8A33D));
    g.setFont (9.0f);
    g.drawText ("LENS: " + systemName + "  (approx.)",
                juce::Rectangle<int> (32, (int) ((float) area.getHeight() + 2.0f) - 14, 160, 12), juce::Justification::centredLeft, true);
}
