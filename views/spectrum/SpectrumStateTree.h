#pragma once

#include "../../analysis/SpectrumAnalyzer.h"
#include "ReferenceSlots.h"
#include "SpectrumViewState.h"

/**
    The spectrum pane's persisted state as its "Spectrum" tree: the analyser's
    averaging ("avg") and hold ("hold"), the view state (SpectrumViewState), the active
    slot ("activeRef") and the reference slots (the "refs" child). [message thread]
*/
namespace SpectrumStateTree
{
    /** The tree, properties in the order above, "refs" always present. */
    juce::ValueTree write (const SpectrumAnalyzer& analyser, const SpectrumViewState& viewState, const ReferenceSlots& references);

    /** Restores what `write` writes: the averaging (its coefficients only for modes
        0 ... 2), the hold clamped to 0.5 ... 30 s, the slots with the active one and the
        corridor, and the view state (REF and DELTA off without slots). Missing or odd
        properties take their defaults. */
    void read (const juce::ValueTree& tree, SpectrumAnalyzer& analyser, SpectrumViewState& viewState, ReferenceSlots& references);
}
