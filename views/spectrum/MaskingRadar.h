#pragma once

#include "SpectrumMeasurements.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/**
    The masking radar's arithmetic: which critical bands of the live spectrum lie
    more than 4 dB below the threshold the other bands spread over them (the
    Schroeder spreading function), by how much, and which band masks each most.

    Only a band that could mask on its own is named as a masker: one louder than the
    masked band whose own spread, less the threshold offset, still reaches the masked
    band's level. A band buried only by the sum of many quiet or distant ones is not
    reported, so every callout names a masker the ear would blame.
    Plain functions; the spectrum pane paints from them. [any thread]
*/
namespace MaskingRadar
{
    /** A band found to be masked. Frequencies in Hz, levels in dB; bands by their
        index among the critical bands. */
    struct Region
    {
        float lo, hi, centre, level, margin, maskerCentre;
        /** The masked band, and the masker named (the one contributing most of those that could mask alone). */
        int band = -1, masker = -1;
        /** Bit j set for every band j that could mask this one alone. */
        std::uint32_t maskers = 0;

        bool isMaskedBy (int otherBand) const noexcept { return otherBand >= 0 && otherBand < 32 && ((maskers >> otherBand) & 1u) != 0; }
    };

    /** Bands quieter than this are never reported (they still mask others), dB. */
    constexpr float reportGateDb = -70.0f;
    /** A band is reported when the threshold exceeds its level by more than this, dB. */
    constexpr float marginGateDb = 4.0f;
    /** The threshold lies this far below the spread power, dB. */
    constexpr float thresholdOffsetDb = 6.0f;

    constexpr const char* noMaskingText = "MASK (beta): no significant masking";

    /** The Schroeder spreading function at a distance `dz` (masked minus masker) in Bark, dB. */
    double spreadingDb (double dz) noexcept;

    /** Whether band `masker` at `maskerDb` could mask a band at `maskedDb` alone, `dz`
        Bark above it (masked minus masker): it is louder, and its spread less the
        threshold offset reaches the masked level. */
    bool couldMask (float maskerDb, float maskedDb, double dz) noexcept;

    /** The masked bands (at most 32 bands), in band order. */
    std::vector<Region> findRegions (const std::vector<SpectrumMeasurements::MaskBand>& bands);

    /** The region with the largest margin, the lowest in frequency on ties; nullptr if none. */
    const Region* worst (const std::vector<Region>& regions) noexcept;

    /** "996Hz" below 1 kHz (truncated), "1.2kHz" from 1 kHz. */
    juce::String label (float hz);

    /** "MASK (beta): 996Hz buried 7.5dB by 250Hz": the margin with one decimal. */
    juce::String callout (const Region& region);

    /** The shading's alpha byte: 255 x min(margin / 24, 0.55), rounded. */
    juce::uint8 shadingAlpha (float margin) noexcept;
}
