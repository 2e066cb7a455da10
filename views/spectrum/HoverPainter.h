#pragma once

#include "SpectrumPlot.h"

/** Paints the hover readout: a line at the pointer and a box with the frequency and
    the shown level there. [message thread] */
class HoverPainter
{
public:
    /** Where the readout box goes for a pointer position: right of the pointer, or left
        of it near the plot's right edge, not above `firstFreeY`. */
    static juce::Rectangle<float> boxFor (const SpectrumPlot& plot, juce::Point<float> mouse, float firstFreeY = 0.0f) noexcept;

    /** The readout's frequency: "87 Hz" below 1 kHz (whole hertz, truncated), "1.23 kHz" from there. */
    static juce::String frequencyLabel (float freqHz);

    /** `text`: the readout, in `box` (boxFor, or a place clear of other texts); the line
        is drawn when the pane is at least 19 px high. */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Point<float> mouse, const juce::String& text, int paneHeight,
                       juce::Rectangle<float> box);
};
