#include "HoverPainter.h"
#include "../paint/NumberText.h"

juce::Rectangle<float> HoverPainter::boxFor (const SpectrumPlot& plot, juce::Point<float> mouse, float firstFreeY) noexcept
{
    const bool flip = mouse.x + 126.0f > (float) plot.getArea().getRight();
    return { flip ? mouse.x - 126.0f : mouse.x + 8.0f, std::max (mouse.y - 16.0f, firstFreeY), 118.0f, 14.0f };
}

void HoverPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Point<float> mouse, const juce::String& text, int paneHeight,
                          juce::Rectangle<float> box)
{
    if (paneHeight - 4 >= 15)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4C));
        g.fillRect ((int) mouse.x, SpectrumPlot::top, 1, plot.getArea().getHeight());
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xB2));
    g.fillRoundedRectangle (box, 3.0f);

    g.setColour (juce::Colours::white);
    g.setFont (10.0f);
    g.drawText (text, box.toNearestInt(), juce::Justification::centred, true);
}

juce::String HoverPainter::frequencyLabel (float freqHz)
{
    return freqHz < 1000.0f ? juce::String ((int) freqHz) + " Hz" : fixedText (freqHz / 1000.0f, 2) + " kHz";
}
