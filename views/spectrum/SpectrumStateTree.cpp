/*
 * Writes the pane's state tree and reads it back, property by property. Missing or unreadable
 * values fall back to averaging 1, a 3 s hold and no active slot.
 */
#include "SpectrumStateTree.h"
#include "../../session/StateKeys.h"
#include "../../session/StateValues.h"

namespace SpectrumStateTree
{
    juce::ValueTree write (const SpectrumAnalyzer& analyser, const SpectrumViewState& viewState, const ReferenceSlots& references)
    {
        juce::ValueTree tree (StateKeys::spectrum);
        tree.setProperty (StateKeys::averaging, analyser.averagingMode.load(), nullptr);
        tree.setProperty (StateKeys::holdSeconds, (double) analyser.peakHoldSeconds.load(), nullptr);
        viewState.writeTo (tree);
        tree.setProperty (StateKeys::activeReference, references.activeRef, nullptr);
        tree.appendChild (references.toTree(), nullptr);
        return tree;
    }

    void read (const juce::ValueTree& tree, SpectrumAnalyzer& analyser, SpectrumViewState& viewState, ReferenceSlots& references)
    {
        const int averaging = StateValues::toInt (tree.getProperty (StateKeys::averaging), 1);
        analyser.averagingMode.store (averaging);
        // The mode is stored as read, then applied to the analyser's coefficients.
        analyser.setAveragingMode (averaging);   // coefficients too, for modes 0 ... 2 only

        // Hold is clamped: 60 s becomes 30 and 0.1 s becomes 0.5.
        analyser.peakHoldSeconds.store (juce::jlimit (0.5f, 30.0f, StateValues::toFloat (tree.getProperty (StateKeys::holdSeconds), 3.0f)));

        // Order matters: the slots come first, then the active index, then the corridor rebuilt
        // from them, and the view state last, since it depends on whether any slot exists.
        references.restoreFromTree (tree.getChildWithName (StateKeys::references));
        references.activeRef = StateValues::toInt (tree.getProperty (StateKeys::activeReference), -1);
        references.updateCorridor();

        viewState.readFrom (tree, ! references.slots.empty());
    }
}
