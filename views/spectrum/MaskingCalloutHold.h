#pragma once

#include "MaskingRadar.h"

#include <optional>

/**
    Which masked band the masking radar's callout names, held long enough to read.

    The worst region of a live spectrum can change several times a second between
    bands whose margins differ by a fraction of a dB. The callout keeps naming its
    band (with that band's current figures) until it has been outdone (another band
    worse by at least `switchMarginDb`) or gone from the masked regions for
    `switchAfterMs`, whichever bands outdid it meanwhile; then it names the worst
    band of the moment, or "no significant masking". The first frame after a reset,
    and the first masking after none, are named as they are: the callout never says
    "no significant masking" over a shaded band.
    [message thread]
*/
class MaskingCalloutHold
{
public:
    /** How much worse another band must be to take over, dB. */
    static constexpr float switchMarginDb = 3.0f;
    /** How long a change must last before the callout follows it, ms. */
    static constexpr juce::int64 switchAfterMs = 1000;

    /** Takes this frame's regions at `nowMs` (a steady clock) and returns the region
        to name, or nothing ("no significant masking"). */
    std::optional<MaskingRadar::Region> update (const std::vector<MaskingRadar::Region>& regions, juce::int64 nowMs);

    /** Forgets the held band (the radar was switched off). */
    void reset() noexcept;

private:
    bool started = false;
    std::optional<MaskingRadar::Region> held;
    /** Since when the held band has been gone, or another band clearly worse (-1: not). */
    juce::int64 changeSinceMs = -1;
};
