#pragma once

#include "TranslationLens.h"
#include "../../analysis/OctaveSmoothing.h"

#include <juce_data_structures/juce_data_structures.h>

/**
    What the spectrum pane shows besides the live curve: the translation lens, the
    masking radar, the reference overlay, the tone-match view, the peak-hold line and
    the display tilt, and how much the curves are smoothed. All but the tilt persist in the pane's "Spectrum" tree under the
    names given below; a restored value is kept as it was read (a lens code outside
    0 ... 4 included), so that a state saves back as it was loaded. [message thread]
*/
struct SpectrumViewState
{
    /** The analyser's averaging speeds as the pane names them. The values are the
        analyser's mode codes, persisted as "avg"; any other code has no name. */
    enum class Averaging : int
    {
        fast = 0,
        medium = 1,
        slow = 2
    };

    /** The header's name for a speed: "FAST", "MED", "SLOW", or "" for any other code. */
    static juce::String speedName (Averaging averaging);

    /** "lens": the playback system the translation lens shows. */
    TranslationLens::Mode lens = TranslationLens::Mode::off;
    /** "mask": the masking radar (MASK). */
    bool showMask = false;
    /** "showRef": the reference overlay (REF); never on without a reference. */
    bool showReference = false;
    /** "delta": the tone-match view (DELTA); never on without a reference. */
    bool showDelta = false;
    /** "showPeakHold": the peak-hold line, and fetching the analyser's peak-hold bins. */
    bool showPeakHold = true;
    /** "smoothLive": the fractional-octave smoothing of the live curve and its peak-hold
        line in the normal view. States saved before it existed read `off`. */
    OctaveSmoothing::Width liveSmoothing = OctaveSmoothing::Width::off;
    /** "smoothRef": the smoothing of what is compared, the reference curves with their
        corridor and both sides of the tone-match difference. States saved before it
        existed read 1/6 octave. */
    OctaveSmoothing::Width comparisonSmoothing = OctaveSmoothing::Width::sixth;
    /** The display tilt about 1 kHz, dB per octave. Not persisted. */
    float tiltDbPerOct = 4.5f;

    /** Sets "lens", "mask", "showRef", "delta", "showPeakHold", "smoothLive" and
        "smoothRef" on `tree`, in that order. */
    void writeTo (juce::ValueTree& tree) const;

    /** Reads the persisted fields back from a "Spectrum" tree; a missing or unreadable
        property takes its default, and REF and DELTA stay off when `anyReference` is
        false. The tilt is left as it is. */
    void readFrom (const juce::ValueTree& tree, bool anyReference);
};
