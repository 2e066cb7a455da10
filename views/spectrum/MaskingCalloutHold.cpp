#include "MaskingCalloutHold.h"

std::optional<MaskingRadar::Region> MaskingCalloutHold::update (const std::vector<MaskingRadar::Region>& regions, juce::int64 nowMs)
{
    const auto* worst = MaskingRadar::worst (regions);

    const auto nameWorst = [&]
    {
        held = worst != nullptr ? std::optional<MaskingRadar::Region> (*worst) : std::nullopt;
        namedSinceMs = nowMs;
        return held;
    };

    if (! held.has_value())
        return nameWorst();

    const MaskingRadar::Region* current = nullptr;

    for (const auto& region : regions)
        if (region.band == held->band)
            current = &region;

    // The pair is gone: what is named must be what is shaded now.
    if (current == nullptr || ! current->isMaskedBy (held->masker))
        return nameWorst();

    if (nowMs - namedSinceMs >= minHoldMs && worst != current && worst->margin >= current->margin + switchMarginDb)
        return nameWorst();

    auto named = *current;
    named.masker = held->masker;
    named.maskerCentre = held->maskerCentre;
    held = named;
    return held;
}

void MaskingCalloutHold::reset() noexcept
{
    held.reset();
}
