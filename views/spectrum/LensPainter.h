#pragma once

#include "SpectrumPlot.h"
#include "../paint/TextStamps.h"

/** Paints the translation lens: the frequency runs the playback system does not
    reproduce, shaded, and the "LENS: NAME  (approx.)" label. [message thread] */
class LensPainter
{
public:
    /** The runs of the display grid the system does not reproduce, shaded over the plot's height. */
    static void paintShading (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& lensCurve);

    /** The label in `label` (labelBox); nothing when that is empty. */
    static void paintLabel (juce::Graphics& g, const juce::String& systemName, juce::Rectangle<float> label, TextStamps& texts);

    /** The label's text box with its left edge at `left` and its bottom at `bottom`. */
    static juce::Rectangle<float> labelBox (const juce::String& systemName, float left, float bottom);

    static juce::String labelText (const juce::String& systemName) { return "LENS: " + systemName + "  (approx.)"; }
};
