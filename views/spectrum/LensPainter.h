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

    /** The label in `label` (labelBox) at the pane's `scale`; nothing when that is empty. */
    static void paintLabel (juce::Graphics& g, const juce::String& systemName, juce::Rectangle<float> label, TextStamps& texts,
                            float scale = 1.0f);

    /** The label's text box with its left edge at `left` and its bottom at `bottom`, its
        size and gap at the pane's `scale`. */
    static juce::Rectangle<float> labelBox (const juce::String& systemName, float left, float bottom, float scale = 1.0f);

    static juce::String labelText (const juce::String& systemName) { return "LENS: " + systemName + "  (approx.)"; }
};
