#pragma once

#include <juce_core/juce_core.h>

/**
    The two measurement cursors of the spectrum pane: Shift+click places A, then B;
    a third click starts a new pair. Their labels and the difference readout.
    Plain state and text; the pane draws them. [message thread]
*/
struct MeasurementCursors
{
    struct Cursor
    {
        bool active = false;
        float freqHz = 0.0f;
    };

    Cursor a, b;

    /** A at `freqHz` when it is not placed yet, then B; with both placed, A moves
        there and B is removed. */
    void place (float freqHz) noexcept;

    bool bothActive() const noexcept { return a.active && b.active; }

    /** "A 1.25kHz", "B 440Hz": kHz with two decimals from 1 kHz, truncated Hz below. */
    static juce::String label (const char* letter, float freqHz);

    /** "Δ1.00kHz  (1.00 oct)   Δ-6.0dB" for A at `freqA` reading `levelA` dB and B at
        `freqB` reading `levelB` dB; octaves are positive when B is above A. */
    static juce::String readout (float freqA, float levelA, float freqB, float levelB);

    /** A frequency in the cursors' form: "1.25kHz" or "440Hz". */
    static juce::String frequencyText (float freqHz);
};
