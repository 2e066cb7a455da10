#pragma once

#include "ReferenceSlots.h"

#include <optional>

/**
    What CLR cleared, offered back for a few seconds: CLR acts at once, without asking,
    and the pane shows UNDO while `isOffered` says so. A new reference or a restored
    state withdraws the offer (bringing the old set back would then throw away what
    came since). [message thread]
*/
class ReferenceClearUndo
{
public:
    /** How long UNDO is offered after CLR, ms. */
    static constexpr juce::int64 offerMs = 5000;

    /** The references and the REF / DELTA flags as they were before CLR. */
    struct Cleared
    {
        ReferenceSlots references;
        bool showReference = false;
        bool showDelta = false;
    };

    /** Keeps what CLR is about to clear, at `nowMs` (a steady clock). An empty set is
        not offered. */
    void offer (Cleared cleared, juce::int64 nowMs);

    /** UNDO is on offer at `nowMs`: from `offer` for `offerMs`, until taken or withdrawn. */
    bool isOffered (juce::int64 nowMs) const noexcept;

    /** What was cleared, while it is offered; the offer ends either way. */
    std::optional<Cleared> take (juce::int64 nowMs);

    void withdraw() noexcept;

private:
    std::optional<Cleared> kept;
    juce::int64 offeredAtMs = 0;
};
