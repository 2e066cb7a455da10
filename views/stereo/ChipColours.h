#pragma once

#include "../../analysis/StereoImageAnalyzer.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/**
    The colours of the stereo-image pane's correlation chips: the "MB" chip for the
    low bands together and one chip per analyser band. [any thread]
*/
struct ChipColours
{
    static constexpr int numBands = StereoImageAnalyzer::numBands;
    /** Bands at or below this level (dB) are treated as empty. */
    static constexpr float bandGateDb = -55.0f;

    /** The low-band correlation: the minimum of the SUB and LOW correlations (at most
        1) over those bands whose level is above -55 dB; 1 when neither is. */
    static float bassCorrelationOf (const std::array<float, numBands>& correlations,
                                    const std::array<float, numBands>& levelsDb) noexcept;

    /** The "MB" chip's colour for a bass correlation: red below 0.3, amber below 0.6,
        green at alpha 0xB2 below 1, dark at 1 (no band above the gate). */
    static juce::Colour bassChipColour (float bassCorrelation) noexcept;

    /** A band chip's colour: dark for a band at or below -55 dB; otherwise red below
        0, amber below 0.5, and green at alpha 0.5 x correlation + 0.4. */
    static juce::Colour bandChipColour (float levelDb, float bandCorrelation) noexcept;
};
