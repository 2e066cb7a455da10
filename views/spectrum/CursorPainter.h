#pragma once

#include "MeasurementCursors.h"
#include "SpectrumPlot.h"
#include "../paint/TextStamps.h"

/** Paints the measurement cursors A and B (line, dot on the shown curve, label) and,
    with both placed, their difference readout. [message thread] */
class CursorPainter
{
public:
    /** `shownGrid`: the grid the pane shows (live or frozen), whose level the dots sit
        on. The difference readout (with both cursors placed) and each label are drawn
        in the boxes given; a label's box may be empty (no room), its cursor is drawn. */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors& cursors, const std::vector<float>& shownGrid,
                       juce::Rectangle<float> readout, juce::Rectangle<float> labelA, juce::Rectangle<float> labelB, TextStamps& texts);

    /** Where the readout would go with its top at `y`: centred on the plot, at most 220 px
        wide at the design scale, `readoutHeight` high at the plot's scale. */
    static juce::Rectangle<float> readoutBox (const SpectrumPlot& plot, float y) noexcept;

    /** Where the labels of A and B would go with their row at `top` (text boxes,
        component pixels): centred on their cursor inside the plot, B's a row lower
        where it would run into A's; empty for a cursor not placed. */
    static std::pair<juce::Rectangle<float>, juce::Rectangle<float>> labelBoxes (const SpectrumPlot& plot, const MeasurementCursors& cursors,
                                                                                  float top);

    /** At the design scale, pixels. */
    static constexpr float readoutHeight = 14.0f, labelHeight = 12.0f;

private:
    static void paintCursor (juce::Graphics& g, const SpectrumPlot& plot, const MeasurementCursors::Cursor& marker, const char* letter,
                             const std::vector<float>& shownGrid, juce::Rectangle<float> labelBox, TextStamps& texts);
};
