#include "MaskingPainter.h"

#include "MaskingRadar.h"

void MaskingPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<MaskingRadar::Region>& regions,
                            const std::optional<MaskingRadar::Region>& named)
{
    const auto area = plot.getArea();
    const int bottom = (int) ((float) area.getHeight() + 2.0f);

    for (const auto& region : regions)
    {
        const float x0 = plot.frequencyToX (region.lo);
        const float x1 = plot.frequencyToX (region.hi);
        g.setColour (juce::Colour (0xFFD23B2E).withAlpha (MaskingRadar::shadingAlpha (region.margin)));
        g.fillRect (juce::Rectangle<float> (x0, (float) SpectrumPlot::top, std::max (x1 - x0, 1.0f), (float) area.getHeight()));
    }

    if (! named.has_value())
    {
        g.setColour (juce::Colour (0xFFE8A33D));
        g.setFont (9.0f);
        g.drawText (MaskingRadar::noMaskingText, juce::Rectangle<int> (32, bottom - 14, 260, 12), juce::Justification::centredLeft, true);
        return;
    }

    const auto box = juce::Rectangle<int> (32, bottom - 15, 250, 13);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.fillRoundedRectangle (box.toFloat(), 2.0f);
    g.setColour (juce::Colour (0xFFFF8A80));
    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.drawText (MaskingRadar::callout (*named), box, juce::Justification::centredLeft, true);
}
