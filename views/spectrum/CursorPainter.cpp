#include "CursorPainter.h"

namespace
{
    const juce::Font labelFont (const SpectrumPlot& plot) { return juce::Font (plot.px (9.0f), juce::Font::bold); }
}

std::pair<juce::Rectangle<float>, juce::Rectangle<float>> CursorPainter::labelBoxes (const SpectrumPlot& plot, const MeasurementCursors& cursors,
                                                                                      float top)
{
    const auto area = plot.getArea().toFloat();

    const auto boxFor = [&] (const MeasurementCursors::Cursor& marker, const char* letter, float y)
    {
        if (! marker.active)
            return juce::Rectangle<float>();

        const float width = std::ceil (labelFont (plot).getStringWidthFloat (MeasurementCursors::label (letter, marker.freqHz)) + plot.px (4.0f));
        const float x = juce::jlimit (area.getX(), std::max (area.getX(), area.getRight() - width), plot.frequencyToX (marker.freqHz) - width / 2.0f);
        return juce::Rectangle<float> (x, y, width, plot.px (labelHeight));
    };

    const auto a = boxFor (cursors.a, "A", top);
    auto b = boxFor (cursors.b, "B", top);

    if (! a.isEmpty() && b.intersects (a))
        b.setY (top + plot.px (labelHeight));

    return { a, b };
}

void CursorPainter::paintCursor (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors::Cursor& marker, const char* letter,
                                 const std::vector<float>& shownGrid, juce::Rectangle<float> labelBox, TextStamps& texts)
{
    if (! marker.active)
        return;

    const auto area = plot.getArea();
    const float x = plot.frequencyToX (marker.freqHz);
    const float y = (float) area.getY() + (0.0f - plot.levelAt (shownGrid, marker.freqHz)) / 100.0f * (float) area.getHeight();

    if (area.getHeight() > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        g.fillRect ((int) x, area.getY(), std::max (1, (int) plot.getScale()), area.getHeight());
    }

    g.setColour (juce::Colours::white);
    const float dot = plot.px (3.0f);
    g.fillEllipse (x - dot, y - dot, 2.0f * dot, 2.0f * dot);

    if (labelBox.isEmpty())
        return;

    // A dark backing keeps the label readable over the curve and its cursor line.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.fillRoundedRectangle (labelBox, plot.px (2.0f));
    texts.draw (g, MeasurementCursors::label (letter, marker.freqHz), labelBox.toNearestInt(), labelFont (plot), juce::Colours::white,
                juce::Justification::centred);
}

juce::Rectangle<float> CursorPainter::readoutBox (const SpectrumPlot& plot, float y) noexcept
{
    const auto area = plot.getArea().toFloat();
    const float width = std::min (plot.px (220.0f), area.getWidth());
    return { area.getCentreX() - width / 2.0f, y, width, plot.px (readoutHeight) };
}

void CursorPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors& cursors, const std::vector<float>& shownGrid,
                           juce::Rectangle<float> box, juce::Rectangle<float> labelA, juce::Rectangle<float> labelB, TextStamps& texts)
{
    paintCursor (g, plot, cursors.a, "A", shownGrid, labelA, texts);
    paintCursor (g, plot, cursors.b, "B", shownGrid, labelB, texts);

    if (! cursors.bothActive() || box.isEmpty())
        return;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xA6));
    g.fillRoundedRectangle (box, plot.px (2.0f));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (plot.px (10.0f), juce::Font::bold));
    g.drawText (MeasurementCursors::readout (cursors.a.freqHz, plot.levelAt (shownGrid, cursors.a.freqHz), cursors.b.freqHz,
                                             plot.levelAt (shownGrid, cursors.b.freqHz)),
                box.toNearestInt(), juce::Justification::centred, false);
}
