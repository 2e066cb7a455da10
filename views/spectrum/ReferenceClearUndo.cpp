#include "ReferenceClearUndo.h"

void ReferenceClearUndo::offer (Cleared cleared, juce::int64 nowMs)
{
    if (cleared.references.slots.empty())
    {
        withdraw();
        return;
    }

    kept = std::move (cleared);
    offeredAtMs = nowMs;
}

bool ReferenceClearUndo::isOffered (juce::int64 nowMs) const noexcept
{
    return kept.has_value() && nowMs >= offeredAtMs && nowMs - offeredAtMs < offerMs;
}

std::optional<ReferenceClearUndo::Cleared> ReferenceClearUndo::take (juce::int64 nowMs)
{
    std::optional<Cleared> result;

    if (isOffered (nowMs))
        result = std::move (kept);

    withdraw();
    return result;
}

void ReferenceClearUndo::withdraw() noexcept
{
    kept.reset();
}
