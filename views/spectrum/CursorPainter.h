#pragma once

#include "MeasurementCursors.h"
#include "SpectrumPlot.h"

/** Paints the measurement cursors A and B (line, dot on the shown curve, label) and,
    with both placed, their difference readout. [message thread] */
class CursorPainter
{
public:
    /** `shownGrid`: the grid the pane shows (live or frozen), whose level the dots sit
        on. The readout and the labels go below `firstFreeY` (the pane's controls and
        lines above it stay clear): the readout centred on the plot, the labels a row
        below it, B's a row lower still where it would run into A's. */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors& cursors, const std::vector<float>& shownGrid,
                       float firstFreeY);

    /** Where the labels of A and B go (text boxes, component pixels); empty for a cursor not placed. */
    static std::pair<juce::Rectangle<float>, juce::Rectangle<float>> labelBoxes (const SpectrumPlot& plot, const MeasurementCursors& cursors,
                                                                                  float firstFreeY);

    static constexpr float readoutHeight = 14.0f, labelHeight = 12.0f;

private:
    static void paintCursor (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors::Cursor& marker, const char* letter,
                             const std::vector<float>& shownGrid, juce::Rectangle<float> labelBox);
};
