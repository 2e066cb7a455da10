#pragma once

#include "../views/stereo/ScopeView.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

/**
    What the window keeps of itself in the instance's "KorvelState" tree (see
    session/StateKeys.h): its size, the waveform window, the vectorscope's view,
    the loudness target and the spectrum pane's own "Spectrum" tree. Reading takes
    any tree: a missing or unreadable property gives its default, never a failure.
    [message thread]
*/
struct EditorViewState
{
    /** The window's size, px; none in a state from before the size was kept. */
    std::optional<juce::Point<int>> windowSize;
    float waveformWindowSeconds = 2.0f;
    /** Kept as read: a code other than the known ones shows the M/S picture. */
    ScopeView vectorView = ScopeView::midSide;
    float targetLufs = -14.0f;
    /** The spectrum pane's tree; invalid when the state has none. */
    juce::ValueTree spectrum;

    /** The "KorvelState" tree (version 1) with these values. */
    juce::ValueTree toTree() const;

    /** The values of `tree`, each read with StateValues' conversions; `defaultTargetLufs`
        for a tree without a loudness target. A window size needs both its width and
        its height; it is clamped to `minimumSize`..`maximumSize`. */
    static EditorViewState fromTree (const juce::ValueTree& tree, float defaultTargetLufs,
                                     juce::Point<int> minimumSize, juce::Point<int> maximumSize,
                                     juce::Point<int> fallbackSize);
};
