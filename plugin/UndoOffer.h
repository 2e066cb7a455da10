#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    The last one-click action that threw work away (a loudness reset, a cleared
    history, a loaded preset), offered for undoing for a few seconds: the window
    shows an UNDO chip while it is open, and Ctrl+Z takes it in the standalone
    app. A newer action replaces the offer. [message thread]
*/
class UndoOffer
{
public:
    /** How long an offer stays open, ms. */
    static constexpr juce::int64 openMs = 6000;

    /** Offers `undo` under `label` ("RESET", "CLR", "PRESET") from `nowMs` on. */
    void offer (const juce::String& label, std::function<void()> undo, juce::int64 nowMs);

    /** Whether an offer is open at `nowMs`. */
    bool isOpen (juce::int64 nowMs) const noexcept;

    /** Runs the open offer's undo and closes it; false when none is open at `nowMs`. */
    bool take (juce::int64 nowMs);

    /** Drops an offer that is no longer open at `nowMs`; true when one was dropped. */
    bool expire (juce::int64 nowMs);

    /** The chip's text: "UNDO " and the offer's label. */
    juce::String getChipText() const { return "UNDO " + label; }

private:
    juce::String label;
    std::function<void()> undoAction;
    juce::int64 offeredAtMs = 0;
};
