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

    // The change the callout would follow now: the worst band, or none.
    const float candidate = worst != nullptr ? worst->centre : -1.0f;

    // The first frame after switching on is named as it is.
    if (! started)
    {
        started = true;
        return follow();
    }

    if (! held.has_value())
    {
        if (worst == nullptr)
            return follow();

        // From "no significant masking" to a band: only once masking has lasted.
        if (changeSinceMs < 0 || challengerCentre != candidate)
        {
            changeSinceMs = nowMs;
            challengerCentre = candidate;
        }

        return nowMs - changeSinceMs >= switchAfterMs ? follow() : std::nullopt;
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

    // The held band is gone or outdone: wait until that has lasted.
    if (changeSinceMs < 0 || challengerCentre != candidate)
    {
        changeSinceMs = nowMs;
        challengerCentre = candidate;
    }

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
