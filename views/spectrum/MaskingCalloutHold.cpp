#include "MaskingCalloutHold.h"

std::optional<MaskingRadar::Region> MaskingCalloutHold::update (const std::vector<MaskingRadar::Region>& regions, juce::int64 nowMs)
{
    const auto* worst = MaskingRadar::worst (regions);
    const auto sameBand = [] (const MaskingRadar::Region& a, float centre) { return a.centre == centre; };

    const auto follow = [&]
    {
        held = worst != nullptr ? std::optional<MaskingRadar::Region> (*worst) : std::nullopt;
        changeSinceMs = -1;
        return held;
    };

    // The first frame after switching on is named as it is; so is the first masking
    // after none, rather than "no significant masking" over a shaded band.
    if (! started || ! held.has_value())
    {
        started = true;
        return follow();
    }

    const MaskingRadar::Region* current = nullptr;

    for (const auto& region : regions)
        if (sameBand (region, held->centre))
            current = &region;

    const bool clearlyWorse = worst != nullptr && (current == nullptr || worst->margin >= current->margin + switchMarginDb);

    if (current != nullptr && ! clearlyWorse)
    {
        held = *current;
        changeSinceMs = -1;
        return held;
    }

    // The held band is gone or outdone: wait until that has lasted, whichever band
    // outdoes it meanwhile, then name the worst one of the moment.
    if (changeSinceMs < 0)
        changeSinceMs = nowMs;

    if (nowMs - changeSinceMs >= switchAfterMs)
        return follow();

    if (current != nullptr)
        held = *current;

    return held;
}

void MaskingCalloutHold::reset() noexcept
{
    started = false;
    held.reset();
    changeSinceMs = -1;
}
