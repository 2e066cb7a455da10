#include "MaskingPainter.h"
#include "SpectrumColours.h"
#include "SpectrumHeaderPainter.h"

#include "MaskingRadar.h"

void MaskingPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<MaskingRadar::Region>& regions,
                            const std::optional<MaskingRadar::Region>& named, juce::Rectangle<float> callout, TextStamps& texts)
{
    const auto marks = marksFor (plot, regions, named);

    for (const auto& [shade, alpha] : marks.shades)
    {
        g.setColour (juce::Colour (0xFFD23B2E).withAlpha (alpha));
        g.fillRect (shade);
    }

    g.setColour (juce::Colour (calloutArgb));

    if (! marks.named.isEmpty())
    {
        g.fillRect (marks.named.withWidth (1.0f));
        g.fillRect (marks.named.withLeft (marks.named.getRight() - 1.0f));
    }

    if (! marks.masker.isEmpty())
        g.fillRect (marks.masker);

    if (callout.isEmpty())
        return;

    const float scale = plot.getScale();

    if (! named.has_value())
    {
        SpectrumHeaderPainter::paintBacking (g, callout, scale);
        texts.draw (g, MaskingRadar::noMaskingText, callout.toNearestInt(), juce::Font (9.0f * scale), juce::Colour (0xFFE8A33D),
                    juce::Justification::centredLeft);
        return;
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.fillRoundedRectangle (callout, 2.0f * scale);
    const auto text = MaskingRadar::callout (*named);
    const auto box = callout.reduced (3.0f * scale, 0.0f).toNearestInt();

    if (callout.getHeight() < 20.0f * scale)
    {
        texts.draw (g, text, box, calloutFont (scale), juce::Colour (calloutArgb), juce::Justification::centredLeft);
        return;
    }

    g.setColour (juce::Colour (calloutArgb));
    g.setFont (calloutFont (scale));
    g.drawFittedText (text, box, juce::Justification::centredLeft, 2, 1.0f);
}

MaskingPainter::Marks MaskingPainter::marksFor (const SpectrumPlot& plot, const std::vector<MaskingRadar::Region>& regions,
                                                const std::optional<MaskingRadar::Region>& named)
{
    const auto area = plot.getArea();
    const auto across = [&] (float loHz, float hiHz, float height)
    {
        const float x0 = plot.frequencyToX (loHz), x1 = plot.frequencyToX (hiHz);
        return juce::Rectangle<float> (x0, (float) area.getY(), std::max (x1 - x0, 1.0f), height);
    };

    Marks marks;

    for (const auto& region : regions)
    {
        marks.shades.emplace_back (across (region.lo, region.hi, (float) area.getHeight()), MaskingRadar::shadingAlpha (region.margin));

        if (named.has_value() && region.band == named->band)
            marks.named = marks.shades.back().first;
    }

    const auto& edges = SpectrumMeasurements::barkEdgesHz;

    if (named.has_value() && named->masker >= 0 && named->masker + 1 < (int) edges.size())
        marks.masker = across (edges[(size_t) named->masker], edges[(size_t) named->masker + 1], plot.px (maskerBarPx));

    return marks;
}

juce::Font MaskingPainter::calloutFont (float scale)
{
    return { 9.5f * scale, juce::Font::bold };
}

juce::Rectangle<float> MaskingPainter::calloutBox (const std::optional<MaskingRadar::Region>& named, float left, float bottom, float maxWidth,
                                                   float scale)
{
    if (! named.has_value())
    {
        const float width = std::min (std::ceil (juce::Font (9.0f * scale).getStringWidthFloat (MaskingRadar::noMaskingText) + 2.0f * scale),
                                      maxWidth);
        return { left, bottom - 14.0f * scale, width, 12.0f * scale };
    }

    // One line where it fits, else two, broken between words.
    const float textWidth = std::ceil (calloutFont (scale).getStringWidthFloat (MaskingRadar::callout (*named)) + 6.0f * scale);

    if (textWidth <= maxWidth)
        return { left, bottom - 15.0f * scale, textWidth, 13.0f * scale };

    return { left, bottom - 26.0f * scale, maxWidth, 24.0f * scale };
}
