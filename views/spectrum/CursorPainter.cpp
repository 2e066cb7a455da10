#include "CursorPainter.h"

void CursorPainter::paintCursor (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors::Cursor& marker, const char* letter,
                                 const std::vector<float>& shownGrid)
{
    if (! marker.active)
        return;

    const auto area = plot.getArea();
    const float x = plot.frequencyToX (marker.freqHz);
    const float y = (float) SpectrumPlot::top + (0.0f - plot.levelAt (shownGrid, marker.freqHz)) / 100.0f * (float) area.getHeight();

    if (area.getHeight() > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        g.fillRect ((int) x, area.getY(), 1, area.getHeight());
    }

    g.setColour (juce::Colours::white);
    g.fillEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f);
    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.drawText (MeasurementCursors::label (letter, marker.freqHz), juce::Rectangle<int> ((int) x - 40, area.getY() + 14, 80, 12),
                juce::Justification::centred, false);
}

void CursorPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors& cursors, const std::vector<float>& shownGrid)
{
    paintCursor (g, plot, cursors.a, "A", shownGrid);
    paintCursor (g, plot, cursors.b, "B", shownGrid);

    if (! cursors.bothActive())
        return;

    const auto area = plot.getArea().toFloat();
    const juce::Rectangle<float> box (area.getX() + area.getWidth() / 2.0f - 110.0f, area.getY() + 2.0f, 220.0f, 14.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xA6));
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText (MeasurementCursors::readout (cursors.a.freqHz, plot.levelAt (shownGrid, cursors.a.freqHz), cursors.b.freqHz,
                                             plot.levelAt (shownGrid, cursors.b.freqHz)),
                box.toNearestInt(), juce::Justification::centred, false);
}
