#pragma once

#include "MaskingRadar.h"
#include "SpectrumPlot.h"
#include "../paint/TextStamps.h"

#include <optional>

/** Paints the masking radar: each masked region shaded red by its margin, the named
    region's edges and a bar over its masker in the callout's colour, and the callout
    naming them (or "no significant masking" without one). [message thread] */
class MaskingPainter
{
public:
    /** Where the radar's marks go on `plot`: one shade per region (its rectangle and
        alpha byte), the named region's shade again (empty when `named` is none or not
        among `regions`) and the bar over its masker's band at the plot's top (empty
        without a masker). */
    struct Marks
    {
        std::vector<std::pair<juce::Rectangle<float>, juce::uint8>> shades;
        juce::Rectangle<float> named, masker;
    };

    static Marks marksFor (const SpectrumPlot& plot, const std::vector<MaskingRadar::Region>& regions,
                           const std::optional<MaskingRadar::Region>& named);

    /** The callout's colour, which the named region's edges and the masker's bar share. */
    static constexpr juce::uint32 calloutArgb = 0xFFFF8A80;
    /** The masker's bar height at the design scale, pixels. */
    static constexpr float maskerBarPx = 3.0f;

    /** `regions`: the live spectrum's masked regions (MaskingRadar::findRegions); the
        callout goes in `callout` (calloutBox), nowhere when that is empty. */
    static void paint (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<MaskingRadar::Region>& regions,
                       const std::optional<MaskingRadar::Region>& named, juce::Rectangle<float> callout, TextStamps& texts);

    /** The callout's box with its left edge at `left` and its bottom at `bottom`, at most
        `maxWidth` wide: one line where the text fits, else two lines broken between words;
        its text at the pane's `scale`. */
    static juce::Rectangle<float> calloutBox (const std::optional<MaskingRadar::Region>& named, float left, float bottom, float maxWidth,
                                              float scale = 1.0f);

    static juce::Font calloutFont (float scale = 1.0f);
};
