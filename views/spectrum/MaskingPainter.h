#pragma once

#include "MaskingRadar.h"
#include "SpectrumPlot.h"
#include "../paint/TextStamps.h"

#include <optional>

/** Paints the masking radar: each masked region shaded red by its margin, and the
    callout naming `named` (or "no significant masking" without one). [message thread] */
class MaskingPainter
{
public:
    /** `regions`: the live spectrum's masked regions (MaskingRadar::findRegions); the
        callout goes in `callout` (calloutBox), nowhere when that is empty. */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<MaskingRadar::Region>& regions,
                       const std::optional<MaskingRadar::Region>& named, juce::Rectangle<float> callout, TextStamps& texts);

    /** The callout's box with its left edge at `left` and its bottom at `bottom`, at most
        `maxWidth` wide: one line where the text fits, else two lines broken between words. */
    static juce::Rectangle<float> calloutBox (const std::optional<MaskingRadar::Region>& named, float left, float bottom, float maxWidth);

    static juce::Font calloutFont();
};
