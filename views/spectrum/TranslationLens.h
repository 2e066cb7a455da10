#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The translation lens's arithmetic: the approximate responses of four playback
    systems (phone, earbuds, car, club PA) on the spectrum pane's display grid,
    and the ranges they attenuate by more than 12 dB. Plain functions; the pane
    adds the curve to what it draws and shades the ranges. [any thread]
*/
namespace TranslationLens
{
    struct Breakpoint
    {
        float hz, db;
    };

    /** 0 is off; 1 PHONE, 2 BUDS, 3 CAR, 4 CLUB. */
    constexpr int numModes = 5;
    /** Grid points attenuated below this are shaded, dB. */
    constexpr float shadeBelowDb = -12.0f;

    /** The mode's breakpoints from 20 Hz to 20 kHz; empty for a mode outside 1 ... 4. */
    const std::vector<Breakpoint>& table (int mode);

    /** The gain per display-grid point (480 values, log-linear between breakpoints,
        frequencies clamped to the table's ends); empty for the lens off. */
    std::vector<float> curveFor (int mode);

    /** "PHONE", "BUDS", "CAR", "CLUB", or "OFF" for anything else. */
    juce::String name (int mode);

    /** The mode a LENS click selects: (mode + 1) mod 5 (a restored 7 goes to 3, CAR). */
    int next (int mode) noexcept;

    /** A run of consecutive grid points below -12 dB, first and last included. */
    struct Run
    {
        int first, last;
    };

    std::vector<Run> shadedRuns (const std::vector<float>& curve);
}
