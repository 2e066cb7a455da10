#include "UndoOffer.h"

void UndoOffer::offer (const juce::String& newLabel, std::function<void()> undo, juce::int64 nowMs)
{
    label = newLabel;
    undoAction = std::move (undo);
    offeredAtMs = nowMs;
}

bool UndoOffer::isOpen (juce::int64 nowMs) const noexcept
{
    return undoAction != nullptr && nowMs >= offeredAtMs && nowMs - offeredAtMs < openMs;
}

bool UndoOffer::take (juce::int64 nowMs)
{
    if (! isOpen (nowMs))
        return false;

    // Cleared first: the undo may offer something again.
    const auto undo = std::move (undoAction);
    undoAction = nullptr;
    undo();
    return true;
}

bool UndoOffer::expire (juce::int64 nowMs)
{
    if (undoAction == nullptr || isOpen (nowMs))
        return false;

    undoAction = nullptr;
    return true;
}
