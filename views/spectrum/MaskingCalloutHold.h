#pragma once

#include "MaskingRadar.h"

#include <optional>

/**
    Which masked band and masker the masking radar's callout names, held long enough
    to read.

    The worst region of a live spectrum can change several times a second between
    bands whose margins differ by a fraction of a dB. Once named, a pair (masked band,
    masker) stays named, with the band's current figures, for at least `minHoldMs`
    while it lasts; after that it gives way only to a band worse by `switchMarginDb`.
    When the pair is gone (the band is no longer masked, or that masker no longer could
    mask it alone) the callout names the worst region of the moment at once, or "no
    significant masking" when there is none: so it never names a band that is not
    shaded, nor says "no significant masking" over a shaded one.
    [message thread]
*/
class MaskingCalloutHold
{
public:
    /** How long a named pair stays named while it lasts, ms. */
    static constexpr juce::int64 minHoldMs = 2000;
    /** How much worse another band must be to take over after that, dB. */
    static constexpr float switchMarginDb = 3.0f;

    /** Takes this frame's regions at `nowMs` (a steady clock) and returns the region
        to name, one of `regions` with its masker (which may be another band that could
        mask it than the region's own choice: the one held), or nothing. */
    std::optional<MaskingRadar::Region> update (const std::vector<MaskingRadar::Region>& regions, juce::int64 nowMs);

    /** Forgets the held pair (the radar was switched off). */
    void reset() noexcept;

private:
    std::optional<MaskingRadar::Region> held;
    juce::int64 namedSinceMs = 0;
};
