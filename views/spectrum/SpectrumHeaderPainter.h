#pragma once

#include "SpectrumOverlayLayout.h"
#include "SpectrumViewState.h"
#include "../paint/TextStamps.h"

/**
    The spectrum pane's header texts: the title with the averaging speed (or the
    tone-match view's title), the active reference's name and the TILT / SHARP line,
    drawn where SpectrumOverlayLayout placed them. [message thread]
*/
struct SpectrumHeaderPainter
{
    static constexpr const char* toneMatchTitle = "TONE MATCH  [LIVE - REF]";
    /** TILT's figure when the spectrum has no slope worth one: an en dash, UTF-8. */
    static constexpr const char* noTiltText = "\u2013";

    /** "SPECTRUM  [FAST]" (MED, SLOW; empty brackets for an unknown code), or the
        tone-match title while that view is shown. */
    static juce::String title (bool toneMatchShown, SpectrumViewState::Averaging averaging);

    /** The title over a recorded spectrum: "REPLAY 1:23" for 83.4 s into the session
        (whole seconds; hours as "1:02:03"). */
    static juce::String replayTitle (double seconds);

    /** "REF: " and the reference's name. */
    static juce::String referenceText (const juce::String& referenceName);

    /** "TILT -1.2 dB/oct   SHARP 3.4 (approx)": the measured balance, dB per octave, and
        the brightness trend. */
    static juce::String balanceText (std::optional<float> tiltDbPerOct, float sharpness);

    /** The title, the reference's name (where `places` has a box for it) and the balance
        line (likewise), each from a text stamp at the pane's `scale`, on a dark backing
        that keeps it readable over any curve. */
    static void paint (juce::Graphics& g, const SpectrumOverlayLayout::HeaderPlaces& places, const SpectrumOverlayLayout::HeaderTexts& header,
                       std::optional<float> tiltDbPerOct, float sharpness, TextStamps& texts, float scale = 1.0f);

    /** The dark backing under a text over the plot (SpectrumColours::textBackingArgb):
        `textBox` and a pixel past it on either side, at the pane's `scale`. */
    static void paintBacking (juce::Graphics& g, juce::Rectangle<float> textBox, float scale);

};
