#pragma once

#include "SpectrumPlot.h"

#include <juce_graphics/juce_graphics.h>

/**
    A short notice over the spectrum's plot for a moment, on a dark backing that keeps
    it readable over any curve: what a click on the plot changed ("AVERAGING: SLOW"),
    or which reference a fifth one pushed out. [message thread]
*/
class SpectrumNotice
{
public:
    /** How long a notice shows, ms. */
    static constexpr juce::int64 showMs = 2500;

    /** Shows `text` from `nowMs` (a steady clock) on, replacing any notice. */
    void show (const juce::String& text, juce::int64 nowMs);

    /** The notice showing at `nowMs`; empty when none. */
    juce::String current (juce::int64 nowMs) const;

    /** True once, at the first call after the notice's time ran out: the pane repaints. */
    bool expire (juce::int64 nowMs) noexcept;

    /** Paints the notice showing at `nowMs`, centred near the top of `plot`'s area. */
    void paint (juce::Graphics& g, const SpectrumPlot& plot, juce::int64 nowMs) const;

private:
    juce::String text;
    juce::int64 shownAtMs = 0;
};
