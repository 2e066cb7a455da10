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

    /** The playback system the lens shows. The values are the persisted "lens" codes; a
        restored code outside 0 ... 4 is kept as it is and counts as off. */
    enum class Mode : int
    {
        off = 0,
        phone = 1,
        buds = 2,
        car = 3,
        club = 4
    };

    constexpr int numModes = 5;
    /** Grid points attenuated below this are shaded, dB. */
    constexpr float shadeBelowDb = -12.0f;

    /** The mode's breakpoints from 20 Hz to 20 kHz; empty for off and any code outside 1 ... 4. */
    const std::vector<Breakpoint>& table (Mode mode);

    /** The gain per display-grid point (480 values, log-linear between breakpoints,
        frequencies clamped to the table's ends); empty for the lens off. */
    std::vector<float> curveFor (Mode mode);

    /** "PHONE", "BUDS", "CAR", "CLUB", or "OFF" for anything else. */
    juce::String name (Mode mode);

    /** The mode a LENS click selects: code (mode + 1) mod 5 (a restored 7 goes to 3, CAR). */
    Mode next (Mode mode) noexcept;

    /** A run of consecutive grid points below -12 dB, first and last included. */
    struct Run
    {
        int first, last;
    };

    std::vector<Run> shadedRuns (const std::vector<float>& curve);
}
