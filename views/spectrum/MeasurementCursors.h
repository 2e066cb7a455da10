#pragma once

#include <juce_core/juce_core.h>

/**
    The two measurement cursors of the spectrum pane: Shift+click places A, then B;
    a third click starts a new pair. A cursor can be dragged along the frequency axis
    and removed. Their labels and the difference readout.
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

    enum class Which { none, a, b };

    /** The placed cursor whose line, at `xA` or `xB` (pixels), lies within `tolerancePx`
        of `x`: the nearer one where both do, B where they lie on each other (the one
        placed last). */
    Which grab (float x, float xA, float xB, float tolerancePx) const noexcept;

    /** Moves a placed cursor to `freqHz`; nothing for `none` or a cursor not placed. */
    void move (Which which, float freqHz) noexcept;

    /** Removes one cursor. Removing A while B is placed makes B the new A, so that the
        next placement is B again. */
    void remove (Which which) noexcept;

    void clear() noexcept { a = b = {}; }

    /** "A 1.25kHz", "B 440Hz": kHz with two decimals from 1 kHz, truncated Hz below. */
    static juce::String label (const char* letter, float freqHz);

    /** "Δ1.00kHz  (1.00 oct)   Δ-6.0dB" for A at `freqA` reading `levelA` dB and B at
        `freqB` reading `levelB` dB; octaves are positive when B is above A. */
    static juce::String readout (float freqA, float levelA, float freqB, float levelB);

    /** A frequency in the cursors' form: "1.25kHz" or "440Hz". */
    static juce::String frequencyText (float freqHz);
};
