#include "HoverPainter.h"
#include "../paint/NumberText.h"

juce::Rectangle<float> HoverPainter::boxFor (const SpectrumPlot& plot, juce::Point<float> mouse, float firstFreeY, float widthPx) noexcept
{
    // Flipped to the pointer's left near the right edge, but not out of the plot on the left.
    const float gap = plot.px (8.0f);
    const bool flip = mouse.x + widthPx + gap > (float) plot.getArea().getRight();
    const float x = flip ? std::max (mouse.x - widthPx - gap, (float) plot.getArea().getX()) : mouse.x + gap;
    return { x, std::max (mouse.y - plot.px (16.0f), firstFreeY), widthPx, plot.px (14.0f) };
}

float HoverPainter::boxWidthFor (const char* curveName, float scale)
{
    const auto widest = readoutText (20000.0f, -100.0f, false, curveName);
    return std::max (minBoxWidthPx * scale, std::ceil (juce::Font (10.0f * scale).getStringWidthFloat (widest) + 10.0f * scale));
}

juce::String HoverPainter::readoutText (float freqHz, float levelDb, bool signedLevel, const char* curveName)
{
    const auto level = fixedText (levelDb, 1);
    return frequencyLabel (freqHz) + "  " + (signedLevel && ! level.startsWithChar ('-') && level != "0.0" ? "+" : "") + level
         + " dB (" + curveName + ")";
}

void HoverPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Point<float> mouse, const juce::String& text, int paneHeight,
                          juce::Rectangle<float> box)
{
    if (paneHeight - 4 >= 15)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4C));
        g.fillRect ((int) mouse.x, plot.getArea().getY(), std::max (1, (int) plot.getScale()), plot.getArea().getHeight());
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xB2));
    g.fillRoundedRectangle (box, plot.px (3.0f));

    g.setColour (juce::Colours::white);
    g.setFont (plot.px (10.0f));
    g.drawText (text, box.toNearestInt(), juce::Justification::centred, true);
}

juce::String HoverPainter::frequencyLabel (float freqHz)
{
    return freqHz < 1000.0f ? juce::String ((int) freqHz) + " Hz" : fixedText (freqHz / 1000.0f, 2) + " kHz";
}
