#pragma once

#include "MeasurementCursors.h"
#include "SpectrumPlot.h"

/** Paints the measurement cursors A and B (line, dot on the shown curve, label) and,
    with both placed, their difference readout. [message thread] */
class CursorPainter
{
public:
    /** `shownGrid`: the grid the pane shows (live or frozen), whose level the dots sit on. */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors& cursors, const std::vector<float>& shownGrid);

private:
    static void paintCursor (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors::Cursor& marker, const char* letter,
                             const std::vector<float>& shownGrid);
};
