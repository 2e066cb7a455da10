#include "ToneMatchPainter.h"

#include "ReferenceSlots.h"
#include "SpectrumComponent.h"

void ToneMatchPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& live, const std::vector<float>& refCurve,
                              const std::vector<float>& lows, const std::vector<float>& highs)
{
    const auto area = plot.getArea();
    const float height = (float) area.getHeight();
    const float pixelsPerDb = height / 2.0f / ReferenceSlots::toneMatchRangeDb;
    const float mid = (float) SpectrumPlot::top + height / 2.0f;
    const auto y = [&] (float differenceDb) { return ReferenceSlots::toneMatchY (differenceDb, mid, pixelsPerDb); };

    if (area.getWidth() > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
        g.fillRect (SpectrumPlot::left, (int) mid, area.getWidth(), 1);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));

        for (const float db : { 6.0f, -6.0f, 12.0f, -12.0f })
            g.fillRect (SpectrumPlot::left, (int) (mid - db * pixelsPerDb), area.getWidth(), 1);
    }

    const int n = (int) refCurve.size();

    if (! lows.empty() && (int) lows.size() == n && (int) highs.size() == n)
    {
        juce::Path corridor;
        corridor.startNewSubPath (plot.gridPoint (0, 0.0f).withY (y (highs[0] - refCurve[0])));

        for (int i = 1; i < n; ++i)
            corridor.lineTo (plot.gridPoint (i, 0.0f).withY (y (highs[(size_t) i] - refCurve[(size_t) i])));

        for (int i = n - 1; i >= 0; --i)
            corridor.lineTo (plot.gridPoint (i, 0.0f).withY (y (lows[(size_t) i] - refCurve[(size_t) i])));

        corridor.closeSubPath();
        g.setColour (juce::Colour (SpectrumComponent::referenceArgb).withAlpha ((juce::uint8) 0x1F));
        g.fillPath (corridor);
    }

    std::vector<juce::Point<float>> points ((size_t) n);
    for (int i = 0; i < n; ++i)
        points[(size_t) i] = plot.gridPoint (i, 0.0f).withY (y (live[(size_t) i] - refCurve[(size_t) i]));

    juce::Path curve;
    curve.startNewSubPath (points[0]);

    for (int i = 1; i < n - 1; ++i)
        curve.quadraticTo (points[(size_t) i], (points[(size_t) i] + points[(size_t) i + 1]) * 0.5f);

    if (n > 1)
        curve.lineTo (points[(size_t) n - 1]);

    auto under = curve;
    under.lineTo ((float) area.getRight(), mid);
    under.lineTo ((float) SpectrumPlot::left, mid);
    under.closeSubPath();

    const juce::Colour colour (SpectrumComponent::deltaArgb);
    g.setColour (colour.withAlpha ((juce::uint8) 0x33));
    g.fillPath (under);
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void ToneMatchPainter::paintScale (juce::Graphics& g, const SpectrumPlot& plot)
{
    const float height = (float) plot.getArea().getHeight();
    const float pixelsPerDb = height / 2.0f / ReferenceSlots::toneMatchRangeDb;
    const float mid = (float) SpectrumPlot::top + height / 2.0f;
    const bool everySixDb = 6.0f * pixelsPerDb >= 11.0f;   // else the labels would touch

    g.setColour (juce::Colour (SpectrumComponent::textArgb));
    g.setFont (9.0f);

    for (const auto& [db, label] : { std::pair<float, const char*> { 12.0f, "+12" }, { 6.0f, "+6" }, { 0.0f, "0" }, { -6.0f, "-6" }, { -12.0f, "-12" } })
        if (everySixDb || std::abs (db) != 6.0f)
            g.drawText (label, juce::Rectangle<int> (2, (int) (mid - db * pixelsPerDb) - 6, 24, 12), juce::Justification::centredRight, true);
}
