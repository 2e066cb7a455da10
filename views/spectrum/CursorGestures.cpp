#include "CursorGestures.h"

void CursorGestures::setCursors (const MeasurementCursors& newCursors) noexcept
{
    cursors = newCursors;
    held = MeasurementCursors::Which::none;
}

MeasurementCursors::Which CursorGestures::at (const SpectrumPlot& plot, float x) const noexcept
{
    return cursors.grab (x, plot.frequencyToX (cursors.a.freqHz), plot.frequencyToX (cursors.b.freqHz), grabTolerancePx);
}

bool CursorGestures::press (const SpectrumPlot& plot, float x, bool shiftDown) noexcept
{
    if (shiftDown)
    {
        cursors.place (plot.xToFrequency (x));
        return true;
    }

    held = at (plot, x);
    return held != MeasurementCursors::Which::none;
}

bool CursorGestures::drag (const SpectrumPlot& plot, float x) noexcept
{
    if (held == MeasurementCursors::Which::none)
        return false;

    const auto area = plot.getArea();
    cursors.move (held, plot.xToFrequency (juce::jlimit ((float) area.getX(), (float) area.getRight(), x)));
    return true;
}

bool CursorGestures::doubleClick (const SpectrumPlot& plot, float x) noexcept
{
    const auto which = at (plot, x);

    if (which == MeasurementCursors::Which::none)
        return false;

    cursors.remove (which);
    held = MeasurementCursors::Which::none;
    return true;
}

bool CursorGestures::keyPressed (const juce::KeyPress& key) noexcept
{
    const bool removes = key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey || key == juce::KeyPress::escapeKey;

    if (! removes || ! (cursors.a.active || cursors.b.active))
        return false;

    cursors.clear();
    return true;
}
