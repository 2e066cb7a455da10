#pragma once

#include "SpectrumPlot.h"

/** Paints the hover readout: a line at the pointer and a box with the frequency and
    the level of the curve drawn there. [message thread] */
class HoverPainter
{
public:
    /** The box's least width at the design scale, pixels. */
    static constexpr float minBoxWidthPx = 118.0f;

    /** Where the readout box goes for a pointer position: right of the pointer, or left
        of it near the plot's right edge (but not left of the plot), not above
        `firstFreeY`; `widthPx` wide, its height and gaps at the plot's scale. */
    static juce::Rectangle<float> boxFor (const SpectrumPlot& plot, juce::Point<float> mouse, float firstFreeY = 0.0f,
                                          float widthPx = minBoxWidthPx) noexcept;

    /** The box's width for readouts of a curve: the widest of them ("20.00 kHz  -100.0 dB"
        and the name) with 5 px either side, at least `minBoxWidthPx`, all at the pane's
        `scale`; the same wherever the pointer is, so that the box does not twitch as
        the figures change. */
    static float boxWidthFor (const char* curveName, float scale = 1.0f);

    /** "1.23 kHz  -14.0 dB (display)": the frequency, the level with one decimal (with a
        plus sign above 0 when `signedLevel`, for differences) and what it is the level of. */
    static juce::String readoutText (float freqHz, float levelDb, bool signedLevel, const char* curveName);

    /** The readout's frequency: "87 Hz" below 1 kHz (whole hertz, truncated), "1.23 kHz" from there. */
    static juce::String frequencyLabel (float freqHz);

    /** `text`: the readout, in `box` (boxFor, or a place clear of other texts); the line
        is drawn when the pane is at least 19 px high. */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Point<float> mouse, const juce::String& text, int paneHeight,
                       juce::Rectangle<float> box);
};
